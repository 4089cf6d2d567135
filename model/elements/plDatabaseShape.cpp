// The shape element: its keys and archive, the outline's normalisation, geometry edits that fold
// into the path, bounds and hit tests.
#include "model/elements/plDatabaseShape.h"

#include "model/services/FillTextSystem.h"
#include "model/services/KVTextOnPath.h"
#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/elements/plElementExtra.h"

#include "geometry/EUResultCodes.h"
#include "geometry/EUVector2d.h"
#include "geometry/kvArrowGenerator.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <cmath>

namespace {

// The bounds a shape normalises by. A path whose coordinates are all NaN or infinite (only a
// damaged file holds one) has no usable bounds: it is left where it is rather than moving the
// element transformation to infinity, which could then not be saved.
template <class Path> pf::Rect normalisingBounds(const Path& path) {
    const pf::Rect b = path.bounds();
    // One bad number discards the whole rectangle; callers then translate by nothing and store a
    // zero size.
    const bool finite = std::isfinite(b.origin.x) && std::isfinite(b.origin.y) &&
                        std::isfinite(b.size.width) && std::isfinite(b.size.height);
    return finite ? b : pf::ZeroRect;
}

} // namespace

// The table is built on the first call and shared by every shape. "shapePath" goes through
// setShapePath rather than setBezierPath, so setting a value by key neither normalises it again
// nor shifts the transformation. Its getter is wrapped in a lambda because shapePath is overloaded
// by reference qualifier.
const pw::PropertyTable& plDatabaseShape::properties() {
    using S = plDatabaseShape;
    static const pw::PropertyTable table{
        pw::property<S>(
            "attribute", [](const S& e) { return e.attribute(); }, &S::setAttribute),
        pw::property<S>(
            "elementExtra", [](const S& e) { return e.elementExtra(); }, &S::setElementExtra),
        pw::property<S>("transform", &S::transformation, &S::setTransformation),
        pw::property<S>("contentsTransformation", &S::contentsTransformation,
                        &S::setContentsTransformation),
        pw::property<S>(
            "shapePath", [](const S& e) { return e.shapePath(); }, &S::setShapePath),
        pw::property<S>("shapeSize", &S::size, &S::setSize),
        pw::property<S>(
            "filterGenerator", [](const S& e) { return e.filterGenerator(); },
            &S::setFilterGenerator),
    };
    return table;
}

plDatabaseShape::plDatabaseShape() = default;

plDatabaseShape::plDatabaseShape(pf::Rect rectangle, const std::shared_ptr<plAttribute>& attribute,
                                 const std::shared_ptr<plElementExtra>& extra) {
    _shapeSize = rectangle.size;
    setTransformation(pf::AffineTransform::translation(rectangle.origin.x, rectangle.origin.y));
    if (attribute)
        setAttribute(attribute);
    if (extra)
        setElementExtra(extra);
    // In a constructor a derived class's override is not reached, so this cannot build a
    // parametric outline for a subclass.
    computeElement();
    setPathAttribute();
}

plDatabaseShape::plDatabaseShape(pf::KeyedUnarchiver& coder)
    : pw::Model<plDatabaseShape, plDatabaseElement>(coder) {
    const pf::Size size = coder.decodeSizeForKey("ShapeSize");
    // Checked before it is stored, since bounds and scale factors are computed from the size.
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        coder.failWithError("ShapeSize", "not a finite size");
    _shapeSize = size;
    // An archive without a path leaves the outline empty.
    if (auto path = coder.decodeObjectOfClass<KVBezierPath>("ShapePath"))
        _shapePath = *path;
    // The order matters: computeElement may replace the outline, and setPathAttribute derives the
    // arrow heads from the final one.
    computeElement();
    setPathAttribute();
}

plDatabaseShape::~plDatabaseShape() = default;

// Arrow paths and flags are not written; the reading constructor derives them again from path and
// style.
void plDatabaseShape::encodeWithCoder(pf::KeyedArchiver& coder) const {
    plDatabaseElement::encodeWithCoder(coder);
    coder.encodeSize(_shapeSize, "ShapeSize");
    coder.encodeUnsharedObject(_shapePath, "ShapePath");
}

