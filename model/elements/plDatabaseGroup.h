// plDatabaseGroup: an element made of an ordered list of member elements, treated as one object.
#pragma once

#include "model/elements/plDatabaseElement.h"

#include <memory>
#include <vector>

// The group answers the element operations by passing them to its members: drawing, bounds, hit
// tests, snapping, style and geometry edits. Index order is drawing order (the last member is on
// top). Members are owned by the group and never shared with another group.
//
// The group's own transformation stays the identity: a transformation set on or concatenated to
// the group goes to its members, so nothing the caller draws with the group's transformation
// ever applies twice. Geometry edits that are not pure moves (resizing, flips) fold the whole
// document mapping into each member's outline through the member's own transformation, so a
// rotated or scaled member keeps its shape.
//
// Rounded rectangles, polygons and stars become plain shapes when they join a group.
//
// Keys: "groupElements". Archive: "groupElements", the member array, and "attribute", the
// group's own style (a group archived without one takes its first member's). Reading refuses a
// member that is not an element and a member listed twice.
class plDatabaseGroup : public pw::Model<plDatabaseGroup, plDatabaseElement> {
public:
    static constexpr const char* ClassName = "plDatabaseGroup";
    static const pw::PropertyTable& properties();
    using Members = std::vector<std::shared_ptr<plDatabaseElement>>;

    plDatabaseGroup();
    explicit plDatabaseGroup(pf::KeyedUnarchiver& coder);
    ~plDatabaseGroup() override;

    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    // A group of the same class holding copies of every member.
    std::unique_ptr<kvObject> copyObject() const override;

    // Makers: none for an empty list; else a new group of the elements given (parametric shapes
    // made plain), which the caller owns.
    static std::unique_ptr<plDatabaseGroup> groupCreateFromElements(const Members& elements);
    static std::unique_ptr<plDatabaseGroup> compoundCreateFromElements(const Members& elements);
    // The caller puts the mask last.
    static std::unique_ptr<plDatabaseGroup> maskCreateFromElements(const Members& elements);

    const Members& elementsInGroup() const& { return _groupElements; }
    const Members& elementsInGroup() && = delete;
    // Stores the elements (rounded rectangles, polygons and stars as plain shapes); a null
    // member is dropped.
    void setElementsInGroup(const Members& elements);

    // --- Style and chain: the group's own style, first a copy of its first member's; changes
    // go to every member as well, but for the layer, which is the group's alone. ---
    const std::shared_ptr<plAttribute>& attribute() const& override;
    void setAttribute(const std::shared_ptr<plAttribute>& attribute) override;
    void setAttributeValue(const pw::Value& value, QStringView keyPath) override;
    void setFilterGenerator(const std::shared_ptr<kvFilterGenerator>& chain) override;

    // --- Geometry. ---
    void setTransformation(const pf::AffineTransform& transformation) override;
    void concatenateTransformation(const pf::AffineTransform& transformation) override;
    // Maps every member by `transformation` (document coordinates), folded into its outline.
    void applyTransformation(const pf::AffineTransform& transformation);
    void flipVertically() override;
    void flipHorizontally() override;
    // Fits the members proportionally into the rectangle; an axis of zero size keeps scale 1.
    void setBounds(pf::Rect rect) override;
    void rotateAroundPoint(pf::Point point, double radians) override;
    // The union of the members' bounds; a zero width or height counts as 0.001.
    pf::Rect bounds() const override;
    pf::Size size() const override { return bounds().size; }
    bool pick(pf::Point point, float withinGravityField) const override;
    bool containsPoint(pf::Point point) const override;
    bool inside(pf::Rect rect) const override;
    pw::ContourArray contoursFromShape() const override;

    // --- Snapping: the first member that answers. ---
    int findBoundAlignment(pf::Point point, pf::Point& convertedPoint, pf::Point& foundPoint,
                           float withinGravityField) const override;
    bool insersectWithLine(const EULine2d& line, pf::Point near, pf::Point& intersectionPoint,
                           float withinGravityField) const override;
    int findBorderOrEdgePointInSelection(pf::Point point, pf::Point& convertedPoint,
                                         float withinGravityField) const override;

    // --- Derived data. ---
    void computeElement() override;
    void setPathAttribute() override;

    // --- Drawing. ---
    void drawRect(pf::Rect rect, pf::GraphicsContext& context, bool drawingToScreen,
                  const std::shared_ptr<KVColorProfile>& colorProfile, float resolution) override;
    void drawHiglightPoints(const pf::Color& color, float viewScale) const override;
    // The members' marks, each in the group's coordinates.
    void drawOverflowMarks(float viewScale) const override;
    // The group's own, united with its members' (their strokes and shadows reach past the
    // group's bounds).
    pf::Rect inkBounds() const override;
    // True when every member answers true.
    bool prepareConcurrentDrawing(const std::shared_ptr<KVColorProfile>& colorProfile,
                                  float resolution) override;

    // The per-member drawing step the database uses too: the member's transformation and blend
    // mode in a saved state.
    static void drawMember(plDatabaseElement& member, pf::Rect rect, pf::GraphicsContext& context,
                           bool drawingToScreen,
                           const std::shared_ptr<KVColorProfile>& colorProfile, float resolution);

protected:
    // The frame and the eight handles of the bounds.
    void drawGroupHandles(const pf::Color& color, float viewScale) const;

private:
    void takeStyleOfFirstMember();
    void setOwnStyle(const std::shared_ptr<plAttribute>& style);

    Members _groupElements;
    std::shared_ptr<plAttribute> _ownStyle; // null only while the group has no member
};
