// PdfColorSpace: the colour space a PDF colour is given in: device grey, RGB, CMYK or an ICC
// profile.
#pragma once

#include <QByteArray>

#include <array>
#include <memory>
#include <optional>
#include <span>

namespace pw {

// A small value: copies share the immutable ICC profile they were made from. An ICC space is
// accepted only when lcms2 reads its profile and the profile's data space is grey, RGB or CMYK;
// any other space is not modelled.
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

    Kind kind() const { return _kind; }
    Model model() const;
    // 1, 3 or 4.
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

    // Same kind, and for ICC spaces the same profile bytes.
    friend bool operator==(const PdfColorSpace& a, const PdfColorSpace& b);

    struct IccProfile;

private:
    explicit PdfColorSpace(Kind kind) : _kind(kind) {}
    // The profile colours go through: the ICC space's own, the default CMYK profile for device
    // CMYK; null for the other device spaces.
    const IccProfile* conversionProfile() const;

    Kind _kind = Kind::DeviceGray;
    std::shared_ptr<const IccProfile> _profile; // set exactly for ICC spaces
};

} // namespace pw