std::unique_ptr<kvObject> plDatabaseShape::copyObject() const {
    std::unique_ptr<kvObject> copy = plDatabaseElement::copyObject();
    // The arrow paths are not among the keys, so the copy has to derive its own. The cast is
    // unchecked and relies on the base copy being of this class or one derived from it.
    static_cast<plDatabaseShape&>(*copy).setPathAttribute();
    return copy;
}

// --- Factories. ---

std::unique_ptr<plDatabaseShape>
plDatabaseShape::shapeCreateWithKVBezierPath(const KVBezierPath& path,
                                             const std::shared_ptr<plAttribute>& attribute) {
    // A path with bounds (30, 40, 100, 50) is moved by (-30, -40), giving a box of 100 x 50 and a
    // transformation that translates by (30, 40), so the outline stays where it was.
    const pf::Rect b = normalisingBounds(path);
    KVBezierPath moved = path;
    moved.transformUsingAffineTransform(pf::AffineTransform::translation(-b.origin.x, -b.origin.y));
    auto shape = std::make_unique<plDatabaseShape>(b, attribute, nullptr);
    shape->setShapePath(moved);
    // The constructor ran this while the shape had no path yet, so arrow heads have to be computed
    // again now.
    shape->setPathAttribute();
    return shape;
}

// The factory moves the outline to start at its bounds' origin o, so the new own coordinates
// are the old ones less o: the transformation gets the translation by o first, the contents
// transformation the translation by -o last.
std::unique_ptr<plDatabaseShape> plDatabaseShape::plainShapeCopy() const {
    const pf::Point o = normalisingBounds(_shapePath).origin;
    auto shape = shapeCreateWithKVBezierPath(_shapePath, attribute());
    // With o = (10, 0) and a transformation that scales by 2, the old point (10, 0) lay at 20; it
    // is now (0, 0), goes to 10 by the translation and then to 20 by the scale.
    shape->concatenateTransformation(transformation());
    shape->setFilterGenerator(filterGenerator());
    shape->setElementExtra(elementExtra());
    shape->setContentsTransformation(
        pf::concatenated(contentsTransformation(), pf::AffineTransform::translation(-o.x, -o.y)));
    return shape;
}

std::unique_ptr<plDatabaseShape>
plDatabaseShape::shapeCreateWithBezierPath(const pf::PlatformPath& path,
                                           const std::shared_ptr<plAttribute>& attribute) {
    const pf::Rect b = normalisingBounds(path);
    const pf::PlatformPath moved =
        path.transformed(pf::AffineTransform::translation(-b.origin.x, -b.origin.y));
    auto shape = std::make_unique<plDatabaseShape>(b, attribute, nullptr);
    shape->setShapePath(KVBezierPath::bezierPathFromNSBezierPath(moved));
    shape->setPathAttribute();
    return shape;
}

std::unique_ptr<plDatabaseShape>
plDatabaseShape::shapeCreateWithImage(const std::shared_ptr<KVImage>& image, pf::Point point,
                                      pf::Size size,
                                      const std::shared_ptr<plAttribute>& attribute) {
    // The style is copied because the lines below change its fill and dash, which must not show in
    // other elements using the caller's style. Without one, a new style is the start.
    std::shared_ptr<plAttribute> frameStyle =
        attribute ? std::shared_ptr<plAttribute>(pw::copyOfStyle(*attribute)) : pw::newStyle();
    pw::setStyleFillMode(*frameStyle, pw::StyleCode::FillImage);
    pw::setStyleFillImage(*frameStyle, image);
    pw::setStyleImageFillStyle(*frameStyle, 2); // stretch
    pw::setStyleDashStyle(*frameStyle, pw::StyleCode::DashNone);
    pw::setStyleValidImageCache(*frameStyle, false);
    return shapeCreateWithKVBezierPath(KVBezierPath::bezierPathWithRect(pf::Rect(point, size)),
                                       frameStyle);
}

