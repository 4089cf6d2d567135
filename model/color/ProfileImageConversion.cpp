// Converting rendered sRGB pixels into a profile's device space with lcms2, row by row.
#include "model/color/ProfileImageConversion.h"

#include "model/color/KVColorProfile.h"

#include <QFile>

#include <lcms2.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace pw {

namespace {

constexpr qint64 MaxProfileFileSize = qint64{64} << 20;

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};

QByteArray savedProfile(void* profile) {
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return {};
    QByteArray bytes(qsizetype(size), '\0');
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return {};
    return bytes;
}

// The output format and layout for a profile space; none for other spaces.
struct OutputForm {
    cmsUInt32Number format;
    pf::SampleBuffer::Layout layout;
};

std::optional<OutputForm> outputForm(uint32_t space, bool withAlpha) {
    using Layout = pf::SampleBuffer::Layout;
    if (space == KVColorProfile::SpaceCMYK)
        return withAlpha ? OutputForm{TYPE_CMYKA_8, Layout::CMYKA}
                         : OutputForm{TYPE_CMYK_8, Layout::CMYK};
    if (space == KVColorProfile::SpaceRGB)
        return withAlpha ? OutputForm{TYPE_RGBA_8, Layout::RGBA} : OutputForm{TYPE_RGB_8, Layout::RGB};
    if (space == KVColorProfile::SpaceGray && !withAlpha)
        return OutputForm{TYPE_GRAY_8, Layout::Gray};
    return std::nullopt;
}

// One row of premultiplied ARGB32 words as unpremultiplied bytes in memory order B, G, R, A.
void unpremultiplyRow(const uint32_t* in, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x, out += 4) {
        const uint32_t p = in[x];
        const uint32_t a = p >> 24;
        for (int c = 0; c < 3; ++c) {
            const uint32_t v = (p >> (8 * c)) & 0xff;
            out[c] = a == 255 ? uint8_t(v)
                     : a == 0 ? 0
                              : uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a));
        }
        out[3] = uint8_t(a);
    }
}

// The description a profile carries, as lcms reads it for English.
QString descriptionOf(cmsHPROFILE profile) {
    wchar_t text[256] = {};
    if (cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text, 256) == 0)
        return {};
    return QString::fromWCharArray(text);
}

// `bytes` with `name` as the profile's description, so that a file holding them names the
// profile the user chose: the generic CMYK profile is ghostscript's, which describes itself as
// "Artifex CMYK SWOP Profile". The bytes as they are when they already say so or cannot be read.
QByteArray describedAs(const QByteArray& bytes, const QString& name) {
    const std::unique_ptr<void, ProfileCloser> profile(
        cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
    if (!profile || name.isEmpty() || descriptionOf(profile.get()) == name)
        return bytes;
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    const bool written =
        description && cmsMLUsetWide(description, "en", "US", name.toStdWString().c_str()) &&
        cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
    const QByteArray renamed = written ? savedProfile(profile.get()) : QByteArray();
    return renamed.isEmpty() ? bytes : renamed;
}

// The profile's bytes as stored.
QByteArray storedIccData(const KVColorProfile& profile) {
    const KVColorProfile::Location& location = profile.location();
    if (location.kind == KVColorProfile::Location::KindMemory && !location.data.isEmpty())
        return location.data;
    if (location.kind == KVColorProfile::Location::KindFile) {
        QFile file(location.path);
        if (file.open(QIODevice::ReadOnly) && file.size() <= MaxProfileFileSize) {
            const QByteArray bytes = file.readAll();
            if (!bytes.isEmpty())
                return bytes;
        }
    }
    return savedProfile(profile.profileRef());
}

} // namespace

QByteArray iccDataOfProfile(const KVColorProfile& profile) {
    return describedAs(storedIccData(profile), profile.name());
}

std::optional<pf::SampleBuffer> samplesInProfile(const pf::Image& image,
                                                 const KVColorProfile& profile, bool withAlpha) {
    if (image.isNull() || !profile.profileRef())
        return std::nullopt;
    const std::optional<OutputForm> form = outputForm(profile.space(), withAlpha);
    if (!form)
        return std::nullopt;
    const std::unique_ptr<void, ProfileCloser> srgb(cmsCreate_sRGBProfile());
    const std::unique_ptr<void, TransformDeleter> transform(cmsCreateTransform(
        srgb.get(), TYPE_BGRA_8, profile.profileRef(), form->format, INTENT_PERCEPTUAL,
        withAlpha ? cmsFLAGS_COPY_ALPHA : 0));
    if (!transform)
        return std::nullopt;

    pf::SampleBuffer samples(image.pixelsWide(), image.pixelsHigh(), form->layout);
    std::vector<uint8_t> scratch(size_t(samples.width) * 4);
    const int n = samples.samplesPerPixel();
    for (int y = 0; y < samples.height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(image.constBits() +
                                                           size_t(y) * size_t(image.bytesPerRow()));
        unpremultiplyRow(in, samples.width, scratch.data());
        uint8_t* out = samples.row(y);
        cmsDoTransform(transform.get(), scratch.data(), out, cmsUInt32Number(samples.width));
        if (!withAlpha)
            continue;
        // No colour under nothing: a fully transparent pixel carries no ink.
        for (int x = 0; x < samples.width; ++x)
            if (out[size_t(x) * n + size_t(n - 1)] == 0)
                std::fill_n(out + size_t(x) * n, n - 1, uint8_t(0));
    }
    return samples;
}

} // namespace pw
