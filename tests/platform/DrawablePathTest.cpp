// A drawable path draws the very pixels its platform path draws: filled under either rule,
// stroked (a hairline too), clipped, under turned and scaled transforms, and past cairo's
// range or with a coordinate that is no number, where it falls back to the platform path's
// guarded drawing.
#include "platform/graphics/DrawablePath.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using pf::DrawablePath;
using pf::GraphicsContext;
using pf::PlatformPath;
using pf::PointD;

namespace {

// Two overlapping subpaths, curves among them, so that the rules differ.
PlatformPath knot(double offset) {
    // The offset moves the starting point and one point of the curve, so knots with different
    // offsets have different outlines and a mix-up between them shows in the pixels.
    PlatformPath path;
    path.moveTo({10 + offset, 10});
    path.curveTo({70, 20}, {40 - offset, -10}, {80, 10});
    path.lineTo({30, 70});
    path.closePath();
    path.appendOval({{25, 15}, {40, 40}});
    return path;
}

using Draw = std::function<void(GraphicsContext&, const PlatformPath&, const DrawablePath&, bool)>;

// The pixels of one drawing, through the drawable path or through its platform path.
QImage drawn(const PlatformPath& path, const pf::AffineTransform& transform, const Draw& draw,
             bool drawable) {
    // Each drawing gets a new surface, because a draw function may leave a clip or a line width
    // behind that must not reach the next drawing.
    pf::BitmapSurface surface(90, 90);
    GraphicsContext& context = surface.context();
    context.concatCTM(transform);
    context.setFillColor({0.2f, 0.4f, 0.8f, 1});
    context.setStrokeColor({0.8f, 0.1f, 0.1f, 0.7f});
    // Built in both modes, so the two runs differ only in the calls that draw makes.
    const DrawablePath prepared(path);
    draw(context, path, prepared, drawable);
    context.unwind();
    // copy() makes a deep copy, so the returned pixels do not depend on the surface, which is
    // destroyed on return.
    return surface.image().qImage().copy();
}

} // namespace

