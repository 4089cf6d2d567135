// Colour matching between profiles and the soft-proof colour cube.
#include "model/color/KVColorProfile.h"

#include "model/color/KVColorProfileBuiltins.h"

#include "platform/services/Logging.h"
#include "platform/services/WorkerThreads.h"

#include <lcms2.h>

#include <algorithm>

namespace {

// The 16-bit lcms2 pixel format of a data space, or 0 for one the matching does not take.
cmsUInt32Number format16(uint32_t space) {
    switch (space) {
    case KVColorProfile::SpaceGray:
        return TYPE_GRAY_16;
    case KVColorProfile::SpaceRGB:
        return TYPE_RGB_16;
    case KVColorProfile::SpaceCMYK:
        return TYPE_CMYK_16;
    default:
        return 0;
    }
}

int componentCount(uint32_t space) {
    switch (space) {
    case KVColorProfile::SpaceGray:
        return 1;
    case KVColorProfile::SpaceRGB:
        return 3;
    case KVColorProfile::SpaceCMYK:
        return 4;
    default:
        return 0;
    }
}

// The space of the platform's colours, opened once for the process.
void* srgbProfileRef() {
    static void* const profile = [] {
        const QByteArray& bytes = genericRGBProfileBytes();
        return bytes.isEmpty()
                   ? nullptr
                   : cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    }();
    return profile;
}

// One colour at a time: an unoptimised transform is far cheaper to build than the precalculated
// table an optimised one would fill.
constexpr cmsUInt32Number SingleColourFlags = cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE;

} // namespace

void KVColorProfile::colorFromComponents(const float* components, uint32_t space,
                                         std::array<uint16_t, 4>& color) {
    const int count = componentCount(space);
    if (count == 0) {
        pf::logMessage(QStringLiteral("Colorspacetype NotSupported"));
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Single-precision multiply, then truncation; out-of-range components are clamped
        // first, as a 16-bit value cannot hold them.
        const float scaled = std::clamp(components[i], 0.0f, 1.0f) * 65535.0f;
        color[std::size_t(i)] = uint16_t(scaled);
    }
}

void KVColorProfile::colorToComponents(const std::array<uint16_t, 4>& color, float* components,
                                       uint32_t space) {
    const int count = componentCount(space);
    if (count == 0) {
        pf::logMessage(QStringLiteral("Colorspacetype NotSupported"));
        return;
    }
    for (int i = 0; i < count; ++i)
        components[i] = float(color[std::size_t(i)]) / 65535.0f;
}

bool KVColorProfile::matchColorFromInputProfile(void* inputProfile, const float* inputComponents,
                                                void* outputProfile, float* outputComponents) {
    if (!inputProfile || !outputProfile)
        return false;
    const uint32_t inputSpace = uint32_t(cmsGetColorSpace(inputProfile));
    const uint32_t outputSpace = uint32_t(cmsGetColorSpace(outputProfile));
    const cmsUInt32Number inputFormat = format16(inputSpace);
    const cmsUInt32Number outputFormat = format16(outputSpace);
    if (!inputFormat || !outputFormat) {
        pf::logMessage(QStringLiteral("Colorspacetype NotSupported"));
        return false;
    }
    cmsHTRANSFORM transform =
        cmsCreateTransform(inputProfile, inputFormat, outputProfile, outputFormat,
                           INTENT_PERCEPTUAL, SingleColourFlags);
    if (!transform)
        return false;
    std::array<uint16_t, 4> input{}, output{};
    colorFromComponents(inputComponents, inputSpace, input);
    cmsDoTransform(transform, input.data(), output.data(), 1);
    cmsDeleteTransform(transform);
    colorToComponents(output, outputComponents, outputSpace);
    return true;
}

