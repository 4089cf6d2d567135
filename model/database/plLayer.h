// plLayer: one layer of a drawing — a name, a visibility switch, a lock and an identifier.
#pragma once

#include "model/core/kvObject.h"

#include <cstdint>

// Elements do not live inside layers: each element's style names its layer by identifier, and
// the database keeps the layers in an ordered list whose position 0 is the top layer. A hidden
// layer is neither drawn nor hit; a locked one is drawn but neither hit, picked nor snapped to.
class plLayer : public pw::Model<plLayer> {
public:
    static constexpr const char* ClassName = "plLayer";
    static const pw::PropertyTable& properties(); // name, visible, identifier, locked

    // Named "Layer" (the plain word, not translated), visible, identifier 0, unlocked.
    plLayer() = default;
    // Given, through the setters, "Name" (none when missing), "Visible", "Identifier" (an
    // unsigned 32-bit number) and "Locked" (NO or 0 when missing). Throws pf::ArchiveError on a
    // value of the wrong kind or an identifier out of range.
    explicit plLayer(pf::KeyedUnarchiver& coder);
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

    const QString& name() const { return _name; }
    void setName(const QString& name);
    bool visible() const { return _visible; }
    void setVisible(bool visible);
    // Unique within the layer's database; elements refer to their layer by it.
    uint32_t identifier() const { return _identifier; }
    void setIdentifier(uint32_t identifier);
    bool locked() const { return _locked; }
    void setLocked(bool locked);

private:
    QString _name = QStringLiteral("Layer");
    bool _visible = true;
    uint32_t _identifier = 0;
    bool _locked = false;
};
