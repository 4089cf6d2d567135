// KVColorProfile: one usable ICC colour profile, its colour matching and its soft-proof cube.
#pragma once

#include "platform/services/WorkerResult.h"
#include "platform/utilities/FourCharCode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class Image;
}

// A profile wraps an installed ICC profile (or one the program makes), opened lazily through
// lcms2. Profiles are shared (std::shared_ptr): the colours proofed against one hold the same
// object, and a profile's identity matters to them. The process-wide list of usable profiles is
// built on first use from the system's ICC folders; besides what those hold it starts with
// "Generic RGB Profile" (sRGB), "Generic CMYK Profile" (ghostscript's CMYK profile) and
// "Generic Gray Profile" (gamma 2.2), which are the program's own.
//
// Main thread only, but for colorProofedImage() and filterToColorProofImages(), which any
// thread may call at once; the soft-proof cube is built from a copy (ahead on a worker thread,
// or by the first caller), so that nothing this profile opens lazily is touched off its thread.
class KVColorProfile {
public:
    static constexpr uint32_t ClassMonitor = pf::fourCharCode("mntr");
    static constexpr uint32_t ClassPrinter = pf::fourCharCode("prtr");
    static constexpr uint32_t SpaceRGB = pf::fourCharCode("RGB ");
    static constexpr uint32_t SpaceCMYK = pf::fourCharCode("CMYK");
    static constexpr uint32_t SpaceGray = pf::fourCharCode("GRAY");

    // The program's kinds of profile; stored values.
    static constexpr int TypeOrdinary = 0;
    static constexpr int TypeGenericRGB = 1;
    static constexpr int TypeGenericCMYK = 2;
    static constexpr int TypeGenericGray = 3;

    // Where a profile's bytes live.
    struct Location {
        static constexpr int KindNone = 0;
        static constexpr int KindFile = 1;
        static constexpr int KindMemory = 6;
        int kind = KindNone;
        QString path;    // KindFile
        QByteArray data; // KindMemory
    };

    // What the folder walk learns of one profile before it is accepted.
    struct IterateData {
        Location location;
        uint32_t profileClass = 0;
        uint32_t space = 0;
        // The profile's description in UTF-16 code units, ending with its terminator.
        std::u16string unicodeName;
    };

    // Where the profile list comes from.
    struct Sources {
        QStringList folders;     // searched recursively for .icc and .icm files, in this order
        QString genericCMYKFile; // becomes "Generic CMYK Profile"; none when empty or unreadable
    };

    // Class 0, space 0, no name, nothing opened, type 0.
    KVColorProfile();
    // A profile from the walk's record: location, class and space copied; the name is "Unnamed"
    // when the description has no unit before its terminator, else at most 255 units of it; the
    // type comes from the file name ("Generic RGB Profile.icc" and its CMYK and Gray kin) and is
    // then overridden by the same names without ".icc" as display name.
    explicit KVColorProfile(const IterateData& data);
    // Same location, class, space, type and name; the copy opens its own reference and builds
    // its own cube.
    KVColorProfile(const KVColorProfile& other);
    KVColorProfile& operator=(const KVColorProfile&) = delete;
    ~KVColorProfile();

    // The built-in linear-gamma RGB monitor profile "linearRGB", opened at once.
    static std::shared_ptr<KVColorProfile> profileWithLinearRGB();
    static std::shared_ptr<KVColorProfile> profileWithIterateData(const IterateData& data);

    // "KVColorProfile :'name' 'clss' 'spce' ".
    QString description() const;
    const QString& name() const { return _name; }
    int type() const { return _type; }
    uint32_t space() const { return _space; }
    uint32_t profileClass() const { return _class; }
    const Location& location() const { return _location; }

    // The opened lcms2 profile (a cmsHPROFILE), opened from the location on first call and kept
    // until the profile dies; null when the bytes cannot be opened.
    void* profileRef() const;

    // The soft-proof colour cube of n points per axis: linear RGB taken through this profile's
    // device space and back, as n*n*n RGBA entries (red varying fastest) of floats in 0..1.
    // All zeros when the transform cannot be built; empty when n is 0 or above 128 (which would
    // ask for more than 32 MB).
    std::vector<float> dataForCISoftproofTextureWithGridSize(unsigned n) const;

