// kvGuide: one guide of a document — an infinite line on the page that shapes are aligned to.
#pragma once

#include "geometry/EULine2d.h"

#include "platform/archives/Coding.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

#include <memory>

class QCursor;

namespace pf {
class GraphicsContext;
class KeyedUnarchiver;
} // namespace pf

// The line is in document coordinates (y down the page) with a unit direction. A deleted guide
// stays in its document's list marked invalid, so that undo can bring it back; invalid guides
// are neither drawn, picked, snapped to nor saved.
//
// Archived as four doubles, "LineOriginX", "LineOriginY", "LineVersorX" and "LineVersorY". A
// read guide is valid when its origin is finite and its direction finite and not zero; a unit
// direction is kept bit for bit, any other is divided by its length. A guide whose line cannot
// be used comes back invalid (its reader drops it) instead of lying everywhere or nowhere.
class kvGuide : public pf::Coding {
public:
    static constexpr const char* ClassName = "kvGuide";

    // Orientations.
    static constexpr int Horizontal = 0;
    static constexpr int Vertical = 1;
    static constexpr int Oblique = 2;

    // A valid vertical guide through the page origin: origin (0, 0), direction (0, 1).
    kvGuide();
    // Throws pf::ArchiveError when a value is not a number.
    explicit kvGuide(pf::KeyedUnarchiver& coder);
    // Same line, valid flag and orientation; the copy makes its own cursor when asked.
    kvGuide(const kvGuide& other);
    kvGuide& operator=(const kvGuide& other);
    ~kvGuide() override;

    // A guide through `point` whose direction is (1, 0) turned by −angle (degrees): 0 gives a
    // horizontal guide, 90 a vertical one with direction (0, −1); positive angles turn
    // counter-clockwise as seen on the y-down page.
    static std::shared_ptr<kvGuide> guideFromPoint(pf::Point point, float angle);
    // A new guide equal to this one, without a cursor.
    std::shared_ptr<kvGuide> copy() const { return std::make_shared<kvGuide>(*this); }

    std::string_view archiveClassName() const override { return ClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

    // The cursor shown over the guide: one shared horizontal and one shared vertical cursor
    // ("hcursor.png", "vcursor.png"); an oblique guide makes its own ("hvcursor.png") on first
    // use and keeps it. Hot spot (8, 9). Needs the GUI application.
    const QCursor& cursor() const;
    // Whether this guide holds a cursor of its own.
    bool hasCursor() const { return _cursor != nullptr; }

    // Horizontal when the direction lies along the x axis within the angle tolerance, vertical
    // when along the y axis, else oblique; computed in double.
    void computeOrientation();
    int orientation() const { return _orientation; }

    // Whether `point` lies within `gravity` of the infinite line (inclusive).
    bool pick(pf::Point point, float gravity) const;
    // Strokes the part of the line inside `rect` as a translucent violet hairline; nothing when
    // the line misses the rectangle. The caller switches antialiasing off.
    void drawInRect(pf::GraphicsContext& context, const pf::Rect& rect) const;

    bool isValid() const { return _valid; }
    void setValid(bool valid) { _valid = valid; }

    EULine2d line() const { return _line; }
    // Takes the line as given (the caller passes a unit direction) and recomputes the orientation.
    void setLine(const EULine2d& line);
    // Moves the origin only.
    void setPoint(pf::Point point);

private:
    EULine2d _line{{0.0, 0.0}, {0.0, 1.0}};
    bool _valid = true;
    mutable std::unique_ptr<QCursor> _cursor; // oblique guides only, made on demand
    int _orientation = Vertical;
};
