// plDatabaseShape: the element that carries a path — rectangles, ovals, free paths, imported
// outlines and image frames.
#pragma once

#include "model/elements/plDatabaseElement.h"

#include "geometry/ContourArray.h"
#include "geometry/KVBezierPath.h"

#include "platform/filters/FilterImage.h"
#include "platform/graphics/KeptShadow.h"

#include <memory>
#include <optional>

class KVImage;

// The outline is a KVBezierPath in a local box (0, 0, _shapeSize) that the element
// transformation places in the document. A shape built from a path keeps it normalised: the
// path's bounds start at (0, 0) and _shapeSize is their size. Every change of geometry that is
// not a pure move is folded into the path (which is transformed and normalised again) while the
// element transformation absorbs the translation that keeps the outline where it was; the
// contents transformation takes the same change, so fill images and fill text follow.
//
// Invariant: the arrow paths and flags always come from the current path and style
// (setPathAttribute), and every change of geometry or style marks cached images stale
// (invalidateCaches).
//
// Keys (keyPaths): "attribute", "elementExtra", "transform", "contentsTransformation",
// "shapePath", "shapeSize", "filterGenerator". Archive: the element's keys, then "ShapeSize"
// (a size) and "ShapePath" (the path); reading rebuilds parametric outlines from their extra
// and size. A non-finite size is a pf::ArchiveError.
class plDatabaseShape : public pw::Model<plDatabaseShape, plDatabaseElement> {
public:
    static constexpr const char* ClassName = "plDatabaseShape";
    static const pw::PropertyTable& properties();

    // Shape types of the shape factory: the shape tool's numbers.
    static constexpr int ShapeRectangle = 1;
    static constexpr int ShapeOval = 2;
    static constexpr int ShapeRoundRect = 3;
    static constexpr int ShapePolygon = 4;
    static constexpr int ShapeStar = 5;

    // No path, zero size.
    plDatabaseShape();
    // The box `rectangle` (its size the local box, its origin the translation of the
    // transformation), copies of the style and the extra when given; then computeElement and
    // setPathAttribute. A plain shape has no path until one is set.
    plDatabaseShape(pf::Rect rectangle, const std::shared_ptr<plAttribute>& attribute,
                    const std::shared_ptr<plElementExtra>& extra);
    explicit plDatabaseShape(pf::KeyedUnarchiver& coder);
    ~plDatabaseShape() override;

    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    // The keys' copy, then setPathAttribute on the copy.
    std::unique_ptr<kvObject> copyObject() const override;

    // --- Factories (each answers a new shape the caller owns). ---
    // A plain shape of `path`: its box is the path's bounds, its path a copy moved to start at
    // (0, 0).
    static std::unique_ptr<plDatabaseShape>
    shapeCreateWithKVBezierPath(const KVBezierPath& path,
                                const std::shared_ptr<plAttribute>& attribute);
    static std::unique_ptr<plDatabaseShape>
    shapeCreateWithBezierPath(const pf::PlatformPath& path,
                              const std::shared_ptr<plAttribute>& attribute);
    // An image frame over (point, size): a copy of the style with fill mode 3 (image), `image`
    // stretched (image fill style 2) and no stroke (dash style 0).
    static std::unique_ptr<plDatabaseShape>
    shapeCreateWithImage(const std::shared_ptr<KVImage>& image, pf::Point point, pf::Size size,
                         const std::shared_ptr<plAttribute>& attribute);
    // One smoothed, even-odd shape of the contours (document coordinates), as the path booleans
    // hand back their results: runs of straight steps become curves, corners stay sharp.
    // Contours of fewer than two points are skipped; nothing when none is left.
    static std::unique_ptr<plDatabaseShape>
    shapeCreateWithContour(const pw::ContourArray& contours,
                           const std::shared_ptr<plAttribute>& attribute);
    // By shape type: 2 oval, 3 rounded rectangle, 4 polygon, 5 star (those three with the
    // extra), anything else a rectangle.
    static std::unique_ptr<plDatabaseShape>
    shapeCreate(int shapeType, pf::Rect rectangle, const std::shared_ptr<plAttribute>& attribute,
                const std::shared_ptr<plElementExtra>& extra);

    // --- Outline. ---
    const KVBezierPath& bezierPath() const& { return _shapePath; }
    const KVBezierPath& bezierPath() && = delete;
    // Replaces the outline and normalises it; the outline stays where it was in the document.
    void setBezierPath(const KVBezierPath& path);
    const KVBezierPath& shapePath() const& { return _shapePath; }
    const KVBezierPath& shapePath() && = delete;
    // Stores the path as it is; nothing is recomputed (the keys' copy uses it).
    void setShapePath(const KVBezierPath& path);
    // (0, 0, size).
    pf::Rect rectangle() const { return pf::Rect(pf::ZeroPoint, _shapeSize); }
    // Stores the size of the local box only.
    void setSize(pf::Size size) override;
    pf::Size size() const override { return _shapeSize; }

