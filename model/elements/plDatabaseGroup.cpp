// The group element: members, keys and archive, style forwarding, geometry and hit tests.
#include "model/elements/DeletedSlot.h"
#include "model/elements/plDatabaseGroup.h"

#include "model/style/plAttribute.h"
#include "model/elements/plDatabaseCompoundGroup.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseMaskGroup.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <set>
#include <typeinfo>

namespace {

// Rounded rectangles, polygons and stars join a group as plain shapes of their outline.
std::shared_ptr<plDatabaseElement> asMember(const std::shared_ptr<plDatabaseElement>& element) {
    // The comparison is by exact class, so an object of a class derived from one of these three
    // passes through unchanged. The element must not be null; setElementsInGroup filters nulls
    // before calling.
    const std::type_info& kind = typeid(*element);
    if (kind == typeid(plDatabaseShapeRoundRect) || kind == typeid(plDatabaseShapePolygon) ||
        kind == typeid(plDatabaseShapeStar))
        return static_cast<const plDatabaseShape&>(*element).plainShapeCopy();
    return element;
}

// Gives null only for an empty list. A list holding nothing but nulls still yields a group, one
// without members. The style is left to the caller, which takes it once the members are in.
template <class G>
std::unique_ptr<plDatabaseGroup> made(const plDatabaseGroup::Members& elements) {
    if (elements.empty())
        return nullptr;
    auto group = std::make_unique<G>();
    group->setElementsInGroup(elements);
    return group;
}

} // namespace

const pw::PropertyTable& plDatabaseGroup::properties() {
    using G = plDatabaseGroup;
    // Built once, on the first call. The getter is a lambda because elementsInGroup is overloaded,
    // with its rvalue form deleted; it hands out a copy of the list, not a reference into the
    // group.
    static const pw::PropertyTable table{
        pw::property<G>(
            "groupElements", [](const G& g) { return g.elementsInGroup(); },
            &G::setElementsInGroup),
    };
    return table;
}

plDatabaseGroup::plDatabaseGroup() = default;

// The element's own keys but its style are not read: a group's look is its members'.
plDatabaseGroup::plDatabaseGroup(pf::KeyedUnarchiver& coder) {
    Members members = coder.decodeArrayOfClass<plDatabaseElement>("groupElements");
    std::set<const plDatabaseElement*> seen;
    // These checks must come before setElementsInGroup, which drops nulls silently and turns a
    // parametric shape listed twice into two separate plain shapes, hiding the duplicate. A member
    // held twice would receive each edit twice: a move by 10 would shift it by 20.
    for (const auto& member : members) {
        if (!member)
            coder.failWithError("groupElements", "a null member");
        if (!seen.insert(member.get()).second)
            coder.failWithError("groupElements", "a member listed twice");
    }
    // Members go in before the style, because the fallback below reads the first of them.
    setElementsInGroup(members);
    // Groups archived before they had a style of their own take their first member's.
    if (const auto own = coder.decodeObjectOfClass<plAttribute>("attribute"))
        setOwnStyle(own);
    else
        takeStyleOfFirstMember();
}

plDatabaseGroup::~plDatabaseGroup() = default;

void plDatabaseGroup::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeArray(_groupElements, "groupElements");
    // Writes what attribute() answers, so a group without a style of its own stores the base
    // element's.
    coder.encodeObject(attribute(), "attribute");
}

// Copies deeply: each member is copied through its own copyObject, so nested groups copy their
// members in turn, and setOwnStyle copies the style. The casts rely on newInstance giving a group
// and on each member's copy being an element.
std::unique_ptr<kvObject> plDatabaseGroup::copyObject() const {
    std::unique_ptr<kvObject> copy = newInstance();
    Members members;
    members.reserve(_groupElements.size());
    for (const auto& member : _groupElements)
        members.push_back(std::shared_ptr<plDatabaseElement>(
            static_cast<plDatabaseElement*>(member->copyObject().release())));
    auto& group = static_cast<plDatabaseGroup&>(*copy);
    group.setElementsInGroup(members);
    group.setOwnStyle(attribute());
    return copy;
}

// The group takes the given elements themselves, not copies, except for parametric shapes, which
// asMember replaces. The style is taken last because it comes from the stored members.
std::unique_ptr<plDatabaseGroup> plDatabaseGroup::groupCreateFromElements(const Members& elements) {
    std::unique_ptr<plDatabaseGroup> group = made<plDatabaseGroup>(elements);
    if (group)
        group->takeStyleOfFirstMember();
    return group;
}

std::unique_ptr<plDatabaseGroup>
plDatabaseGroup::compoundCreateFromElements(const Members& elements) {
    std::unique_ptr<plDatabaseGroup> group = made<plDatabaseCompoundGroup>(elements);
    if (group)
        group->takeStyleOfFirstMember();
    return group;
}

std::unique_ptr<plDatabaseGroup> plDatabaseGroup::maskCreateFromElements(const Members& elements) {
    std::unique_ptr<plDatabaseGroup> group = made<plDatabaseMaskGroup>(elements);
    if (group)
        group->takeStyleOfFirstMember();
    return group;
}

