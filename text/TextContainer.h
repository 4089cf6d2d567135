// TextContainer: the rectangular region a layout manager lays text into, line after line.
#pragma once

#include "platform/graphics/Rect.h"

namespace pw {

class LayoutManager;

// Which way a line fragment is filled and where the next one goes. Layout here always sweeps
// right and moves down; the values only travel through the narrowing unchanged.
enum class LineSweepDirection { Left, Right, Down, Up };
enum class LineMovementDirection { DoesntMove, Left, Right, Down, Up };

// The plain container: a box (0, 0, size) in container coordinates, y growing down line after
// line. Each line's glyphs sit inside its fragment, `lineFragmentPadding` in from either end.
// A subclass narrows fragments to a shape. The layout manager that the container was added to
// is told whenever the geometry changes, so its layout is redone on next use.
class TextContainer {
public:
    static constexpr float DefaultLineFragmentPadding = 5.0f;

    TextContainer() = default;
    virtual ~TextContainer() = default;
    TextContainer(const TextContainer&) = delete;
    TextContainer& operator=(const TextContainer&) = delete;

    pf::Size containerSize() const { return _containerSize; }
    void setContainerSize(pf::Size size);
    float lineFragmentPadding() const { return _lineFragmentPadding; }
    void setLineFragmentPadding(float padding);

    // The fragment in which the line proposed as `proposedRect` is laid out, or the zero
    // rectangle when the line has no room (the layout ends there). The plain container answers
    // the proposal cut to its width, or the zero rectangle when the proposal reaches below its
    // bottom, lies above its top, is not finite or keeps no width. Sets `remainingRect`, when
    // given, to the zero rectangle: a line has one fragment.
    virtual pf::Rect lineFragmentRectForProposedRect(pf::Rect proposedRect,
                                                     LineSweepDirection sweepDirection,
                                                     LineMovementDirection movementDirection,
                                                     pf::Rect* remainingRect);
    // The plain container: whether the point lies in its box.
    virtual bool containsPoint(pf::Point point) const;
    // True when every fragment is the proposal cut to the box.
    virtual bool isSimpleRectangularTextContainer() const { return true; }
    // Told whenever text is taken from a layout that ended because this container answered no
    // room, whether that layout was just made or kept from before (nothing changed since).
    // The plain container keeps no record of it.
    virtual void layoutRanOutOfRoom() {}

    LayoutManager* layoutManager() const { return _layoutManager; }
    // Called by the layout manager the container is added to (nullptr when removed).
    void setLayoutManager(LayoutManager* layoutManager) { _layoutManager = layoutManager; }

protected:
    // Tells the layout manager that fragments may have changed.
    void geometryChanged();

private:
    pf::Size _containerSize;
    float _lineFragmentPadding = DefaultLineFragmentPadding;
    LayoutManager* _layoutManager = nullptr; // not owned; it owns nothing of us either
};

} // namespace pw