    // --- Geometry edits. ---
    // Folds `transformation` (local coordinates) into the path; the contents follow.
    void shapeApplyTransformation(const pf::AffineTransform& transformation);
    // Mirror within the local box about its horizontal (vertical) middle line; the box stays
    // where it is, so flipping twice restores the shape whatever its transformation.
    void flipVertically() override;
    void flipHorizontally() override;
    // A plain shape of this outline where it is in the document, with copies of the style,
    // effect chain and parameters and the contents where they were: how a rounded rectangle,
    // polygon or star stops being parametric.
    std::unique_ptr<plDatabaseShape> plainShapeCopy() const;
    // Rotation by `radians` about a document point; nothing for a singular transformation.
    void rotateAroundPoint(pf::Point point, double radians) override;
    // Fits the box to a document rectangle: the transformation becomes the translation to its
    // origin (rotation and scale are dropped) and the path is scaled to its size; an axis whose
    // size is below 0.001 keeps its scale 1.
    void setBounds(pf::Rect rect) override;
    // The rotation of the element transformation (mirroring removed) in [0, 2 pi); 0 for a
    // singular one.
    float elementAngle() const override;
    void setTransformationFromDictionary(const TransformationDictionary& dictionary) override;
    TransformationDictionary transformationDictionary() const override;

    // --- Queries (document coordinates). ---
    // The local box mapped by the transformation, not the outline's exact extent.
    pf::Rect bounds() const override;
    // Without a shadow, arrow heads, a text on path, an effect chain, a fill image or fill text:
    // the outline's control points grown by the farthest its joins and caps let the stroke
    // reach, mapped by the transformation. Otherwise as for any element.
    pf::Rect inkBounds() const override;
    // Inside the outline when the shape has a fill or fill text; on the text on path; else
    // within the gravity of the outline, measured in local units. Never for a singular
    // transformation.
    bool pick(pf::Point point, float withinGravityField) const override;
    bool containsPoint(pf::Point point) const override;

    // --- Snapping geometry, the rubber band, vertices and contours (plDatabaseShapeSnapping.cpp,
    // plDatabaseShapeContours.cpp), in document coordinates. Distances are compared with the
    // gravity inclusively; a shape whose transformation has no inverse answers nothing. ---
    // Touched by a rubber band: its bounds lie inside the band, or its outline crosses the
    // band's border.
    bool inside(pf::Rect rect) const override;
    // Of the outline's crossings with the line, the one nearest to `near` within the gravity
    // (the first found on a tie).
    bool insersectWithLine(const EULine2d& line, pf::Point near, pf::Point& intersectionPoint,
                           float withinGravityField) const override;
    // The first line of the bounds within the gravity of the point, tried top, left, bottom,
    // right, horizontal centre, vertical centre: the converted point is the point's projection
    // onto it, the found point the middle of that edge (or the centre).
    int findBoundAlignment(pf::Point point, pf::Point& convertedPoint, pf::Point& foundPoint,
                           float withinGravityField) const override;
    // Within the bounds grown by the gravity: the nearest node within 4 x gravity, else the
    // centre of the outline's bounds within 2 x gravity, else the nearest outline point within
    // 4 x gravity; measured in the shape's own units.
    int findBorderOrEdgePointInSelection(pf::Point point, pf::Point& convertedPoint,
                                         float withinGravityField) const override;
    bool snapAlignPoint(pf::Point& point, pf::PlatformPath& verticalGeometry,
                        pf::PlatformPath& horizontalGeometry, double& verticalDistance,
                        double& horizontalDistance, pf::Point& lastSnappedPoint) const override;
    // Moves the point onto the nearest point of the contours within 5 / viewScale; no geometry.
    bool snapPointOnEdgeAndGenerateGeometry(pf::Point& point, pf::PlatformPath& geometry,
                                            float viewScale) const override;
    // Moves the point onto the first node of the outline within 5 / viewScale, measured in the
    // shape's own units; no geometry.
    bool snapPointAndGenerateGeometry(pf::Point& point, pf::PlatformPath& geometry,
                                      float viewScale) const override;
    using plDatabaseElement::snapPointAndGenerateGeometry;
    using plDatabaseElement::snapPointOnEdgeAndGenerateGeometry;
    // The free ends of the outline's open subpaths; nothing for a closed (or empty) outline.
    std::optional<std::vector<pf::Point>> endPoints() const override;
    // The outline's significant vertices: the first and last node, and every node in between
    // where the outline turns by more than 45 degrees (subpaths chained as one).
    std::vector<pf::Point> verticesFromShape() const;
    // The outline flattened within 0.1 (own units) as polylines: one per subpath, starting at
    // the point after its move and, when closed, ending with the move point. A polyline of
    // fewer than two points is left out.
    pw::ContourArray outlinePolylines() const;
    // The area the shape fills, as even-odd contours: the outline's polylines, redrawn as the
    // boundary of the filled area where the non-zero rule fills subpaths that overlap or cross
    // themselves (pw::nonZeroFilled).
    pw::ContourArray contoursFromShape() const override;