// Builds the new list aside before storing it, so passing the group's own list is fine. The
// group's style is not touched; a caller that wants the first member's must call
// takeStyleOfFirstMember afterwards.
void plDatabaseGroup::setElementsInGroup(const Members& elements) {
    Members members;
    members.reserve(elements.size());
    for (const auto& element : elements)
        if (element)
            members.push_back(asMember(element));
    storeValue(u"groupElements", _groupElements, std::move(members));
}

// --- Style and chain. ---

void plDatabaseGroup::takeStyleOfFirstMember() {
    if (!_groupElements.empty())
        setOwnStyle(_groupElements.front()->attribute());
}

// The copy keeps the group's style apart from the member's or caller's object. If it were shared
// with the first member, setting the group's layer would change that member's layer too. The copy
// is made before the old style is let go, so passing the group's current style works. Null clears
// the style.
void plDatabaseGroup::setOwnStyle(const std::shared_ptr<plAttribute>& style) {
    _ownStyle = style ? std::shared_ptr<plAttribute>(style->copy()) : nullptr;
}

const std::shared_ptr<plAttribute>& plDatabaseGroup::attribute() const& {
    // Both branches name a stored pointer, so the returned reference never points at a temporary.
    return _ownStyle ? _ownStyle : plDatabaseElement::attribute();
}

// Replaces the whole style of each member, so differences between members are lost, layer
// included; setAttributeValue is the way to change one value and keep the rest.
void plDatabaseGroup::setAttribute(const std::shared_ptr<plAttribute>& attribute) {
    for (const auto& member : _groupElements)
        member->setAttribute(attribute);
    setOwnStyle(attribute);
}

// Each member, nested ones included, changes its own style: members of mixed styles keep
// everything but the one value. The group's own style follows, so that it goes on showing what
// was set; its layer alone is the group's, and the members keep theirs.
void plDatabaseGroup::setAttributeValue(const pw::Value& value, QStringView keyPath) {
    if (keyPath != u"layer")
        for (const auto& member : _groupElements)
            member->setAttributeValue(value, keyPath);
    // Without an own style the value goes to the members alone; the base element's style is left
    // as it is.
    if (_ownStyle)
        _ownStyle->setValueForKey(keyPath, value);
}

void plDatabaseGroup::setFilterGenerator(const std::shared_ptr<kvFilterGenerator>& chain) {
    for (const auto& member : _groupElements)
        member->setFilterGenerator(chain);
    plDatabaseElement::setFilterGenerator(chain);
}

// --- Geometry. ---

// The own transformation stays the identity, so setting one means mapping the members by it.
void plDatabaseGroup::setTransformation(const pf::AffineTransform& transformation) {
    // Because nothing is stored here, calls add up: setting a translation by 10 twice moves the
    // members by 20.
    concatenateTransformation(transformation);
}

void plDatabaseGroup::concatenateTransformation(const pf::AffineTransform& transformation) {
    if (transformation.isIdentity())
        return;
    for (const auto& member : _groupElements)
        member->concatenateTransformation(transformation);
}

// A shape's document mapping is its transformation E; mapping the document by M while E stays
// means folding E·M·E⁻¹ into its outline. Without an inverse the member takes M on E.
void plDatabaseGroup::applyTransformation(const pf::AffineTransform& transformation) {
    for (const auto& member : _groupElements) {
        // Nested groups are handled first and recurse, because their own transformation stays the
        // identity and the outlines to fold into belong to their members.
        if (auto* group = dynamic_cast<plDatabaseGroup*>(member.get())) {
            group->applyTransformation(transformation);
            continue;
        }
        auto* shape = dynamic_cast<plDatabaseShape*>(member.get());
        const std::optional<pf::AffineTransform> inverse = member->inverseTransformation();
        if (!shape || !inverse) {
            member->concatenateTransformation(transformation);
            continue;
        }
        // Each append acts after what is already there. With E scaling by 2 and M moving by 10,
        // outline x 3 goes to 6, then 16, then back to 8; drawn through the unchanged E it lands
        // at 16, which is where M puts the old 6.
        pf::AffineTransform folded = shape->transformation();
        folded.append(transformation);
        folded.append(*inverse);
        shape->shapeApplyTransformation(folded);
    }
}

namespace {

// Moves the box's centre to the origin, flips one axis and moves back, so the box maps onto
// itself. Flipping horizontally in a box from x 10 with width 20, the centre is 20 and x 12 goes
// to -8, 8 and then 28.
pf::AffineTransform mirrorAbout(pf::Rect b, bool vertically) {
    const double cx = double(b.origin.x) + double(b.size.width) / 2.0;
    const double cy = double(b.origin.y) + double(b.size.height) / 2.0;
    pf::AffineTransform mirror = pf::AffineTransform::translation(-cx, -cy);
    mirror.append(pf::AffineTransform::scaling(vertically ? 1.0 : -1.0, vertically ? -1.0 : 1.0));
    mirror.append(pf::AffineTransform::translation(cx, cy));
    return mirror;
}

} // namespace