std::optional<std::array<float, 3>>
KVColorProfile::softproofRGB(const std::array<float, 3>& rgb) const {
    if (!_proofTransformsTried) {
        _proofTransformsTried = true;
        void* device = profileRef();
        void* display = srgbProfileRef();
        const cmsUInt32Number deviceFormat =
            device ? format16(uint32_t(cmsGetColorSpace(device))) : 0;
        if (deviceFormat && display) {
            _toDevice = cmsCreateTransform(display, TYPE_RGB_16, device, deviceFormat,
                                           INTENT_PERCEPTUAL, SingleColourFlags);
            _fromDevice = cmsCreateTransform(device, deviceFormat, display, TYPE_RGB_16,
                                             INTENT_PERCEPTUAL, SingleColourFlags);
        }
    }
    if (!_toDevice || !_fromDevice)
        return std::nullopt;
    std::array<uint16_t, 4> input{}, matched{}, shown{};
    colorFromComponents(rgb.data(), SpaceRGB, input);
    cmsDoTransform(_toDevice, input.data(), matched.data(), 1);
    cmsDoTransform(_fromDevice, matched.data(), shown.data(), 1);
    std::array<float, 3> result{};
    colorToComponents(shown, result.data(), SpaceRGB);
    return result;
}

std::vector<float> KVColorProfile::dataForCISoftproofTextureWithGridSize(unsigned n) const {
    constexpr unsigned MaxGridSize = 128;
    if (n == 0 || n > MaxGridSize)
        return {};
    const std::shared_ptr<KVColorProfile> linear = profileWithLinearRGB();
    if (!linear->profileRef())
        return {};
    const std::size_t entries = std::size_t(n) * n * n;
    std::vector<float> cube(entries * 4, 0.0f);
    void* self = profileRef();
    if (!self)
        return cube;
    // Linear RGB into this profile's device space, back out of it, and into linear RGB again,
    // each step with the profile's own rendering intent.
    cmsHPROFILE chain[4] = {linear->profileRef(), self, self, linear->profileRef()};
    cmsHTRANSFORM transform = cmsCreateMultiprofileTransform(chain, 4, TYPE_RGB_8, TYPE_RGB_8,
                                                             cmsGetHeaderRenderingIntent(self), 0);
    if (!transform)
        return cube;
    std::vector<uint8_t> grid(entries * 3), proofed(entries * 3);
    const float step = n > 1 ? 255.0f / float(n - 1) : 0.0f;
    std::size_t i = 0;
    for (unsigned b = 0; b < n; ++b)
        for (unsigned g = 0; g < n; ++g)
            for (unsigned r = 0; r < n; ++r, i += 3) {
                grid[i] = uint8_t(float(r) * step + 0.5f);
                grid[i + 1] = uint8_t(float(g) * step + 0.5f);
                grid[i + 2] = uint8_t(float(b) * step + 0.5f);
            }
    cmsDoTransform(transform, grid.data(), proofed.data(), cmsUInt32Number(entries));
    cmsDeleteTransform(transform);
    for (std::size_t e = 0; e < entries; ++e) {
        cube[e * 4] = float(proofed[e * 3]) / 255.0f;
        cube[e * 4 + 1] = float(proofed[e * 3 + 1]) / 255.0f;
        cube[e * 4 + 2] = float(proofed[e * 3 + 2]) / 255.0f;
        cube[e * 4 + 3] = 1.0f;
    }
    return cube;
}

const std::vector<float>& KVColorProfile::filterToColorProofImages() const {
    const std::lock_guard lock(_filterLock);
    if (_filterMade)
        return _filter;
    // Built from a copy, which opens a profile of its own: the caller may be any thread, while
    // this profile's lazily opened reference belongs to the main thread.
    _filter = _filterAhead.valid()
                  ? _filterAhead.get()
                  : KVColorProfile(*this).dataForCISoftproofTextureWithGridSize(SoftproofCubeSize);
    _filterMade = true;
    _filterAhead = {};
    return _filter;
}

void KVColorProfile::buildColorProofCubeAhead() const {
    const std::lock_guard lock(_filterLock);
    if (_filterMade || _filterAhead.valid() || !profileRef())
        return;
    // The copy opens a profile of its own from the same bytes: the worker reads nothing of this
    // one, whose lazily opened references the main thread goes on using.
    _filterAhead = pf::WorkerThreads::background().run(
        KVColorProfile(*this), [](const KVColorProfile& copy) {
            return copy.dataForCISoftproofTextureWithGridSize(SoftproofCubeSize);
        });
}