std::unique_ptr<plDatabaseShape>
plDatabaseShape::shapeCreate(int shapeType, pf::Rect rectangle,
                             const std::shared_ptr<plAttribute>& attribute,
                             const std::shared_ptr<plElementExtra>& extra) {
    // Ovals and rectangles become plain path shapes and drop the extra; the parametric classes get
    // the rectangle and the extra in their constructors.
    switch (shapeType) {
    case ShapeOval:
        return shapeCreateWithKVBezierPath(KVBezierPath::bezierPathWithOvalInRect(rectangle),
                                           attribute);
    case ShapeRoundRect:
        return std::make_unique<plDatabaseShapeRoundRect>(rectangle, attribute, extra);
    case ShapePolygon:
        return std::make_unique<plDatabaseShapePolygon>(rectangle, attribute, extra);
    case ShapeStar:
        return std::make_unique<plDatabaseShapeStar>(rectangle, attribute, extra);
    default:
        return shapeCreateWithKVBezierPath(KVBezierPath::bezierPathWithRect(rectangle), attribute);
    }
}

// --- Outline. ---

void plDatabaseShape::storeShapePath(KVBezierPath path) {
    // The assignment runs inside changeValueForKey so that observers of "shapePath" learn of it;
    // code that replaces the outline of a live shape should come through here.
    changeValueForKey(u"shapePath", [&] { _shapePath = std::move(path); });
}

void plDatabaseShape::setShapePath(const KVBezierPath& path) {
    storeShapePath(path);
}

void plDatabaseShape::setSize(pf::Size size) {
    storeValue(u"shapeSize", _shapeSize, size);
}

void plDatabaseShape::setBezierPath(const KVBezierPath& path) {
    KVBezierPath normalised = path;
    const pf::Rect b = normalisingBounds(normalised);
    const pf::AffineTransform toOrigin = pf::AffineTransform::translation(-b.origin.x, -b.origin.y);
    // The contents take the same shift as the path, so a fill image or text keeps its place
    // against the outline.
    setContentsTransformation(pf::concatenated(contentsTransformation(), toOrigin));
    normalised.transformUsingAffineTransform(toOrigin);
    storeShapePath(std::move(normalised));
    setSize(b.size);
    // The translation goes in front of the existing transformation because it is in local units.
    // For bounds starting at x = 5 under a scale of 2, the old 5 mapped to 10; the new 0 goes to 5
    // and then to 10. Appended behind the scale, it would end at 5.
    setTransformation(pf::concatenated(pf::AffineTransform::translation(b.origin.x, b.origin.y),
                                       transformation()));
    setPathAttribute();
    invalidateCaches();
}

// --- Geometry edits. ---

void plDatabaseShape::shapeApplyTransformation(const pf::AffineTransform& transformation) {
    // Only the edit itself is added here; setBezierPath appends the normalising shift afterwards.
    // The contents thus get the same two steps as the path, in the same order.
    setContentsTransformation(pf::concatenated(contentsTransformation(), transformation));
    invalidateCaches();
    KVBezierPath transformed = _shapePath;
    transformed.transformUsingAffineTransform(transformation);
    setBezierPath(transformed);
}

namespace {

// The mirror within the local box (0, 0, size): about its horizontal middle line, or its
// vertical one.
pf::AffineTransform boxMirror(pf::Size size, bool vertically) {
    // Scaling by -1 throws the box to the other side of the axis, and the translation brings it
    // back: at height 10, y = 3 becomes -3 and then 7. A second mirror returns it to 3.
    pf::AffineTransform mirror =
        pf::AffineTransform::scaling(vertically ? 1.0 : -1.0, vertically ? -1.0 : 1.0);
    mirror.append(vertically ? pf::AffineTransform::translation(0.0, size.height)
                             : pf::AffineTransform::translation(size.width, 0.0));
    return mirror;
}

} // namespace

// The mirror acts in the local box: mirroring across the document-space bounds would move a
// rotated or scaled shape, and flipping it twice would not bring it back.
void plDatabaseShape::flipInLocalBox(bool vertically) {
    const pf::AffineTransform mirror = boxMirror(_shapeSize, vertically);
    // Only image fills are mirrored; fill text keeps its reading direction.
    if (pw::styleFillImage(*attribute()))
        setContentsTransformation(pf::concatenated(contentsTransformation(), mirror));
    invalidateCaches();
    KVBezierPath flipped = _shapePath;
    flipped.transformUsingAffineTransform(mirror);
    setBezierPath(flipped);
}