    // The cube of 32 points per axis, computed on first call (or taken from the build started
    // ahead, waiting for its end) and kept unchanged from then on. Safe from any thread.
    const std::vector<float>& filterToColorProofImages() const;
    // Starts computing that cube on a worker thread, from a copy of this profile, unless it is
    // made or being made: building its four-profile transform takes tens of milliseconds, which
    // the first proofed picture of a window would otherwise hold the window for.
    void buildColorProofCubeAhead() const;
    static constexpr unsigned SoftproofCubeSize = 32;

    // The image as this profile's device would show it: each pixel's colour, taken to linear
    // light, looked up in the soft-proof cube by trilinear interpolation, and encoded again;
    // alpha is kept. A null image gives a null image.
    pf::Image colorProofedImage(const pf::Image& image) const;
    // The same, proofed in the image's own pixels when nothing else shares them, so that a
    // large picture is not held twice.
    pf::Image colorProofedImage(pf::Image&& image) const;

    // The process-wide list of usable profiles, built on first use and then kept.
    static const std::vector<std::shared_ptr<KVColorProfile>>& colorProfiles();
    // First profile of the list with this name; null when none.
    static std::shared_ptr<KVColorProfile> profileWithProfileName(QStringView name);
    // First profile of the list of type 1, 2 or 3; null when the list has none.
    static std::shared_ptr<KVColorProfile> profileGenericRGB();
    static std::shared_ptr<KVColorProfile> profileGenericCMYK();
    static std::shared_ptr<KVColorProfile> profileGenericGray();

    // The system's sources: /usr/share/color/icc, /usr/local/share/color/icc,
    // ~/.local/share/icc, ~/.color/icc and ghostscript's iccprofiles folder, and ghostscript's
    // default CMYK profile.
    static Sources systemSources();
    // Replaces the sources and drops the list, so the next use builds it again from them. For
    // the program's start-up and for tests; profiles already handed out stay valid, references
    // to the old list do not.
    static void setSources(Sources sources);

    // Component conversion of the colour matching: 16-bit values are component * 65535
    // (single-precision multiply, truncated); one value for 'GRAY', three for 'RGB ', four for
    // 'CMYK'. Another space logs "Colorspacetype NotSupported" and sets no value.
    static void colorFromComponents(const float* components, uint32_t space,
                                    std::array<uint16_t, 4>& color);
    // The reverse: each 16-bit value divided by 65535.
    static void colorToComponents(const std::array<uint16_t, 4>& color, float* components,
                                  uint32_t space);

    // A colour of the platform (sRGB components in 0..1) as this profile's device shows it:
    // matched into the device space and back into sRGB, through 16-bit values as in
    // matchColorFromInputProfile. The two transforms are built on first use and kept, so a
    // drawing's colours are proofed for the cost of evaluating them. None when the profile
    // cannot be opened or its data space is not gray, RGB or CMYK.
    std::optional<std::array<float, 3>> softproofRGB(const std::array<float, 3>& rgb) const;

    // Matches one colour from the input profile's data space to the output profile's, with the
    // perceptual intent, through 16-bit values. False (the output untouched) when either profile
    // is null or of another space than gray, RGB or CMYK, or the transform cannot be built.
    static bool matchColorFromInputProfile(void* inputProfile, const float* inputComponents,
                                           void* outputProfile, float* outputComponents);

private:
    Location _location;
    uint32_t _class = 0;
    uint32_t _space = 0;
    QString _name;
    mutable void* _profileRef = nullptr; // opened on first use
    // Guards the three members below: pictures may be proofed on several threads at once.
    mutable std::mutex _filterLock;
    // The soft-proof cube, set once by its first use and never written again: a reference to it
    // stays valid and readable without the lock.
    mutable std::vector<float> _filter;
    mutable bool _filterMade = false;
    // The cube's build started ahead, on a copy of this profile of its own; dropped once taken.
    mutable pf::WorkerResult<std::vector<float>> _filterAhead;
    // sRGB to device and back, built by the first softproofRGB; not shared with copies.
    mutable void* _toDevice = nullptr;
    mutable void* _fromDevice = nullptr;
    mutable bool _proofTransformsTried = false;
    int _type = TypeOrdinary;
};
