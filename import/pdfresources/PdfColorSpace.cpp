// PDF colour spaces: device spaces and ICC profiles read through lcms2.
#include "import/pdfresources/PdfColorSpace.h"

#include "model/color/KVColorProfile.h"

#include <QFile>

#include <lcms2.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace pw {

// The profile's bytes and its transform to sRGB, built once. The transform caches nothing
// (cmsFLAGS_NOCACHE), so copies of a space may convert colours from several threads.
struct PdfColorSpace::IccProfile {
    // Kept after the transform is built, for iccProfileData and for comparing spaces made from
    // separate reads of one profile.
    QByteArray bytes;
    Model model = Model::RGB;
    cmsHTRANSFORM toSRGB = nullptr;

    IccProfile() = default;
    // The struct owns its transform, and a copy would delete the same handle twice. Spaces share
    // it through a shared_ptr instead.
    IccProfile(const IccProfile&) = delete;
    IccProfile& operator=(const IccProfile&) = delete;
    ~IccProfile() {
        if (toSRGB)
            cmsDeleteTransform(toSRGB);
    }
};

namespace {

// Real CMYK profiles hold a few megabytes at most.
constexpr qint64 MaxDefaultProfileBytes = qint64{16} << 20;

// Decides which profiles are accepted: a Lab profile, for example, gives nothing here, and
// profileFromBytes then returns null.
std::optional<PdfColorSpace::Model> modelOfDataSpace(cmsColorSpaceSignature space) {
    switch (space) {
    case cmsSigGrayData:
        return PdfColorSpace::Model::Gray;
    case cmsSigRgbData:
        return PdfColorSpace::Model::RGB;
    case cmsSigCmykData:
        return PdfColorSpace::Model::CMYK;
    default:
        return std::nullopt;
    }
}

// The layout lcms2 reads the input in: tightly packed floats, 1, 3 or 4 per colour, which has to
// agree with numberOfComponents for the row conversion to step correctly.
cmsUInt32Number floatFormatOf(PdfColorSpace::Model model) {
    switch (model) {
    case PdfColorSpace::Model::Gray:
        return TYPE_GRAY_FLT;
    case PdfColorSpace::Model::RGB:
        return TYPE_RGB_FLT;
    case PdfColorSpace::Model::CMYK:
        return TYPE_CMYK_FLT;
    }
    return TYPE_RGB_FLT;
}

float clampedUnit(float value) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

std::array<float, 3> deviceRGBFrom(PdfColorSpace::Model model, const std::array<float, 4>& c) {
    switch (model) {
    case PdfColorSpace::Model::Gray:
        return {c[0], c[0], c[0]};
    case PdfColorSpace::Model::RGB:
        return {c[0], c[1], c[2]};
    case PdfColorSpace::Model::CMYK:
        return {(1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]), (1 - c[2]) * (1 - c[3])};
    }
    return {0, 0, 0};
}

// An ICC profile's bytes with its transform to sRGB in the intent; null when lcms2 cannot use
// them.
std::shared_ptr<const PdfColorSpace::IccProfile>
profileFromBytes(const QByteArray& profile, cmsUInt32Number intent = INTENT_PERCEPTUAL,
                 cmsUInt32Number flags = 0) {
    if (profile.isEmpty())
        return nullptr;
    cmsHPROFILE input =
        cmsOpenProfileFromMem(profile.constData(), static_cast<cmsUInt32Number>(profile.size()));
    if (!input)
        return nullptr;
    const std::optional<PdfColorSpace::Model> model = modelOfDataSpace(cmsGetColorSpace(input));
    cmsHTRANSFORM transform = nullptr;
    // An unsupported data space leaves the transform null, so both failures pass through the same
    // closing of the input profile below. The profiles can be closed once the transform exists, as
    // it does not depend on them.
    if (model) {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        transform = cmsCreateTransform(input, floatFormatOf(*model), srgb, TYPE_RGB_FLT, intent,
                                       cmsFLAGS_NOCACHE | flags);
        cmsCloseProfile(srgb);
    }
    cmsCloseProfile(input);
    if (!transform)
        return nullptr;

    auto held = std::make_shared<PdfColorSpace::IccProfile>();
    held->bytes = profile;
    held->model = *model;
    // From here the shared struct owns the transform and deletes it with the last space that uses
    // it.
    held->toSRGB = transform;
    return held;
}

