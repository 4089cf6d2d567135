// PdfColorSpace: the colour space a PDF colour is given in: device grey, RGB, CMYK or an ICC
// profile.
#pragma once

#include <QByteArray>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace pw {

// A small value: copies share the immutable ICC profile they were made from. An ICC space is
// accepted only when lcms2 reads its profile and the profile's data space is grey, RGB or CMYK.
// A mapped space (Separation, DeviceN, Indexed) names colours of such a space, its base: its
// kind and model are the base's, its components its own, turned into the base's by its
// mapping; a colour made in it is kept in the base (PdfColor).
class PdfColorSpace {
public:
    enum class Kind { DeviceGray, DeviceRGB, DeviceCMYK, ICCBased };
    // The device space a space's components are read in (an ICC space: its data space).
    enum class Model { Gray, RGB, CMYK };

    // Device grey.
    PdfColorSpace() = default;
    static PdfColorSpace deviceGray() { return PdfColorSpace(Kind::DeviceGray); }
    static PdfColorSpace deviceRGB() { return PdfColorSpace(Kind::DeviceRGB); }
    static PdfColorSpace deviceCMYK() { return PdfColorSpace(Kind::DeviceCMYK); }
    // The space of an ICC profile's bytes; nothing when lcms2 cannot read them, when their data
    // space is not grey, RGB or CMYK, or when no transform to sRGB can be built from them.
    static std::optional<PdfColorSpace> iccBased(const QByteArray& profile);

    // From a mapped space's components (the first `inputs` of them) to its base's.
    using ComponentMapping = std::function<std::array<float, 4>(std::span<const float, 4>)>;
    // A space of `inputs` components (1 to 4) mapped into `base`, which must not be mapped.
    static PdfColorSpace mapped(const PdfColorSpace& base, int inputs, ComponentMapping mapping);
    bool isMapped() const { return _mapping != nullptr; }
    // The space colours end in: this one without its mapping.
    PdfColorSpace base() const;
    // The components in base(): mapped, or as they are for a space that is not mapped.
    std::array<float, 4> baseComponents(std::span<const float, 4> components) const;

    Kind kind() const { return _kind; }
    Model model() const;
    // 1, 3 or 4; a mapped space's own count (1 to 4).
    int numberOfComponents() const;
    // The profile's bytes; empty for a device space.
    QByteArray iccProfileData() const;

    // The sRGB colour (each channel in 0..1) of the components, read in this space: the first
    // numberOfComponents() of them, each clamped to 0..1. An ICC space goes through its profile
    // (perceptual intent); device CMYK through the system's default CMYK profile (the one
    // ghostscript installs, relative colorimetric with black point compensation), as
    // ghostscript draws it, and as (1 - c)(1 - k) and so on only when there is none.
    std::array<float, 3> rgbFromComponents(std::span<const float, 4> components) const;

    // The same for a row of colours at once: `components` holds numberOfComponents() values
    // per colour, `rgb` three per colour, as many colours as `rgb` has room for.
    void rgbFromComponentRow(std::span<const float> components, std::span<float> rgb) const;

    // Same kind, for ICC spaces the same profile bytes, and the same mapping (or none).
    friend bool operator==(const PdfColorSpace& a, const PdfColorSpace& b);

    struct IccProfile;

private:
    explicit PdfColorSpace(Kind kind) : _kind(kind) {}
    // The profile colours go through: the ICC space's own, the default CMYK profile for device
    // CMYK; null for the other device spaces.
    const IccProfile* conversionProfile() const;

    // The two numbers side by side: a space is in every colour and state a page's records hold.
    Kind _kind = Kind::DeviceGray;
    int _inputs = 0;                                  // a mapped space's component count
    std::shared_ptr<const IccProfile> _profile; // set exactly for ICC spaces
    std::shared_ptr<const ComponentMapping> _mapping; // set exactly for mapped spaces
};

} // namespace pw
