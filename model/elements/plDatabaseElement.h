// plDatabaseElement: the base of every element a drawing holds, and the drawing's empty slot.
#pragma once

#include "model/core/NotFound.h"
#include "model/core/kvObject.h"

#include "geometry/ContourArray.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PlainPathDrawing.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class EULine2d;
class KVBezierPath;
class KVColorProfile;
class kvFilterGenerator;
class plAttribute;
class plElementExtra;

namespace pf {
class GraphicsContext;
class KeyedUnarchiver;
} // namespace pf

namespace pw {
class FillTextSystem;
}

// Every element carries a style, the parameters of the parametric shapes, the element
// transformation (its own coordinates to document coordinates; document space is y down), the
// contents transformation (contents coordinates, where fill images and fill text live, to its
// own coordinates) and an effect chain. Every operation of the element protocol has a neutral
// default here (NO, 0, nothing, the zero rectangle), so that the database and the tools can send
// any element any operation; shapes, groups and text override what applies to them. A plain
// plDatabaseElement is the database's empty slot: it draws nothing, is hit by nothing and has
// empty bounds.
//
// Ownership: the element owns its style, extra and chain (never null) and holds its two
// transformations by value. Setters store copies, so two elements never share a mutable style,
// extra or chain through them; a copy (copyObject) shares nothing mutable with its original.
// The style, extra and chain getters answer the owned objects themselves.
//
// Keys (keyPaths): "elementExtra", "attribute", "transform", "contentsTransformation",
// "filterGenerator"; each setter of a key tells its observers.
//
// Archive: "elementExtra", "attribute", "transformation", "contentsTransformation" and
// "filterGenerator", all objects. Reading gives a missing or null style, extra or chain a new
// default one and a missing transformation the identity; an object of another class, or a
// transformation with a non-finite entry, is a pf::ArchiveError.
class plDatabaseElement : public pw::Model<plDatabaseElement> {
public:
    static constexpr const char* ClassName = "plDatabaseElement";
    static const pw::PropertyTable& properties();

    // What the edit layer keeps to undo a rotation: the transformation, and for shapes the
    // size of their local box.
    struct TransformationDictionary {
        std::optional<pf::AffineTransform> transformation;
        std::optional<pf::Size> shapeSize;
    };

    // A default style (layer 0), a default extra, identity transformations, an empty chain.
    plDatabaseElement();
    explicit plDatabaseElement(pf::KeyedUnarchiver& coder);
    plDatabaseElement(const plDatabaseElement&) = delete;
    plDatabaseElement& operator=(const plDatabaseElement&) = delete;
    ~plDatabaseElement() override;

    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

    // --- Style, parameters and effect chain (the reference getters refuse temporaries). ---
    // Groups answer their first member's style.
    virtual const std::shared_ptr<plAttribute>& attribute() const& { return _attribute; }
    const std::shared_ptr<plAttribute>& attribute() && = delete;
    // Stores a copy (a new default style for nullptr), then setPathAttribute.
    virtual void setAttribute(const std::shared_ptr<plAttribute>& attribute);
    const std::shared_ptr<plElementExtra>& elementExtra() const& { return _elementExtra; }
    const std::shared_ptr<plElementExtra>& elementExtra() && = delete;
    // Stores a copy (a new default extra for nullptr), then computeElement and setPathAttribute.
    void setElementExtra(const std::shared_ptr<plElementExtra>& extra);
    const std::shared_ptr<kvFilterGenerator>& filterGenerator() const& { return _filterGenerator; }
    const std::shared_ptr<kvFilterGenerator>& filterGenerator() && = delete;
    // Stores a copy (an empty chain for nullptr); the style's cached images become stale.
    virtual void setFilterGenerator(const std::shared_ptr<kvFilterGenerator>& chain);
    // Sets `value` on the style under `keyPath`, then setPathAttribute.
    virtual void setAttributeValue(const pw::Value& value, QStringView keyPath);

    // --- Transformations. ---
    pf::AffineTransform transformation() const { return _transform; }
    virtual void setTransformation(const pf::AffineTransform& transformation);
    // The inverse of the element transformation; nothing when it is singular or not finite
    // (such an element has no own coordinates for a document point: it is never hit).
    std::optional<pf::AffineTransform> inverseTransformation() const;
    // The transformation becomes the current one followed by `transformation` (which thus acts
    // in document coordinates).
    virtual void concatenateTransformation(const pf::AffineTransform& transformation);
    pf::AffineTransform contentsTransformation() const { return _contentsTransform; }
    // Stores the transformation; cached images are left alone.
    void setContentsTransformation(const pf::AffineTransform& transformation);
    // The contents transformation becomes the identity; the style's cached images become stale.
    void resetContentsTransformation();
    // Restores the transformation when the record holds one, then computeElement.
    virtual void setTransformationFromDictionary(const TransformationDictionary& dictionary);
    virtual TransformationDictionary transformationDictionary() const;
    // Rotation of the element by `degrees` about the centre of its bounds (counter-clockwise
    // in the mathematical sense of the transform), appended to the transformation.
    void rotateAngle(double degrees);