// The system's default CMYK profile, read once; null when none is installed. Relative
// colorimetric with black point compensation, as ghostscript draws device CMYK.
const PdfColorSpace::IccProfile* defaultCMYKProfile() {
    // A function-local static is initialised once even when several threads arrive together. A
    // null result is kept as well, so a missing profile is not looked for again on each colour.
    static const std::shared_ptr<const PdfColorSpace::IccProfile> profile =
        []() -> std::shared_ptr<const PdfColorSpace::IccProfile> {
        QFile file(KVColorProfile::systemSources().genericCMYKFile);
        if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
            return nullptr;
        std::shared_ptr<const PdfColorSpace::IccProfile> read =
            profileFromBytes(file.read(MaxDefaultProfileBytes), INTENT_RELATIVE_COLORIMETRIC,
                             cmsFLAGS_BLACKPOINTCOMPENSATION);
        // A profile of another data space is refused, because device CMYK colours are passed to
        // this transform as four components.
        return read && read->model == PdfColorSpace::Model::CMYK ? read : nullptr;
    }();
    return profile.get();
}

} // namespace

std::optional<PdfColorSpace> PdfColorSpace::iccBased(const QByteArray& profile) {
    std::shared_ptr<const IccProfile> held = profileFromBytes(profile);
    if (!held)
        return std::nullopt;
    PdfColorSpace space(Kind::ICCBased);
    space._profile = std::move(held);
    return space;
}

PdfColorSpace PdfColorSpace::mapped(const PdfColorSpace& base, int inputs,
                                    ComponentMapping mapping) {
    // A space has room for a single mapping, so a mapped base would have its own one replaced. The
    // upper bound of 4 is the size of the component arrays that are indexed up to this count.
    assert(!base.isMapped() && inputs >= 1 && inputs <= 4 && mapping);
    PdfColorSpace space = base;
    // Copies of the space share this object, and equality compares its address: two calls with the
    // same function give spaces that are not equal.
    space._mapping = std::make_shared<const ComponentMapping>(std::move(mapping));
    space._inputs = inputs;
    return space;
}

PdfColorSpace PdfColorSpace::base() const {
    PdfColorSpace base = *this;
    base._mapping = nullptr;
    base._inputs = 0;
    return base;
}

std::array<float, 4> PdfColorSpace::baseComponents(std::span<const float, 4> components) const {
    if (!_mapping)
        return {components[0], components[1], components[2], components[3]};
    // The mapping always gets four finite values, with 0 in the unused places. They are not
    // clamped to 0..1, so a component of 7 reaches the mapping as 7.
    std::array<float, 4> own{};
    for (int i = 0; i < _inputs; ++i)
        own[size_t(i)] = std::isfinite(components[size_t(i)]) ? components[size_t(i)] : 0.0f;
    return (*_mapping)(own);
}

// Null tells the callers to use the plain formulas of deviceRGBFrom: for device grey and RGB, and
// for device CMYK without a default profile.
const PdfColorSpace::IccProfile* PdfColorSpace::conversionProfile() const {
    if (_profile)
        return _profile.get();
    return _kind == Kind::DeviceCMYK ? defaultCMYKProfile() : nullptr;
}

PdfColorSpace::Model PdfColorSpace::model() const {
    switch (_kind) {
    case Kind::DeviceGray:
        return Model::Gray;
    case Kind::DeviceRGB:
        return Model::RGB;
    case Kind::DeviceCMYK:
        return Model::CMYK;
    case Kind::ICCBased:
        // The profile is never null here, since iccBased is the only maker of this kind and sets
        // it.
        return _profile->model;
    }
    return Model::Gray;
}