void plDatabaseShape::flipVertically() {
    flipInLocalBox(true);
}

void plDatabaseShape::flipHorizontally() {
    flipInLocalBox(false);
}

void plDatabaseShape::rotateAroundPoint(pf::Point point, double radians) {
    // A singular transformation has no local point matching the pivot, so the shape is left
    // unchanged.
    const std::optional<pf::AffineTransform> inverse = inverseTransformation();
    if (!inverse)
        return;
    // The rotation is folded into the path, so the pivot is needed in local coordinates: under a
    // translation by (10, 20), the document point (15, 20) is the local pivot (5, 0). Moving it to
    // the origin, rotating and moving back leaves it fixed.
    const pf::Point pivot = inverse->transformPoint(point);
    pf::AffineTransform rotation = pf::AffineTransform::translation(-pivot.x, -pivot.y);
    rotation.append(pf::AffineTransform::rotationByRadians(float(radians)));
    rotation.append(pf::AffineTransform::translation(pivot.x, pivot.y));
    shapeApplyTransformation(rotation);
}

void plDatabaseShape::setBounds(pf::Rect rect) {
    // Flat shapes are legitimate: a horizontal line has height 0, and dividing by it would fill
    // the path with infinities or NaN. Such an axis keeps factor 1 and its old size. Otherwise, a
    // width going from 50 to 100 gives sx = 2. The factors must be taken before setSize replaces
    // the old size.
    const bool scalesX = _shapeSize.width >= 0.001f;
    const bool scalesY = _shapeSize.height >= 0.001f;
    const float sx = scalesX ? rect.size.width / _shapeSize.width : 1.0f;
    const float sy = scalesY ? rect.size.height / _shapeSize.height : 1.0f;
    setTransformation(pf::AffineTransform::translation(rect.origin.x, rect.origin.y));
    KVBezierPath scaled = _shapePath;
    scaled.transformUsingAffineTransform(pf::AffineTransform::scaling(sx, sy));
    storeShapePath(std::move(scaled));
    // The scaled size is the rectangle's own wherever a factor applies, so the bounds come out
    // exactly as asked.
    setSize(pf::Size(scalesX ? rect.size.width : _shapeSize.width,
                     scalesY ? rect.size.height : _shapeSize.height));
    invalidateCaches();
    // Runs after the new size is stored, so that outlines built from the size see it; the arrow
    // heads follow from the result.
    computeElement();
    setPathAttribute();
}

float plDatabaseShape::elementAngle() const {
    const pf::AffineTransform t = transformation();
    const EUPoint2d o(t.tX, t.tY);
    // The images of the two unit points, seen from the mapped origin, are the directions of the
    // element's axes. If either falls on the origin there is no direction, and the angle is 0.
    const pf::PointD ex = t.transformPoint(pf::PointD(1.0, 0.0));
    const pf::PointD ey = t.transformPoint(pf::PointD(0.0, 1.0));
    EUVector2d u, v;
    if (u.setDirection(o, EUPoint2d(ex.x, ex.y)) != kEUSuccess ||
        v.setDirection(o, EUPoint2d(ey.x, ey.y)) != kEUSuccess)
        return 0.0f;
    // A negative cross product means the transformation mirrors. Reversing u treats every mirror
    // as a horizontal one: scaling by (-1, 1) gives u = (-1, 0), reversed to (1, 0), hence angle
    // 0, while scaling by (1, -1) reads as half a turn.
    if (EUVector2d::cross(u, v) < 0.0)
        u.scale(-1.0);
    return float(EUVector2d::angle(EUVector2d(1.0, 0.0), u, kEUAngleCounterClockwise));
}

void plDatabaseShape::setTransformationFromDictionary(const TransformationDictionary& dictionary) {
    // An absent entry leaves its value alone. transformationDictionary fills both, so passing its
    // result back restores placement and box together.
    if (dictionary.transformation)
        setTransformation(*dictionary.transformation);
    if (dictionary.shapeSize)
        setSize(*dictionary.shapeSize);
    computeElement();
    setPathAttribute();
}

plDatabaseElement::TransformationDictionary plDatabaseShape::transformationDictionary() const {
    return {transformation(), _shapeSize};
}

// --- Queries. ---