    // --- Derived data and caches. ---
    void setPathAttribute() override;
    // The style's image cache becomes stale (and with it the text on path's layout).
    void invalidateCaches();
    void setTextSystem(pw::FillTextSystem& textSystem) const override;
    // Gives `textSystem` the container the fill text is drawn in: the outline taken into
    // contents coordinates and moved so that its bounds start at the origin. Answers the
    // mapping from that container to the shape's own coordinates; nothing when the contents
    // transformation is singular, which leaves the text no place.
    std::optional<pf::AffineTransform> placeFillText(pw::FillTextSystem& textSystem) const;
    // True when the outline, in contents coordinates, is the rectangle the fill text needs
    // (TextServices::fittingTextBoxSize): a text box made by a click, which grows as its text
    // is typed, or brought in with a page. Such a box follows its text.
    bool isFittedTextBox() const;
    // Makes the outline the rectangle the fill text needs now, its top-left corner (in
    // contents coordinates) where it was; nothing when the text system cannot tell.
    void fitBoxToFillText();
    void addClip() {}

    // --- Drawing (plDatabaseShapeDrawing.cpp and its topic files), in the shape's own
    // coordinates: the caller has concatenated the element transformation. ---
    // The whole shape: drawRectFillStroke.
    void drawRect(pf::Rect rect, pf::GraphicsContext& context, bool drawingToScreen,
                  const std::shared_ptr<KVColorProfile>& colorProfile, float resolution) override;
    // Shadow, fill, fill text, the effect chain, stroke with arrow heads and text on path, in a
    // saved graphics state. `resolution` is in dots per inch (72 on screen at 100 %); output that
    // is not to the screen draws a shape with a fill image at 300 dpi or more. A null profile
    // proofs against generic RGB.
    void drawRectFillStroke(pf::Rect rect, pf::GraphicsContext& context, bool drawingToScreen,
                            const std::shared_ptr<KVColorProfile>& colorProfile, float resolution);
    // Fill and stroke cast one shadow through a transparency layer: false only without a fill,
    // or for a plain colour fill without a stroke.
    bool needTransparencyLayer() const;
    // Where the fill, the stroke and the effect chain's result drawn at `resolution` can leave
    // ink, in local coordinates; nothing for drawings that may reach farther (a text on path, a
    // fill image).
    std::optional<pf::Rect> layerBounds(float resolution) const;
    // The bitmap the effect chain runs on: its size in points (the shape's box with the room its
    // style takes outside it), its pixels per point at `resolution`, and where it is drawn back,
    // in local coordinates (its sides grown to whole pixels).
    pf::Size filteredSize() const;
    double filteredScale(float resolution) const;
    pf::Rect filteredArea(float resolution) const;
    // Sets the context's alpha to the opacity, then fills (colour, gradient, image or tinted
    // image) and draws the fill text.
    void drawElementFill(pf::Rect rect, pf::GraphicsContext& context, bool drawingToScreen,
                         const std::shared_ptr<KVColorProfile>& colorProfile, float resolution);
    // The stroke with its arrow heads (closed heads filled in the stroke colour); nothing without
    // a stroke.
    void drawElementStroke(pf::GraphicsContext& context) const;
    // Places the fill image for the fill style and scales it for `resolution`; marks the style's
    // image cache valid.
    void rebuildImageCache(float resolution) override;
    // Where the fill image lies, in contents coordinates, from the last rebuildImageCache.
    pf::Rect imageRect() const { return _imageRect; }
    // True when the fill text did not fit at the last drawing.
    bool extraText() const { return _extraText; }
    // The selection frame, the eight handles, the centre, the text on path's start and, after
    // fill text overflowed, its mark; into the current graphics context (document coordinates).
    void drawHiglightPoints(const pf::Color& color, float viewScale) const override;
    // A boxed plus at the middle of the box's far edge, after fill text overflowed.
    void drawOverflowMarks(float viewScale) const override;
    // True for shapes drawn in colour, gradient or none, stroked, dashed, with arrow heads,
    // shadow, opacity and blend mode; false with fill text, a text on path, an effect chain, a
    // fill image, or a shadow cast by a transparency layer (filled and stroked, or a gradient).
    bool prepareConcurrentDrawing(const std::shared_ptr<KVColorProfile>& colorProfile,
                                  float resolution) override;
    // A shape filled in a colour or not at all, stroked solid or not at all, with no shadow,
    // blend mode, effect chain, arrow heads or text.
    std::optional<pf::PlainPathDrawing> plainDrawing() const override;

