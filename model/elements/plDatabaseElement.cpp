// The element base: owned values and their keys, transformations, the neutral protocol defaults
// and the archive.
#include "model/elements/plDatabaseElement.h"

#include "model/core/ArchivedTransform.h"
#include "model/images/kvFilterGenerator.h"
#include "model/style/plAttribute.h"
#include "model/elements/plElementExtra.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

namespace {

// One flag for the whole process, not one per element or drawing.
bool s_renderingInPDF = false;

// Copying keeps the caller's object apart from the element's, and the default for null keeps the
// owned pointers non-null.
template <class T> std::shared_ptr<T> copyOrNew(const std::shared_ptr<T>& object) {
    return object ? std::shared_ptr<T>(object->copy()) : std::make_shared<T>();
}

// Stands a default in for a null answer, so that the members can be used without a null check from
// construction on.
template <class T>
std::shared_ptr<T> decodedOrNew(pf::KeyedUnarchiver& coder, std::string_view key) {
    std::shared_ptr<T> object = coder.decodeObjectOfClass<T>(key);
    return object ? object : std::make_shared<T>();
}

} // namespace

const pw::PropertyTable& plDatabaseElement::properties() {
    using E = plDatabaseElement;
    // Built once, at the first call. The style, extra and chain need lambdas because their getters
    // are overloaded on the reference qualifier, with the temporary's overload deleted, so a plain
    // member pointer would be ambiguous.
    static const pw::PropertyTable table{
        pw::property<E>(
            "elementExtra", [](const E& e) { return e.elementExtra(); }, &E::setElementExtra),
        pw::property<E>(
            "attribute", [](const E& e) { return e.attribute(); }, &E::setAttribute),
        pw::property<E>("transform", &E::transformation, &E::setTransformation),
        pw::property<E>("contentsTransformation", &E::contentsTransformation,
                        &E::setContentsTransformation),
        pw::property<E>(
            "filterGenerator", [](const E& e) { return e.filterGenerator(); },
            &E::setFilterGenerator),
    };
    return table;
}

plDatabaseElement::plDatabaseElement()
    : _attribute(std::make_shared<plAttribute>()),
      _elementExtra(std::make_shared<plElementExtra>()),
      _filterGenerator(kvFilterGenerator::filterGenerator()) {}

// Missing values get new default objects, made only when missing: decoding a large drawing makes
// no style it throws away.
plDatabaseElement::plDatabaseElement(pf::KeyedUnarchiver& coder)
    : _attribute(decodedOrNew<plAttribute>(coder, "attribute")),
      _elementExtra(decodedOrNew<plElementExtra>(coder, "elementExtra")),
      _transform(ArchivedTransform::decode(coder, "transformation", pf::AffineTransform())),
      _contentsTransform(
          ArchivedTransform::decode(coder, "contentsTransformation", pf::AffineTransform())),
      _filterGenerator(decodedOrNew<kvFilterGenerator>(coder, "filterGenerator")) {}

plDatabaseElement::~plDatabaseElement() = default;

// These keys must match those the decoding constructor reads. The element transformation is
// archived as "transformation" although its property key is "transform"; using one for the other
// would lose it when reading.
void plDatabaseElement::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeObject(_elementExtra, "elementExtra");
    coder.encodeObject(_attribute, "attribute");
    ArchivedTransform::encode(coder, _transform, "transformation");
    ArchivedTransform::encode(coder, _contentsTransform, "contentsTransformation");
    coder.encodeObject(_filterGenerator, "filterGenerator");
}

// --- Style, parameters and effect chain. ---

void plDatabaseElement::setAttribute(const std::shared_ptr<plAttribute>& attribute) {
    // The new style is stored first, so that the hook after it computes from the new values.
    storeValue(u"attribute", _attribute, copyOrNew(attribute));
    setPathAttribute();
}

void plDatabaseElement::setElementExtra(const std::shared_ptr<plElementExtra>& extra) {
    storeValue(u"elementExtra", _elementExtra, copyOrNew(extra));
    // The order matters: the outline is rebuilt from the new extra before setPathAttribute derives
    // data, such as arrow heads, from that outline.
    computeElement();
    setPathAttribute();
}

void plDatabaseElement::setFilterGenerator(const std::shared_ptr<kvFilterGenerator>& chain) {
    storeValue(u"filterGenerator", _filterGenerator, copyOrNew(chain));
    // The cached images belong to the style, not to the chain, so a new chain has to mark them
    // stale there.
    _attribute->setValidImageCache(false);
}

void plDatabaseElement::setAttributeValue(const pw::Value& value, QStringView keyPath) {
    // Changes the owned style in place, without a copy and without storing under the element's
    // "attribute" key. Whoever holds the pointer from attribute() sees the change.
    _attribute->setValueForKey(keyPath, value);
    setPathAttribute();
}

// --- Transformations. ---

void plDatabaseElement::setTransformation(const pf::AffineTransform& transformation) {
    storeValue(u"transform", _transform, transformation);
}

std::optional<pf::AffineTransform> plDatabaseElement::inverseTransformation() const {
    return _transform.inverted();
}

void plDatabaseElement::concatenateTransformation(const pf::AffineTransform& transformation) {
    // Goes through the virtual setter, so an override of it and the observers of "transform" also
    // get this change. With a current scaling by 2 and a translation by (10, 0) given, the own
    // point (1, 0) goes to (2, 0) and then to (12, 0).
    setTransformation(pf::concatenated(_transform, transformation));
}

void plDatabaseElement::setContentsTransformation(const pf::AffineTransform& transformation) {
    storeValue(u"contentsTransformation", _contentsTransform, transformation);
}