int PdfColorSpace::numberOfComponents() const {
    // Asked before the model, which is the base's: a space of one input mapped into CMYK has 1
    // component, not 4.
    if (_mapping)
        return _inputs;
    switch (model()) {
    case Model::Gray:
        return 1;
    case Model::RGB:
        return 3;
    case Model::CMYK:
        return 4;
    }
    return 1;
}

QByteArray PdfColorSpace::iccProfileData() const {
    return _profile ? _profile->bytes : QByteArray();
}

std::array<float, 3> PdfColorSpace::rgbFromComponents(std::span<const float, 4> components) const {
    // The base has no mapping, so this calls itself only once. Clamping happens there, after the
    // mapping has seen the unclamped values.
    if (_mapping)
        return base().rgbFromComponents(baseComponents(components));
    std::array<float, 4> unit{};
    for (int i = 0; i < numberOfComponents(); ++i)
        unit[static_cast<size_t>(i)] = clampedUnit(components[static_cast<size_t>(i)]);
    const IccProfile* profile = conversionProfile();
    if (!profile)
        return deviceRGBFrom(model(), unit);

    // lcms2 reads floating-point CMYK as percentages.
    if (profile->model == Model::CMYK)
        for (float& value : unit)
            value *= 100.0f;
    std::array<float, 3> rgb{};
    // The last argument counts colours, not floats. The result is clamped afterwards, since
    // floating-point output may leave 0..1.
    cmsDoTransform(profile->toSRGB, unit.data(), rgb.data(), 1);
    for (float& value : rgb)
        value = clampedUnit(value);
    return rgb;
}

void PdfColorSpace::rgbFromComponentRow(std::span<const float> components,
                                        std::span<float> rgb) const {
    // The output's size sets the number of colours: room for 10 floats gives 3 colours and leaves
    // the last float untouched.
    const size_t count = rgb.size() / 3;
    const auto n = static_cast<size_t>(numberOfComponents());
    // With too few components nothing is converted and the output keeps its former contents.
    if (components.size() < count * n)
        return;
    if (_mapping) {
        // Mapped colours go one at a time, as the mapping takes a single colour. Places from n on
        // stay 0 throughout.
        std::array<float, 4> own{};
        for (size_t i = 0; i < count; ++i) {
            std::copy_n(components.begin() + ptrdiff_t(i * n), n, own.begin());
            const std::array<float, 3> converted = rgbFromComponents(own);
            std::copy(converted.begin(), converted.end(), rgb.begin() + ptrdiff_t(i * 3));
        }
        return;
    }
    const IccProfile* profile = conversionProfile();
    if (!profile) {
        std::array<float, 4> unit{};
        for (size_t i = 0; i < count; ++i) {
            for (size_t c = 0; c < n; ++c)
                unit[c] = clampedUnit(components[i * n + c]);
            const std::array<float, 3> converted = deviceRGBFrom(model(), unit);
            std::copy(converted.begin(), converted.end(), rgb.begin() + ptrdiff_t(i * 3));
        }
        return;
    }
    // lcms2 reads floating-point CMYK as percentages.
    std::vector<float> input(components.begin(), components.begin() + ptrdiff_t(count * n));
    const float scale = profile->model == Model::CMYK ? 100.0f : 1.0f;
    // Clamped before scaling, so a CMYK value of 0.25 becomes 25 and one of 1.5 becomes 100.
    for (float& value : input)
        value = clampedUnit(value) * scale;
    // The whole row goes through in one call, which is why the input was first copied into a
    // buffer that could be clamped and scaled.
    cmsDoTransform(profile->toSRGB, input.data(), rgb.data(), cmsUInt32Number(count));
    for (float& value : rgb.first(count * 3))
        value = clampedUnit(value);
}

// The input counts need no comparing: spaces sharing a mapping object are copies from one mapped
// call and so have the same count.
bool operator==(const PdfColorSpace& a, const PdfColorSpace& b) {
    if (a._kind != b._kind || a._mapping != b._mapping)
        return false;
    // Covers two device spaces, both without a profile, and copies sharing one, which saves
    // comparing the bytes.
    if (a._profile == b._profile)
        return true;
    return a._profile && b._profile && a._profile->bytes == b._profile->bytes;
}

} // namespace pw