    // Arrow heads and the stroked path, from the last setPathAttribute.
    const std::optional<KVBezierPath>& strokeArrowPath1() const { return _strokeArrowPath1; }
    const std::optional<KVBezierPath>& strokeArrowPath2() const { return _strokeArrowPath2; }
    // The path the stroke follows: the outline itself, or with arrow heads the outline less what
    // they cover; null when nothing is stroked.
    const KVBezierPath* strokedPath() const {
        if (_strokeIsShapePath)
            return &_shapePath;
        return _strokeTrimmedArrowPath ? &*_strokeTrimmedArrowPath : nullptr;
    }
    // Closed arrow heads are filled as well as stroked.
    bool arrowFill1() const { return _arrowFill1; }
    bool arrowFill2() const { return _arrowFill2; }

protected:
    const KVBezierPath* textOnPathOutline() const override { return &_shapePath; }
    // Stores a new outline built by computeElement, telling the "shapePath" observers.
    void storeShapePath(KVBezierPath path);

private:
    // The outline mapped by the element transformation.
    KVBezierPath documentOutline() const;
    // Mirrors the outline (and an image fill) within _shapeSize.
    void flipInLocalBox(bool vertically);
    // The fill and fill text of drawElementFill at the context's current alpha.
    void drawFillContent(pf::GraphicsContext& context, bool drawingToScreen,
                         const std::shared_ptr<KVColorProfile>& colorProfile, float resolution);
    void drawColorFill(pf::GraphicsContext& context) const;
    void drawGradientFill(pf::GraphicsContext& context, bool drawingToScreen,
                          float resolution) const;
    void drawImageFill(pf::GraphicsContext& context,
                       const std::shared_ptr<KVColorProfile>& colorProfile) const;
    // The fill picture after its composition, image controls and proofing, over `region`.
    pf::FilterImage preparedPicture(const std::shared_ptr<KVColorProfile>& colorProfile,
                                    const pf::FilterRect& region) const;
    // True when the fill goes through a composition of the composition panel.
    bool composedFill() const;
    // True when the fill picture is made only as `context` writes its page.
    bool drawsWhenWritten(const pf::GraphicsContext& context) const;
    void drawFillText(pf::GraphicsContext& context, const std::shared_ptr<KVColorProfile>& profile);
    void drawFilteredElement(pf::Rect rect, pf::GraphicsContext& context, bool drawingToScreen,
                             const std::shared_ptr<KVColorProfile>& colorProfile, float resolution);

    KVBezierPath _shapePath; // local coordinates
    pf::Size _shapeSize;     // the local box is (0, 0, _shapeSize)
    std::optional<KVBezierPath> _strokeArrowPath1;
    std::optional<KVBezierPath> _strokeArrowPath2;
    std::optional<KVBezierPath> _strokeTrimmedArrowPath; // with arrow heads only
    // Without arrow heads the stroke follows _shapePath: a copy of every outline would double
    // what a large drawing holds.
    bool _strokeIsShapePath = false;
    bool _arrowFill1 = false;
    bool _arrowFill2 = false;
    // Drawing caches: the fill image's place in contents coordinates (set by rebuildImageCache,
    // valid while the style's image cache is), and whether the fill text overflowed at the last
    // drawing.
    pf::Rect _imageRect;
    bool _extraText = false;
    // The last on-screen result of the effect chain, proofed (plDatabaseShapeFiltered.cpp): valid
    // for the unfiltered pixels, the chain, the resolution and the profile it was made from.
    struct FilteredDrawing;
    std::shared_ptr<const FilteredDrawing> _filteredDrawing;
    // The blurred shadow of the shape's layer on screen, made again only when the layer's
    // pixels change (a shape that did not move is not blurred again).
    pf::KeptShadow _keptShadow;
};