    // --- Geometry: bounds, hits and handles (document coordinates). ---
    virtual pf::Rect bounds() const;
    // bounds, united with the text on path's glyphs (for shapes), grown by extraSize.
    pf::Rect boundsWithExtra() const;
    // Room the style takes outside the bounds: half the stroke (when stroked), the shadow's
    // offset and blur (when it has one), and the larger arrow head (size x stroke width x 10).
    float extraSize() const;
    // Where drawing may leave ink: boundsWithExtra grown by what extraSize leaves out, a mitred
    // corner's point (up to 5 stroke widths, miter limit 10) and the far reach of a shadow's
    // blur (one more blur). Screen drawing culls by it.
    virtual pf::Rect inkBounds() const;
    virtual bool pick(pf::Point point, float withinGravityField) const;
    virtual bool containsPoint(pf::Point point) const;
    // True when the rubber-band rectangle touches the element.
    virtual bool inside(pf::Rect rect) const;
    // The number (0..7) of the first handle of the bounds within 5 / viewScale of `point`, or
    // pw::NotFound.
    int onSignificantPoint(pf::Point point, float viewScale) const;
    // The eight handle squares, side 5 / viewScale, centred on the handles of the local box
    // (0, 0, size) mapped by the transformation.
    std::array<pf::Rect, 8> signficantPointsArray(float viewScale) const;
    // Rotation of the element transformation in radians; 0 here.
    virtual float elementAngle() const;
    virtual void setSize(pf::Size size);
    // The size of the element's own box; the zero size here.
    virtual pf::Size size() const;
    // Fits the element to a document rectangle; nothing here.
    virtual void setBounds(pf::Rect rect);
    virtual void rotateAroundPoint(pf::Point point, double radians);
    // Mirrors the element in place about the middle line of its box; nothing here.
    virtual void flipVertically() {}
    virtual void flipHorizontally() {}
    virtual void transform(const pf::AffineTransform& transformation);
    // The free ends of the outline in document coordinates; nothing here.
    virtual std::optional<std::vector<pf::Point>> endPoints() const;
    // The outline as closed polylines in document coordinates; none here.
    virtual pw::ContourArray contoursFromShape() const;

    // --- Snapping (document coordinates; answers and codes as the shapes define them). Every
    // query writes its out-arguments only when it answers something. ---
    // Answers of findBoundAlignment: the line of the bounds the point lies within the gravity of
    // (document space is y down, so the top edge is the one at the smallest y).
    static constexpr int AlignNone = 0;
    static constexpr int AlignTop = 1;
    static constexpr int AlignLeft = 2;
    static constexpr int AlignBottom = 3;
    static constexpr int AlignRight = 4;
    static constexpr int AlignCentreHorizontal = 5; // the horizontal line through the centre
    static constexpr int AlignCentreVertical = 6;   // the vertical line through the centre
    // Answers of findBorderOrEdgePointInSelection: what the converted point lies on.
    static constexpr int BorderNone = 0;
    static constexpr int BorderNode = 1;
    static constexpr int BorderCentre = 2;
    static constexpr int BorderEdge = 3;

