// KVColor: a colour as the user chose it, shown soft-proofed against a colour profile.
#pragma once

#include "model/color/KVColorProfile.h"

#include "platform/archives/Coding.h"
#include "platform/graphics/Color.h"

#include <memory>
#include <optional>

namespace pf {
class KeyedUnarchiver;
class SequentialUnarchiver;
} // namespace pf

// The colour stored in element styles. It keeps the user's colour (sRGB, as the platform colour
// holds it) and the profile it is proofed against; the colour to draw with is that colour taken
// into the profile's device space and shown back in RGB, computed on first need and kept until
// the colour or the profile object changes. A colour always yields an RGB colour to draw with:
// when it cannot be proofed (no profile, or the match fails) it is the user's colour itself.
//
// Archived as the user's colour under "color" and the profile's name (not the profile) under
// "colorProfile"; reading looks the name up among the installed profiles and takes the generic
// RGB profile when none has it.
class KVColor : public pf::Coding {
public:
    static constexpr const char* ClassName = "KVColor";

    // Black, proofed against the generic RGB profile.
    KVColor();
    KVColor(const pf::Color& color, std::shared_ptr<KVColorProfile> profile);
    // Throws pf::ArchiveError when "color" holds anything but a colour or "colorProfile"
    // anything but a string; a missing colour reads as black.
    explicit KVColor(pf::KeyedUnarchiver& coder);
    // The sequential form: the colour, then the profile's name.
    explicit KVColor(pf::SequentialUnarchiver& coder);

    std::string_view archiveClassName() const override { return ClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    void encodeWithSequentialCoder(pf::SequentialArchiver& coder) const override;

    static KVColor colorFromColor(const pf::Color& color, std::shared_ptr<KVColorProfile> profile) {
        return KVColor(color, std::move(profile));
    }

    // The proofed colour to draw with (rebuilt when absent).
    pf::Color color() const;
    // The same colour, for callers that want the platform colour of it.
    pf::Color softproofColor() const { return color(); }
    // Matches the user's colour into the profile and back to RGB, replacing the cached colour.
    void rebuildSoftproofColor() const;
    // True while a proofed colour is cached.
    bool hasSoftproofColor() const { return _softProofColor.has_value(); }

    const pf::Color& originalColor() const { return _originalColor; }
    // Stores the colour and drops the proofed one.
    void setColor(const pf::Color& color);

    const std::shared_ptr<KVColorProfile>& softproofProfile() const { return _softProofProfile; }
    // A different profile object drops the proofed colour, even when it has the same name; the
    // same object changes nothing (and takes no reference: every element's colours are given
    // the drawing's one profile at each drawing, from all the drawing threads at once).
    void setSoftproofProfile(const std::shared_ptr<KVColorProfile>& profile);

    // "KVColor :Original Color=... Profile=... ".
    QString description() const;

    // Same user colour and the same profile object.
    friend bool operator==(const KVColor& a, const KVColor& b) {
        return a._originalColor == b._originalColor && a._softProofProfile == b._softProofProfile;
    }

private:
    static std::shared_ptr<KVColorProfile> profileNamed(const QString& name);

    pf::Color _originalColor;
    std::shared_ptr<KVColorProfile> _softProofProfile; // shared between copies
    mutable std::optional<pf::Color> _softProofColor;  // dropped by every change
};