void plDatabaseElement::resetContentsTransformation() {
    setContentsTransformation(pf::AffineTransform());
    // The plain setter leaves the caches valid, so the reset has to mark them stale itself.
    _attribute->setValidImageCache(false);
}

// The record's shapeSize is not used here; a class with a local box has to restore it in its
// override.
void plDatabaseElement::setTransformationFromDictionary(
    const TransformationDictionary& dictionary) {
    if (dictionary.transformation)
        setTransformation(*dictionary.transformation);
    // Runs even when the record holds no transformation, so that a parametric outline is rebuilt
    // either way.
    computeElement();
}

plDatabaseElement::TransformationDictionary plDatabaseElement::transformationDictionary() const {
    // The base has no local box to record, hence no size.
    return {_transform, std::nullopt};
}

// Uses the virtual bounds(), so the centre is that of the actual kind of element. With the zero
// rectangle of the base, the turn is about the document origin.
void plDatabaseElement::rotateAngle(double degrees) {
    const pf::Rect b = bounds();
    const double cx = b.origin.x + b.size.width / 2.0;
    const double cy = b.origin.y + b.size.height / 2.0;
    // Moves the centre to the origin, turns, and moves it back. Bounds at (10, 20) of size 40 x 60
    // have the centre (30, 50), which goes to (0, 0), stays there in the turn and returns to (30,
    // 50).
    pf::AffineTransform rotation = pf::AffineTransform::translation(-cx, -cy);
    rotation.append(pf::AffineTransform::rotationByDegrees(degrees));
    rotation.append(pf::AffineTransform::translation(cx, cy));
    concatenateTransformation(rotation);
}

// --- Neutral defaults of the element protocol. ---

pf::Rect plDatabaseElement::bounds() const {
    // An override is needed wherever rotateAngle should turn an element about its own centre.
    return pf::ZeroRect;
}

bool plDatabaseElement::pick(pf::Point, float) const {
    return false;
}

bool plDatabaseElement::containsPoint(pf::Point) const {
    return false;
}

bool plDatabaseElement::inside(pf::Rect) const {
    return false;
}

float plDatabaseElement::elementAngle() const {
    return 0.0f;
}

void plDatabaseElement::setSize(pf::Size) {}

pf::Size plDatabaseElement::size() const {
    return pf::ZeroSize;
}

void plDatabaseElement::setBounds(pf::Rect) {}

void plDatabaseElement::rotateAroundPoint(pf::Point, double) {}

void plDatabaseElement::transform(const pf::AffineTransform&) {}

std::optional<std::vector<pf::Point>> plDatabaseElement::endPoints() const {
    // No value here means that the question does not apply, which differs from an empty list of
    // points.
    return std::nullopt;
}

pw::ContourArray plDatabaseElement::contoursFromShape() const {
    return {};
}

int plDatabaseElement::findBoundAlignment(pf::Point, pf::Point&, pf::Point&, float) const {
    // This is AlignNone; both out-points stay as the caller passed them.
    return 0;
}

bool plDatabaseElement::insersectWithLine(const EULine2d&, pf::Point, pf::Point&, float) const {
    return false;
}

int plDatabaseElement::findBorderOrEdgePointInSelection(pf::Point, pf::Point&, float) const {
    // This is BorderNone, again with the out-point untouched.
    return 0;
}

bool plDatabaseElement::snapAlignPoint(pf::Point&, pf::PlatformPath&, pf::PlatformPath&, double&,
                                       double&, pf::Point&) const {
    // The distances and the last snapped point stay as they came, so a caller can carry them on to
    // the next element.
    return false;
}

bool plDatabaseElement::snapPointOnEdgeAndGenerateGeometry(pf::Point&, pf::PlatformPath&,
                                                           float) const {
    return false;
}

bool plDatabaseElement::snapPointAndGenerateGeometry(pf::Point&, pf::PlatformPath&, float) const {
    return false;
}

bool plDatabaseElement::snapPointOnEdgeAndGenerateGeometry(pf::Point&, pf::PlatformPath&) const {
    return false;
}

bool plDatabaseElement::snapPointAndGenerateGeometry(pf::Point&, pf::PlatformPath&) const {
    return false;
}

// A hook called by setElementExtra and setTransformationFromDictionary; an override must therefore
// cope with being run when nothing has changed.
void plDatabaseElement::computeElement() {}

// Called at the end of the setters of the style, a style value and the extra, so a subclass can
// refresh derived data without overriding each setter.
void plDatabaseElement::setPathAttribute() {}

void plDatabaseElement::rebuildImageCache(float) {}

void plDatabaseElement::setTextSystem(pw::FillTextSystem&) const {}

void plDatabaseElement::drawRect(pf::Rect, pf::GraphicsContext&, bool,
                                 const std::shared_ptr<KVColorProfile>&, float) {}

void plDatabaseElement::drawHiglightPoints(const pf::Color&, float) const {}

void plDatabaseElement::drawOverflowMarks(float) const {}

const KVBezierPath* plDatabaseElement::textOnPathOutline() const {
    // The pointer is not owned by the caller; null means that there is no outline for text to run
    // along.
    return nullptr;
}

void plDatabaseElement::setRenderingInPDF(bool renderingInPDF) {
    // The value stays until the next call, so whoever sets it for an export must also clear it
    // afterwards, or later drawing still reads it as set.
    s_renderingInPDF = renderingInPDF;
}

bool plDatabaseElement::renderingInPDF() {
    return s_renderingInPDF;
}
