// Soft-proofing one colour against its profile.
#include "model/color/KVColor.h"

#include "model/core/ArchivedColor.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"

namespace {

QString describe(const pf::Color& c) {
    return QStringLiteral("RGBA %1 %2 %3 %4")
        .arg(double(c.red), 0, 'g', 6)
        .arg(double(c.green), 0, 'g', 6)
        .arg(double(c.blue), 0, 'g', 6)
        .arg(double(c.alpha), 0, 'g', 6);
}

} // namespace

KVColor::KVColor()
    : _originalColor(pf::Color::black()), _softProofProfile(KVColorProfile::profileGenericRGB()) {}

KVColor::KVColor(const pf::Color& color, std::shared_ptr<KVColorProfile> profile)
    : _originalColor(color), _softProofProfile(std::move(profile)) {}

pf::Color KVColor::color() const {
    if (!_softProofColor)
        rebuildSoftproofColor();
    return *_softProofColor;
}

// Const because only the mutable cache is written. color() calls it when the cache is empty; a
// direct call recomputes even a filled one.
void KVColor::rebuildSoftproofColor() const {
    // A colour that cannot be proofed is shown as the user chose it, never as a colour built
    // from components the match did not set.
    _softProofColor = _originalColor;
    if (!_softProofProfile)
        return;
    // Only the three colour components go through the match; alpha is no part of it and is put
    // back from the user's colour below.
    const auto shown = _softProofProfile->softproofRGB(
        {_originalColor.red, _originalColor.green, _originalColor.blue});
    if (shown)
        _softProofColor = pf::Color((*shown)[0], (*shown)[1], (*shown)[2], _originalColor.alpha);
}

void KVColor::setColor(const pf::Color& color) {
    _originalColor = color;
    _softProofColor.reset();
}

void KVColor::setSoftproofProfile(const std::shared_ptr<KVColorProfile>& profile) {
    // Compares pointers, not names. Returning here keeps the cached colour, so handing over the
    // same profile before each drawing costs no new match.
    if (profile == _softProofProfile)
        return;
    _softProofProfile = profile;
    _softProofColor.reset();
}

QString KVColor::description() const {
    return QStringLiteral("KVColor :Original Color=%1 Profile=%2 ")
        .arg(describe(_originalColor),
             _softProofProfile ? _softProofProfile->description() : QStringLiteral("(null)"));
}

// The archive holds only a name, so a profile that is not in the list is replaced by the generic
// RGB one, and archiving again then writes that one's name. If the list has no generic RGB profile
// either, the result is null and color() gives the user's colour unproofed.
std::shared_ptr<KVColorProfile> KVColor::profileNamed(const QString& name) {
    auto profile = KVColorProfile::profileWithProfileName(name);
    return profile ? profile : KVColorProfile::profileGenericRGB();
}

KVColor::KVColor(pf::KeyedUnarchiver& coder)
    : _originalColor(ArchivedColor::decode(coder, "color", pf::Color::black())),
      _softProofProfile(profileNamed(coder.decodeStringForKey("colorProfile"))) {}

KVColor::KVColor(pf::SequentialUnarchiver& coder) {
    // Reads must keep the order of encodeWithSequentialCoder(), the colour object and then the
    // name, since nothing here is found by key. A null object reads as black.
    const auto archived = coder.decodeObjectOfClass<ArchivedColor>();
    _originalColor = archived ? archived->color : pf::Color::black();
    _softProofProfile = profileNamed(coder.decodeString());
}

void KVColor::encodeWithCoder(pf::KeyedArchiver& coder) const {
    ArchivedColor::encode(coder, _originalColor, "color");
    coder.encodeString(_softProofProfile ? _softProofProfile->name() : QString(), "colorProfile");
}

void KVColor::encodeWithSequentialCoder(pf::SequentialArchiver& coder) const {
    coder.encodeObject(std::make_shared<ArchivedColor>(_originalColor));
    coder.encodeString(_softProofProfile ? _softProofProfile->name() : QString());
}