void plDatabaseGroup::flipVertically() {
    // The bounds are read once, before any member changes, so all members mirror about the group's
    // centre and trade places instead of flipping each on the spot.
    applyTransformation(mirrorAbout(bounds(), true));
}

void plDatabaseGroup::flipHorizontally() {
    applyTransformation(mirrorAbout(bounds(), false));
}

void plDatabaseGroup::setBounds(pf::Rect rect) {
    const pf::Rect old = bounds();
    // The test avoids a division by zero, as for a group without members, whose bounds are
    // ZeroRect. Going from x 10, width 20 to x 100, width 40 gives sx 2, and a point at 15 goes to
    // 5, 10 and then 110.
    const double sx = old.size.width != 0.0f ? double(rect.size.width) / old.size.width : 1.0;
    const double sy = old.size.height != 0.0f ? double(rect.size.height) / old.size.height : 1.0;
    pf::AffineTransform fit = pf::AffineTransform::translation(-old.origin.x, -old.origin.y);
    fit.append(pf::AffineTransform::scaling(sx, sy));
    fit.append(pf::AffineTransform::translation(rect.origin.x, rect.origin.y));
    applyTransformation(fit);
}

void plDatabaseGroup::rotateAroundPoint(pf::Point point, double radians) {
    // All members turn about the same given point, not their own centres, which keeps their
    // arrangement.
    for (const auto& member : _groupElements)
        member->rotateAroundPoint(point, radians);
}

pf::Rect plDatabaseGroup::bounds() const {
    // Starts empty rather than at ZeroRect, so that no rectangle at the origin takes part in the
    // union. ZeroRect is the answer only when no member counts.
    std::optional<pf::Rect> united;
    for (const auto& member : _groupElements) {
        // Such a slot adds nothing to the bounds, though edits such as concatenateTransformation
        // are still passed to it.
        if (pw::isDeletedSlot(*member))
            continue;
        pf::Rect b = member->bounds();
        if (b.size.width == 0.0f)
            b.size.width = 0.001f;
        if (b.size.height == 0.0f)
            b.size.height = 0.001f;
        united = united ? pf::unionRect(*united, b) : b;
    }
    return united.value_or(pf::ZeroRect);
}

bool plDatabaseGroup::pick(pf::Point point, float withinGravityField) const {
    for (const auto& member : _groupElements)
        if (member->pick(point, withinGravityField))
            return true;
    return false;
}

bool plDatabaseGroup::containsPoint(pf::Point point) const {
    for (const auto& member : _groupElements)
        if (member->containsPoint(point))
            return true;
    return false;
}

bool plDatabaseGroup::inside(pf::Rect rect) const {
    // One member inside the rectangle is enough; the group need not lie in it as a whole.
    for (const auto& member : _groupElements)
        if (member->inside(rect))
            return true;
    return false;
}

pw::ContourArray plDatabaseGroup::contoursFromShape() const {
    pw::ContourArray contours;
    for (const auto& member : _groupElements) {
        pw::ContourArray own = member->contoursFromShape();
        // Contours are moved out of the member's returned array, a local value, and stay in member
        // order.
        contours.insert(contours.end(), std::make_move_iterator(own.begin()),
                        std::make_move_iterator(own.end()));
    }
    return contours;
}

// --- Snapping. ---

int plDatabaseGroup::findBoundAlignment(pf::Point point, pf::Point& convertedPoint,
                                        pf::Point& foundPoint, float withinGravityField) const {
    // Zero from a member means no answer, and the search goes on. Members are asked from the
    // bottom up, so the lowest one that answers wins, even if a later one is closer.
    for (const auto& member : _groupElements)
        if (int found = member->findBoundAlignment(point, convertedPoint, foundPoint,
                                                   withinGravityField))
            return found;
    return AlignNone;
}

bool plDatabaseGroup::insersectWithLine(const EULine2d& line, pf::Point near,
                                        pf::Point& intersectionPoint,
                                        float withinGravityField) const {
    for (const auto& member : _groupElements)
        if (member->insersectWithLine(line, near, intersectionPoint, withinGravityField))
            return true;
    return false;
}

int plDatabaseGroup::findBorderOrEdgePointInSelection(pf::Point point, pf::Point& convertedPoint,
                                                      float withinGravityField) const {
    // Follows the same rule as findBoundAlignment: the first non-zero answer ends the search, and
    // its value is returned unchanged.
    for (const auto& member : _groupElements)
        if (int found =
                member->findBorderOrEdgePointInSelection(point, convertedPoint, withinGravityField))
            return found;
    return BorderNone;
}

// --- Derived data. ---

void plDatabaseGroup::computeElement() {
    // The group computes nothing for itself here; nested groups pass the call on to their own
    // members.
    for (const auto& member : _groupElements)
        member->computeElement();
}

void plDatabaseGroup::setPathAttribute() {
    for (const auto& member : _groupElements)
        member->setPathAttribute();
}