pf::Rect plDatabaseShape::bounds() const {
    return transformedBoxBounds(_shapeSize);
}

bool plDatabaseShape::pick(pf::Point point, float withinGravityField) const {
    const std::optional<pf::AffineTransform> inverse = inverseTransformation();
    if (!inverse)
        return false;
    const pf::Point local = inverse->transformPoint(point);
    const plAttribute& style = *attribute();
    // Neither the fill nor the outline reaches beyond the outline's bounds grown by the gravity,
    // so most shapes of a large drawing are passed over without testing their pieces.
    const pf::Rect reach =
        pf::insetRect(_shapePath.bounds(), -withinGravityField, -withinGravityField);
    // The limits are inclusive: for an outline from 0 to 100 and a gravity of 4, a local x of 104
    // is still tested and 105 is not.
    const bool mayReach = local.x >= pf::minX(reach) && local.x <= pf::maxX(reach) &&
                          local.y >= pf::minY(reach) && local.y <= pf::maxY(reach);
    const bool filled =
        pw::styleFillMode(style) != pw::StyleCode::FillNone || pw::styleHasFillText(style);
    if (mayReach && filled && _shapePath.containsPoint(local))
        return true;
    // Tested whatever mayReach says, because text set along the path can stand outside the
    // outline's grown bounds.
    if (pw::styleTextOnPath(style) && pw::styleTextOnPath(style)->onPathAtPoint(local))
        return true;
    return mayReach && _shapePath.pick(local, withinGravityField);
}

// Asks only about the area, whatever the fill: an unfilled shape contains its inner points here,
// though pick would miss them away from the outline. Mask groups rely on this for their mask.
bool plDatabaseShape::containsPoint(pf::Point point) const {
    const std::optional<pf::AffineTransform> inverse = inverseTransformation();
    return inverse && _shapePath.containsPoint(inverse->transformPoint(point));
}

// --- Derived data and caches. ---

void plDatabaseShape::setPathAttribute() {
    const plAttribute& style = *attribute();
    // With both arrow styles 0, strokedPath answers _shapePath itself, so later outline changes
    // show without a copy. Arrow data from an earlier style is dropped so that no old heads are
    // drawn.
    _strokeIsShapePath = pw::styleArrows(style).start == 0 && pw::styleArrows(style).end == 0;
    if (_strokeIsShapePath) {
        _strokeArrowPath1.reset();
        _strokeArrowPath2.reset();
        _strokeTrimmedArrowPath.reset();
        _arrowFill1 = _arrowFill2 = false;
        invalidateCaches();
        return;
    }
    // The generator is given styles, sizes and stroke width before computePath, and its results
    // are read only afterwards. It works from the outline as it is now, so any later change of
    // path, arrow style or stroke width needs another call.
    kvArrowGenerator arrows = kvArrowGenerator::arrowGeneratorWithPath(_shapePath);
    arrows.setArrowStyleStart(pw::styleArrows(style).start, pw::styleArrows(style).end);
    arrows.setStartSize(pw::styleArrows(style).startSize, pw::styleArrows(style).endSize);
    arrows.setStrokeWidth(pw::styleStroke(style).width);
    arrows.computePath();
    _strokeArrowPath1 = arrows.startArrowPath();
    // A style with a head at one end only can leave the other path empty, and the flag is then
    // false.
    _arrowFill1 = _strokeArrowPath1 && _strokeArrowPath1->isClosed();
    _strokeArrowPath2 = arrows.endArrowPath();
    _arrowFill2 = _strokeArrowPath2 && _strokeArrowPath2->isClosed();
    _strokeTrimmedArrowPath = arrows.strokePath();
    invalidateCaches();
}

void plDatabaseShape::invalidateCaches() {
    // The flag lives in the style, not in the shape; rebuildImageCache sets it valid again.
    pw::setStyleValidImageCache(*attribute(), false);
}

void plDatabaseShape::setTextSystem(pw::FillTextSystem& textSystem) const {
    // Size and path are both in the shape's own coordinates; the contents transformation is not
    // applied here, unlike in placeFillText.
    textSystem.setContainerSize(_shapeSize);
    textSystem.setBezierPath(_shapePath.nsbezierPath());
}