    virtual int findBoundAlignment(pf::Point point, pf::Point& convertedPoint,
                                   pf::Point& foundPoint, float withinGravityField) const;
    virtual bool insersectWithLine(const EULine2d& line, pf::Point near,
                                   pf::Point& intersectionPoint, float withinGravityField) const;
    virtual int findBorderOrEdgePointInSelection(pf::Point point, pf::Point& convertedPoint,
                                                 float withinGravityField) const;
    // Alignment of the point's x and y with the element's vertices. The caller's distances are
    // the ones to beat (an axis snaps only to a strictly nearer vertex); `lastSnappedPoint` is
    // carried from element to element. "Horizontal" names the x axis: its geometry is the
    // guide from the aligned vertex down or up to the snapped point.
    virtual bool snapAlignPoint(pf::Point& point, pf::PlatformPath& verticalGeometry,
                                pf::PlatformPath& horizontalGeometry, double& verticalDistance,
                                double& horizontalDistance, pf::Point& lastSnappedPoint) const;
    // The shapes' own edge and node snaps, within 5 / viewScale; NO here.
    virtual bool snapPointOnEdgeAndGenerateGeometry(pf::Point& point, pf::PlatformPath& geometry,
                                                    float viewScale) const;
    virtual bool snapPointAndGenerateGeometry(pf::Point& point, pf::PlatformPath& geometry,
                                              float viewScale) const;
    // The hooks the database's two point snaps ask: for element classes that snap points
    // themselves. No class of the program does, so they answer NO.
    virtual bool snapPointOnEdgeAndGenerateGeometry(pf::Point& point,
                                                    pf::PlatformPath& geometry) const;
    virtual bool snapPointAndGenerateGeometry(pf::Point& point, pf::PlatformPath& geometry) const;

    // --- Derived data. ---
    // Rebuilds a parametric outline from the extra and the box; nothing here.
    virtual void computeElement();
    // Recomputes what the outline and the style give (arrow heads); nothing here.
    virtual void setPathAttribute();
    virtual void rebuildImageCache(float resolution);
    virtual void setTextSystem(pw::FillTextSystem& textSystem) const;

    // --- Drawing. ---
    // Draws the element in its own coordinates into `context` (the caller has concatenated the
    // element transformation); `rect` is the area to draw in those coordinates, `resolution`
    // the output's dots per inch. Draws nothing here.
    virtual void drawRect(pf::Rect rect, pf::GraphicsContext& context, bool drawingToScreen,
                          const std::shared_ptr<KVColorProfile>& colorProfile, float resolution);
    // Concatenates the element transformation to the current graphics context and draws there
    // at 72 dpi; nothing when there is no current context.
    void drawRectColorProfile(pf::Rect rect, const std::shared_ptr<KVColorProfile>& colorProfile);
    // Draws the selection decoration into the current graphics context; nothing here.
    virtual void drawHiglightPoints(const pf::Color& color, float viewScale) const;
    // Draws the mark of text that did not fit at the last drawing, selected or not, into the
    // current graphics context (document coordinates); nothing here.
    virtual void drawOverflowMarks(float viewScale) const;
    // Fills every cache drawRect would fill drawing with `colorProfile` at `resolution` (the
    // style matched to the profile and its colours proofed, the outlines built), and answers
    // whether drawRect may then run on several threads at once, only reading: the drawing
    // plans call it on a copy that the threads alone then read. False here: kinds that lay out
    // text, run filters or place images while drawing are drawn on one thread.
    virtual bool prepareConcurrentDrawing(const std::shared_ptr<KVColorProfile>& colorProfile,
                                          float resolution);
    // The element's whole screen drawing as the database makes it (its transformation, blend
    // mode and drawRect), when that is one plain path drawing, as the element is now (after
    // prepareConcurrentDrawing, with its colours proofed): a value the element's later changes
    // leave alone. None here.
    virtual std::optional<pf::PlainPathDrawing> plainDrawing() const { return std::nullopt; }
    // The element drawn alone into a new image of its bounds grown by extraSize, at `resolution`
    // pixels per inch (its size in points is those bounds' size, rounded up to whole pixels),
    // with its blend mode and shadow, the style matched to `colorProfile`. Row 0 shows the
    // smallest document y. The null image when the bounds are empty, the resolution is not
    // positive, or the pixels would exceed an image's.
    pf::Image imageRappresentation(const std::shared_ptr<KVColorProfile>& colorProfile,
                                   float resolution);

    // Set while the document prints or exports PDF or EPS; read by the shape renderer.
    static void setRenderingInPDF(bool renderingInPDF);
    static bool renderingInPDF();

protected:
    // The outline a text on path runs along, for boundsWithExtra: the shape's path (local
    // coordinates); none for elements that are not shapes.
    virtual const KVBezierPath* textOnPathOutline() const;
    // Bounds of the box (0, 0, size) mapped by the element transformation: the axis-aligned
    // rectangle of the four mapped corners.
    pf::Rect transformedBoxBounds(pf::Size size) const;

private:
    std::shared_ptr<plAttribute> _attribute;             // never null
    std::shared_ptr<plElementExtra> _elementExtra;       // never null
    pf::AffineTransform _transform;                      // own coordinates to document
    pf::AffineTransform _contentsTransform;              // contents coordinates to own
    std::shared_ptr<kvFilterGenerator> _filterGenerator; // never null
};
