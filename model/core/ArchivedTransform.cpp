// Writing and reading affine transforms in archives.
#include "model/core/ArchivedTransform.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <cmath>

namespace {

// Carries an affine transform in and out of an archive as a small keyed object. Writing wraps the
// transform in a temporary ArchivedTransform whose encodeWithCoder stores six doubles; reading has
// the unarchiver build such an object, whose constructor fetches the entries through finiteEntry.
// That helper falls back to the identity's entry for a missing key and reports a NaN or an
// infinity as an error naming the key.
double finiteEntry(pf::KeyedUnarchiver& coder, const char* key, double identityValue) {
    const double value = coder.decodeDoubleForKey(key, identityValue);
    if (!std::isfinite(value))
        coder.failWithError(key, "not a finite number");
    return value;
}

} // namespace

ArchivedTransform::ArchivedTransform(pf::KeyedUnarchiver& coder)
    : transform(finiteEntry(coder, "M11", 1.0), finiteEntry(coder, "M12", 0.0),
                finiteEntry(coder, "M21", 0.0), finiteEntry(coder, "M22", 1.0),
                finiteEntry(coder, "TX", 0.0), finiteEntry(coder, "TY", 0.0)) {}

void ArchivedTransform::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeDouble(transform.m11, "M11");
    coder.encodeDouble(transform.m12, "M12");
    coder.encodeDouble(transform.m21, "M21");
    coder.encodeDouble(transform.m22, "M22");
    coder.encodeDouble(transform.tX, "TX");
    coder.encodeDouble(transform.tY, "TY");
}

void ArchivedTransform::encode(pf::KeyedArchiver& coder, const pf::AffineTransform& transform,
                               std::string_view key) {
    coder.encodeUnsharedObject(ArchivedTransform(transform), key);
}

pf::AffineTransform ArchivedTransform::decode(pf::KeyedUnarchiver& coder, std::string_view key,
                                              const pf::AffineTransform& fallback) {
    const auto archived = coder.decodeObjectOfClass<ArchivedTransform>(key);
    // The fallback stands in for a missing object, not for missing entries: an object holding only
    // TX = 5 decodes as a shift by 5, whatever `fallback` is.
    return archived ? archived->transform : fallback;
}
