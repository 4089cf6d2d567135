// plDatabaseText: an element showing a block of attributed text in a box of its own.
#pragma once

#include "model/elements/plDatabaseElement.h"

#include "platform/services/AttributedString.h"

// The text is laid out and drawn in the box (0, 0, textSize) of the element's own coordinates,
// framed in green on screen and in output alike; the element transformation places the box in
// the document. The style is held like every element's but the drawing does not read it.
//
// Keys (keyPaths): the element's, then "textSize" and "text". Archive: the element's keys, then
// "TextSize" (a size; missing gives the zero size, a non-finite one is a pf::ArchiveError) and
// "TextString" (the attributed text; missing leaves no text).
class plDatabaseText : public pw::Model<plDatabaseText, plDatabaseElement> {
public:
    static constexpr const char* ClassName = "plDatabaseText";
    static const pw::PropertyTable& properties();

    // No text, zero size.
    plDatabaseText() = default;
    // A copy of the style (a default one for nullptr) and of the text; the transformation is the
    // translation to the rectangle's origin, the box its size.
    plDatabaseText(const pf::AttributedString& text, pf::Rect rectangle,
                   const std::shared_ptr<plAttribute>& attribute);
    explicit plDatabaseText(pf::KeyedUnarchiver& coder);

    static std::unique_ptr<plDatabaseText>
    createWithText(const pf::AttributedString& text, pf::Rect rectangle,
                   const std::shared_ptr<plAttribute>& attribute);

    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

    const pf::AttributedString& text() const& { return _text; }
    const pf::AttributedString& text() && = delete;
    // Stores a copy; giving the stored text itself changes nothing.
    void setText(const pf::AttributedString& text);
    pf::Size textSize() const { return _textSize; }
    void setTextSize(pf::Size size);

    // The box mapped by the transformation: the axis-aligned rectangle of its four corners.
    pf::Rect bounds() const override;
    // The point in own coordinates lies in the box grown by the gravity on every side (the
    // origin edges in, the far edges out); never for a singular transformation.
    bool pick(pf::Point point, float withinGravityField) const override;
    // As pick without growth.
    bool containsPoint(pf::Point point) const override;
    // The bounds and the rectangle overlap with a non-empty area.
    bool inside(pf::Rect rect) const override;
    // The transformation becomes the translation to the rectangle's origin (rotation and scale
    // are dropped) and the box takes its size; the style's cached images become stale.
    void setBounds(pf::Rect rect) override;

    // The text in the box through the text services, then the box stroked in green (line
    // width 1). Only the context is used.
    void drawRect(pf::Rect rect, pf::GraphicsContext& context, bool drawingToScreen,
                  const std::shared_ptr<KVColorProfile>& colorProfile, float resolution) override;
    // Into the current graphics context (document coordinates): the transformed box framed as
    // a hairline in white 0.8 at alpha 0.5, then a square of side 6 / viewScale on each of its
    // eight handles, filled white and outlined in `color`.
    void drawHiglightPoints(const pf::Color& color, float viewScale) const override;

private:
    pf::Size _textSize;
    pf::AttributedString _text;
};