TEST(DrawablePath, drawsThePixelsOfItsPlatformPath) {
    const Draw fillEvenOdd = [](GraphicsContext& c, const PlatformPath& p, const DrawablePath& d,
                                bool drawable) {
        if (drawable) {
            // The drawable path is passed straight to the context along with its rule. The other
            // branch goes through the context's current path, which beginPath() first empties.
            c.fillPath(d, pf::WindingRule::EvenOdd);
            return;
        }
        c.beginPath();
        c.addPath(p);
        c.eoFillPath();
    };
    const Draw fillNonZero = [](GraphicsContext& c, const PlatformPath& p, const DrawablePath& d,
                                bool drawable) {
        if (drawable) {
            c.fillPath(d, pf::WindingRule::NonZero);
            return;
        }
        c.beginPath();
        c.addPath(p);
        c.fillPath();
    };
    // Returns a draw function for one width. The width is captured by value because the inner
    // lambda outlives this call.
    const auto strokeOfWidth = [](double width) -> Draw {
        return [width](GraphicsContext& c, const PlatformPath& p, const DrawablePath& d,
                       bool drawable) {
            c.setLineWidth(width);
            c.setLineJoin(pf::LineJoin::Round);
            // The two calls are overloads of strokePath; the flag picks the argument type and with
            // it the code under test.
            drawable ? c.strokePath(d) : c.strokePath(p);
        };
    };
    const Draw clipThenPaint = [](GraphicsContext& c, const PlatformPath& p,
                                  const DrawablePath& d, bool drawable) {
        if (drawable) {
            c.clip(d, pf::WindingRule::EvenOdd);
        } else {
            c.beginPath();
            c.addPath(p);
            c.eoClip();
        }
        // The painted rectangle is as large as the surface, so the shape seen in the result comes
        // from the clip.
        c.fillRect({0, 0, 90, 90});
    };
    PlatformPath farOut = knot(0);
    // Cairo keeps coordinates as 24.8 fixed-point numbers, which end near 8,388,608; 1e9 is more
    // than a hundred times that.
    farOut.lineTo({1e9, 40}); // beyond cairo's fixed-point range
    PlatformPath notANumber = knot(3);
    notANumber.moveTo({20, 20});
    // A finite point follows the NaN, so the comparison also covers how drawing goes on after the
    // bad coordinate.
    notANumber.lineTo({std::numeric_limits<double>::quiet_NaN(), 50});
    notANumber.lineTo({50, 80});

    // Moving to 45, 45 and back puts the turn about the middle of the 90 by 90 surface, which
    // keeps the shape in view. The unequal scales, 0.7 and 1.3, also make a stroke's thickness
    // depend on its direction.
    pf::AffineTransform turned = pf::AffineTransform::translation(45, 45);
    turned.rotateByRadians(0.4);
    turned.scale(0.7, 1.3);
    turned.translate(-45, -45);
    struct Case {
        const char* name;
        PlatformPath path;
        pf::AffineTransform transform;
        Draw draw;
    };
    // An empty transform is the identity. The empty path is here because both ways must cope with
    // having nothing to stroke.
    const Case cases[] = {
        {"even-odd fill", knot(0), {}, fillEvenOdd},
        {"non-zero fill, turned", knot(5), turned, fillNonZero},
        {"stroke, turned", knot(2), turned, strokeOfWidth(3.5)},
        {"hairline, turned", knot(2), turned, strokeOfWidth(0)},
        {"clip", knot(1), turned, clipThenPaint},
        {"beyond cairo's range", farOut, {}, fillNonZero},
        {"stroke beyond cairo's range", farOut, {}, strokeOfWidth(2)},
        {"a coordinate that is no number", notANumber, {}, fillEvenOdd},
        {"empty", PlatformPath(), turned, strokeOfWidth(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The platform path's drawing is the reference, and the images must be equal pixel for
        // pixel, with no tolerance.
        const QImage reference = drawn(c.path, c.transform, c.draw, false);
        EXPECT_EQ(drawn(c.path, c.transform, c.draw, true), reference);
    }
}

namespace {

// Fills or strokes one of two paths through its drawable path, or through its platform path.
class TwoPaths {
public:
    // Both drawable paths are prepared once and kept, so a fill and a later stroke of the same
    // index use the same DrawablePath object. Preparing a new one for each call would miss
    // anything the object carries from the fill to the stroke.
    TwoPaths(GraphicsContext& context, bool drawable)
        : _context(context), _drawable(drawable), _paths{knot(0), knot(9)},
          _prepared{std::make_unique<DrawablePath>(_paths[0]),
                    std::make_unique<DrawablePath>(_paths[1])} {}
    void fill(int which) {
        if (_drawable) {
            _context.fillPath(*_prepared[which], pf::WindingRule::NonZero);
            return;
        }
        _context.beginPath();
        _context.addPath(_paths[which]);
        _context.fillPath();
    }
    void stroke(int which) {
        _drawable ? _context.strokePath(*_prepared[which]) : _context.strokePath(_paths[which]);
    }

private:
    // Held by reference, so the context must outlive this object.
    GraphicsContext& _context;
    bool _drawable;
    // Must stay declared before _prepared: members are initialized in order of declaration, and
    // _prepared is built from these paths.
    PlatformPath _paths[2];
    std::unique_ptr<DrawablePath> _prepared[2];
};

using Steps = std::function<void(GraphicsContext&, TwoPaths&)>;

QImage drawnInSteps(const Steps& steps, bool drawable) {
    pf::BitmapSurface surface(90, 90);
    GraphicsContext& context = surface.context();
    // Fill and stroke are both translucent, so something painted twice, or in the wrong order
    // where they overlap, changes the pixels.
    context.setFillColor({0.2f, 0.4f, 0.8f, 0.6f});
    context.setStrokeColor({0.8f, 0.1f, 0.1f, 0.7f});
    context.setLineWidth(3);
    TwoPaths paths(context, drawable);
    steps(context, paths);
    context.unwind();
    return surface.image().qImage().copy();
}

} // namespace

// A fill leaves its path with cairo for the stroke of the same path that follows: whatever
// comes between, the stroke draws what it draws alone.
TEST(DrawablePath, aStrokeAfterAFillDrawsWhatItDrawsAlone) {
    pf::AffineTransform turned = pf::AffineTransform::translation(45, 45);
    turned.rotateByRadians(0.4);
    turned.translate(-45, -45);
    struct Case {
        const char* name;
        Steps steps;
    };
    // The cases put different things between the fill and the stroke that could make a path left
    // by the fill the wrong one to stroke: another path, another transform, a clip, a new line
    // width or another drawing target.
    const Case cases[] = {
        {"fill, stroke",
         [](GraphicsContext&, TwoPaths& p) {
             p.fill(0);
             p.stroke(0);
         }},
        {"fill, stroke twice",
         [](GraphicsContext&, TwoPaths& p) {
             // The second stroke checks that the first left things fit for stroking the same path
             // again.
             p.fill(0);
             p.stroke(0);
             p.stroke(0);
         }},
        {"fill, stroke of the other path",
         [](GraphicsContext&, TwoPaths& p) {
             p.fill(0);
             // The path left by fill(0) must not be stroked in place of path 1.
             p.stroke(1);
         }},
        {"fill, fill of the other, stroke",
         [](GraphicsContext&, TwoPaths& p) {
             p.fill(0);
             // Filling path 1 replaces what fill(0) left behind, so stroke(0) has to supply its
             // own path again.
             p.fill(1);
             p.stroke(0);
         }},
        {"fill, turn, stroke",
         [&](GraphicsContext& c, TwoPaths& p) {
             p.fill(0);
             // Cairo holds its current path in device coordinates, so a path left from before the
             // turn would be stroked unturned.
             c.concatCTM(turned);
             p.stroke(0);
         }},
        {"fill turned, restore, stroke",
         [&](GraphicsContext& c, TwoPaths& p) {
             c.saveGState();
             c.concatCTM(turned);
             p.fill(0);
             // The reverse case: the fill ran under a transform that is gone when the stroke runs.
             c.restoreGState();
             p.stroke(0);
         }},
        {"fill, clip, stroke",
         [](GraphicsContext& c, TwoPaths& p) {
             p.fill(0);
             // cairo_clip() consumes the current path, so clipping may take away what the fill
             // left.
             c.clipToRect({0, 0, 50, 90});
             p.stroke(0);
         }},
        {"fill, hairline stroke",
         [](GraphicsContext& c, TwoPaths& p) {
             p.fill(0);
             c.setLineWidth(0);
             p.stroke(0);
         }},
        {"fill, stroke in a layer",
         [](GraphicsContext& c, TwoPaths& p) {
             p.fill(0);
             // Inside the layer the stroke goes to a different target from the one the fill was
             // drawn on.
             c.beginTransparencyLayer();
             p.stroke(0);
             c.endTransparencyLayer();
         }},
        {"fill and stroke with a shadow",
         [](GraphicsContext& c, TwoPaths& p) {
             // Set before both calls, so fill and stroke each cast a shadow.
             c.setShadow({4, -4}, 3, {0, 0, 0, 0.5f});
             p.fill(0);
             p.stroke(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawnInSteps(c.steps, true), drawnInSteps(c.steps, false));
    }
}
