// The reference gallery of shape drawing, rendered through the database to PNG and checked by
// pixel probes: fills, gradients, image placement and tint, dashes, caps, joins and arrows,
// shadow and opacity, every blend mode, the effect chain in its four scopes at 72 and 300 dpi,
// fill text and the selection highlights.
#include "tests/model/DrawingFixtures.h"

#include "model/images/kvFilterGenerator.h"
#include "tests/support/FilterChains.h"
#include "model/style/StyleAccess.h"
#include "platform/services/AttributedString.h"
#include "model/database/plDatabase.h"

#include <gtest/gtest.h>

#include <functional>

using pwtest::Page;
using pwtest::Rgba;
using pwtest::rgba;

namespace {

constexpr float CellSize = 90.0f;
constexpr float CellStep = 100.0f;

pf::Rect cell(int column, int row) {
    return pf::Rect(10.0f + CellStep * float(column), 10.0f + CellStep * float(row), CellSize,
                    CellSize);
}

// The document point at (x, y) of a cell's own box.
pf::Point at(int column, int row, float x, float y) {
    const pf::Rect c = cell(column, row);
    return pf::Point(c.origin.x + x, c.origin.y + y);
}

class ShapeGalleryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::setUpDrawing(); }

    // Appends a shape over `box` (a cell unless told otherwise) styled by `style`.
    std::shared_ptr<plDatabaseShape> add(std::shared_ptr<plDatabaseShape> shape,
                                         const std::function<void(plAttribute&)>& style) {
        style(*shape->attribute());
        shape->setPathAttribute();
        _database.appendDbElement(shape);
        return shape;
    }
    std::shared_ptr<plDatabaseShape> add(pf::Rect box,
                                         const std::function<void(plAttribute&)>& style) {
        return add(pwtest::rectangleShape(box), style);
    }
    Rgba probe(Page& page, int column, int row, float x, float y) {
        const pf::Point p = at(column, row, x, y);
        return page.at(p.x, p.y);
    }

    plDatabase _database;
};

void noStroke(plAttribute& s) {
    pw::setStyleDashStyle(s, pw::StyleCode::DashNone);
}

KVBezierPath line(pf::Point a, pf::Point b) {
    KVBezierPath path;
    path.moveToPoint(a);
    path.lineToPoint(b);
    return path;
}

bool similar(const Rgba& a, const Rgba& b, int tolerance = 3) {
    return pwtest::near(a, b, tolerance);
}

bool inked(const Rgba& c) {
    return !similar(c, pwtest::White, 8);
}

// Blend modes with one formula per channel (backdrop b, source s, in 0..1), as the compositing
// standard defines them.
double blended(int mode, double b, double s) {
    switch (mode) {
    case 0:
        return s;
    case 1:
        return b * s;
    case 2:
        return b + s - b * s;
    case 3: // overlay: hard light with the layers swapped
        return b <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s);
    case 4:
        return std::min(b, s);
    case 5:
        return std::max(b, s);
    case 6: // colour dodge
        return b == 0 ? 0 : s == 1 ? 1 : std::min(1.0, b / (1 - s));
    case 7: // colour burn
        return b == 1 ? 1 : s == 0 ? 0 : 1 - std::min(1.0, (1 - b) / s);
    case 8: { // soft light
        const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
        return s <= 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * (d - b);
    }
    case 9:
        return s <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s);
    case 10:
        return std::abs(b - s);
    case 11:
        return b + s - 2 * b * s;
    default:
        return -1;
    }
}

} // namespace

TEST_F(ShapeGalleryTest, FillsGradientsAndImagePlacement) {
    const auto picture = pwtest::testPicture();
    add(cell(0, 0), [](plAttribute& s) {
        pw::setStyleFillMode(s, pw::StyleCode::FillNone);
        pw::setStyleStrokeWidth(s, 4);
    });
    add(cell(1, 0), [](plAttribute& s) {
        noStroke(s);
        pw::setStyleFillColor(s, {0.9f, 0.3f, 0.1f, 1.0f});
    });
    for (int type : {0, 1, 2})
        add(cell(2 + type, 0), [type](plAttribute& s) {
            noStroke(s);
            pw::setStyleFillMode(s, pw::StyleCode::FillGradient);
            pw::setStyleGradientType(s, type);
            if (type != 0) {
                pw::setStyleGradientStartPoint(s, {0.5f, 0.5f});
                pw::setStyleGradientEndPoint(s, {1.0f, 0.5f});
            }
        });
    for (int placement = 0; placement <= 4; ++placement)
        add(cell(placement, 1), [&](plAttribute& s) {
            noStroke(s);
            pw::setStyleFillMode(s, pw::StyleCode::FillImage);
            pw::setStyleFillImage(s, picture);
            pw::setStyleImageFillStyle(s, placement);
        });
    add(cell(5, 1), [&](plAttribute& s) {
        noStroke(s);
        pw::setStyleFillMode(s, pw::StyleCode::FillTintedImage);
        pw::setStyleFillImage(s, picture);
        pw::setStyleImageFillStyle(s, 2);
    });
    // A tiled fill in a box smaller than the picture shows it once at the box origin.
    add(pf::Rect(cell(6, 1).origin, pf::Size(30, 90)), [&](plAttribute& s) {
        noStroke(s);
        pw::setStyleFillMode(s, pw::StyleCode::FillImage);
        pw::setStyleFillImage(s, picture);
        pw::setStyleImageFillStyle(s, 4);
    });

    Page page(700, 210);
    page.draw(_database);
    page.save("gallery-fills");

    // No fill: the stroke only. Colour.
    EXPECT_TRUE(similar(probe(page, 0, 0, 45, 45), pwtest::White));
    EXPECT_TRUE(similar(probe(page, 0, 0, 0.5f, 45), rgba(0, 0, 0)));
    EXPECT_TRUE(similar(probe(page, 1, 0, 45, 45), rgba(pf::Color(0.9f, 0.3f, 0.1f))));
    // Linear: colour 2 (white) at the start point on top, colour 1 (black) at the end point.
    EXPECT_GT(probe(page, 2, 0, 45, 2).r, 245);
    EXPECT_LT(probe(page, 2, 0, 45, 88).r, 10);
    EXPECT_NEAR(probe(page, 2, 0, 45, 45).r, 128, 6);
    // Radial: colour 1 at the centre, colour 2 from the circle through the end point outwards;
    // the easing darkens a quarter of the way out (linear 0.25 white, eased 0.146).
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        EXPECT_LT(probe(page, 2 + type, 0, 45, 45).r, 10);
        EXPECT_GT(probe(page, 2 + type, 0, 3, 3).r, 245);
    }
    EXPECT_NEAR(probe(page, 3, 0, 45 + 11.25f, 45).r, 64, 8);
    EXPECT_NEAR(probe(page, 4, 0, 45 + 11.25f, 45).r, 37, 8);

    // Image placement of the 40 x 20 picture in a 90 x 90 box, upright.
    struct Placement {
        const char* name;
        pf::Rect where; // where the picture lies in the box
    };
    const Placement placements[] = {
        {"fit", {0, 22.5f, 90, 45}},  {"fill", {-45, 0, 180, 90}}, {"stretch", {0, 0, 90, 90}},
        {"unscaled", {0, 0, 40, 20}}, {"tile", {0, 0, 40, 20}},
    };
    for (int placement = 0; placement <= 4; ++placement) {
        SCOPED_TRACE(placements[placement].name);
        const pf::Rect w = placements[placement].where;
        for (float y = 1.5f; y < 90.0f; y += 7.0f)
            for (float x = 1.5f; x < 90.0f; x += 7.0f) {
                double u = (x - w.origin.x) / w.size.width * 40.0;
                double v = (y - w.origin.y) / w.size.height * 20.0;
                if (placement == 4) {
                    u = std::fmod(u, 40.0);
                    v = std::fmod(v, 20.0);
                }
                // Away from the picture's colour edges, where pixels are interpolated.
                const double toEdgeU =
                    std::abs(u - 10.0 * std::round(u / 10.0)) * w.size.width / 40;
                const double toEdgeV =
                    std::abs(v - 10.0 * std::round(v / 10.0)) * w.size.height / 20;
                if (toEdgeU < 2.0 || toEdgeV < 2.0)
                    continue;
                const bool inside = u >= 0 && u < 40 && v >= 0 && v < 20;
                const Rgba expected = inside ? pwtest::pictureColor(int(u), int(v)) : pwtest::White;
                EXPECT_TRUE(similar(probe(page, placement, 1, x, y), expected, 40))
                    << "at " << x << ", " << y << ": " << probe(page, placement, 1, x, y)
                    << " expected " << expected;
            }
    }
    // The tint keeps the light of the picture in the tint's hue: red everywhere.
    for (const auto& [x, y] :
         {std::pair{5.0f, 45.0f}, {30.0f, 20.0f}, {30.0f, 70.0f}, {70.0f, 20.0f}, {70.0f, 70.0f}}) {
        const Rgba c = probe(page, 5, 1, x, y);
        EXPECT_GT(c.r, c.g + 20) << c;
        EXPECT_GT(c.r, c.b + 20) << c;
    }
    EXPECT_TRUE(similar(probe(page, 6, 1, 15, 5), pwtest::Red, 40));
    EXPECT_TRUE(similar(probe(page, 6, 1, 15, 40), pwtest::White));
}

TEST_F(ShapeGalleryTest, DashesCapsJoinsArrowsShadowAndOpacity) {
    const auto stroked = [](int dash, int cap, int join, float width) {
        return [=](plAttribute& s) {
            pw::setStyleFillMode(s, pw::StyleCode::FillNone);
            pw::setStyleDashStyle(s, dash);
            pw::setStyleLineCap(s, cap);
            pw::setStyleLineJoin(s, join);
            pw::setStyleStrokeWidth(s, width);
        };
    };
    const auto horizontal = [](int column) {
        return line(at(column, 0, 20, 45), at(column, 0, 70, 45));
    };
    add(pwtest::pathShape(horizontal(0)), stroked(2, 0, 0, 4));
    add(pwtest::pathShape(horizontal(1)), stroked(4, 0, 0, 4));
    for (int cap : {0, 1, 2})
        add(pwtest::pathShape(horizontal(2 + cap)), stroked(1, cap, 0, 16));
    for (int join : {0, 1, 2}) {
        KVBezierPath v;
        v.moveToPoint(at(5 + join, 0, 15, 75));
        v.lineToPoint(at(5 + join, 0, 45, 20));
        v.lineToPoint(at(5 + join, 0, 75, 75));
        add(pwtest::pathShape(v), stroked(1, 0, join, 12));
    }
    // Arrows: an open head at the start, a closed (filled) one at the end.
    add(pwtest::pathShape(line(at(0, 1, 10, 45), at(0, 1, 80, 45))), [](plAttribute& s) {
        pw::setStyleFillMode(s, pw::StyleCode::FillNone);
        pw::setStyleStrokeWidth(s, 2);
        pw::setStyleStartArrow(s, 1);
        pw::setStyleEndArrow(s, 10);
    });
    // One shadow for fill and stroke together: a hard shadow at opacity 0.5.
    add(pf::Rect(at(1, 1, 10, 10), pf::Size(60, 60)), [](plAttribute& s) {
        pw::setStyleFillColor(s, {0.2f, 0.4f, 0.9f, 1.0f});
        pw::setStyleStrokeWidth(s, 6);
        pw::setStyleHasShadow(s, true);
        pw::setStyleShadowBlur(s, 0);
    });
    add(cell(2, 1), [](plAttribute& s) {
        pw::setStyleFillColor(s, {1, 0, 0, 1});
        pw::setStyleStrokeColor(s, {0, 0, 1, 1});
        pw::setStyleStrokeWidth(s, 10);
        pw::setStyleOpacity(s, 0.5f);
    });

    Page page(800, 210);
    page.draw(_database);
    page.save("gallery-strokes");

    // Dashes break the line into pieces: dots of 1 on, 2 off and dashes of 8 on, 3 off (in
    // stroke widths).
    for (const auto& [column, least] : {std::pair{0, 5}, std::pair{1, 2}}) {
        SCOPED_TRACE(column);
        int pieces = 0;
        bool wasInked = false;
        for (float x = 20; x < 70; x += 0.5f) {
            const bool now = inked(probe(page, column, 0, x, 45));
            pieces += now && !wasInked;
            wasInked = now;
        }
        EXPECT_GE(pieces, least);
    }
    // Caps at the line's start (20, 45), width 16: butt stops there, round and square reach 8
    // beyond; only square fills the corner.
    EXPECT_FALSE(inked(probe(page, 2, 0, 15, 45)));
    EXPECT_TRUE(inked(probe(page, 3, 0, 15, 45)));
    EXPECT_TRUE(inked(probe(page, 4, 0, 15, 45)));
    EXPECT_FALSE(inked(probe(page, 3, 0, 13.5f, 38.5f)));
    EXPECT_TRUE(inked(probe(page, 4, 0, 13.5f, 38.5f)));
    // Joins at the top vertex (45, 20), width 12: the miter reaches 12.5 above it, the round
    // join 6, the bevel about 3.
    EXPECT_TRUE(inked(probe(page, 5, 0, 45, 10)));
    EXPECT_FALSE(inked(probe(page, 6, 0, 45, 10)));
    EXPECT_TRUE(inked(probe(page, 6, 0, 45, 15.5f)));
    EXPECT_FALSE(inked(probe(page, 7, 0, 45, 15.5f)));
    EXPECT_TRUE(inked(probe(page, 7, 0, 45, 18.5f)));
    // Arrow heads reach off the line at both ends; the closed one is filled.
    int startHead = 0, endHead = 0;
    for (float y = 30; y <= 60; y += 1)
        for (float dx = 0; dx <= 12; dx += 1) {
            startHead += y != 45 && inked(probe(page, 0, 1, 10 + dx, y));
            endHead += y != 45 && inked(probe(page, 0, 1, 80 - dx, y));
        }
    EXPECT_GT(startHead, 10);
    EXPECT_GT(endHead, startHead) << "the closed head is filled";

    // The shadow falls 10.6 right and down; where the stroke's shadow lies over the fill's, it
    // is one shadow at alpha 0.5, not two.
    EXPECT_NEAR(probe(page, 1, 1, 78, 45).r, 128, 4);
    EXPECT_NEAR(probe(page, 1, 1, 45, 78).r, 128, 4);
    EXPECT_TRUE(similar(probe(page, 1, 1, 40, 40), rgba(pf::Color(0.2f, 0.4f, 0.9f))));
    // Opacity 0.5: the fill over white, and the stroke over the fill and over white.
    EXPECT_TRUE(similar(probe(page, 2, 1, 45, 45), rgba(255, 128, 128), 3));
    EXPECT_TRUE(similar(probe(page, 2, 1, -3, 45), rgba(128, 128, 255), 3));
    EXPECT_TRUE(similar(probe(page, 2, 1, 3, 45), rgba(128, 64, 191), 3));
}

TEST_F(ShapeGalleryTest, EveryBlendModeOverAColouredBackground) {
    const pf::Color backdrop(0.2f, 0.6f, 0.9f, 1.0f);
    const pf::Color source(0.9f, 0.5f, 0.1f, 1.0f);
    for (int mode = 0; mode < 16; ++mode) {
        const int column = mode % 8, row = mode / 8;
        add(cell(column, row), [&](plAttribute& s) {
            noStroke(s);
            pw::setStyleFillColor(s, backdrop);
        });
        add(pf::Rect(at(column, row, 20, 20), pf::Size(50, 50)), [&](plAttribute& s) {
            noStroke(s);
            pw::setStyleFillColor(s, source);
            pw::setStyleBlendMode(s, mode);
        });
    }
    Page page(810, 210);
    page.draw(_database);
    page.save("gallery-blend-modes");

    const Rgba normal = probe(page, 0, 0, 45, 45);
    for (int mode = 0; mode < 16; ++mode) {
        SCOPED_TRACE(mode);
        const Rgba c = probe(page, mode % 8, mode / 8, 45, 45);
        EXPECT_TRUE(similar(probe(page, mode % 8, mode / 8, 5, 5), rgba(backdrop)));
        if (blended(mode, 0.5, 0.5) < 0) {
            EXPECT_FALSE(similar(c, normal, 10)) << c;
            continue;
        }
        const Rgba expected{int(std::lround(255 * blended(mode, 0.2, 0.9))),
                            int(std::lround(255 * blended(mode, 0.6, 0.5))),
                            int(std::lround(255 * blended(mode, 0.9, 0.1))), 255};
        EXPECT_TRUE(similar(c, expected, 6)) << c << " expected " << expected;
    }
}

namespace {

// Fill and stroke of a filtered square (15, 15, 60, 60) in its cell; the stroke, 8 wide, reaches
// 4 beyond the box.
void addFilteredSquares(plDatabase& database) {
    for (int scope = 0; scope <= 3; ++scope) {
        auto shape = pwtest::rectangleShape(pf::Rect(at(scope, 0, 15, 15), pf::Size(60, 60)));
        plAttribute& s = *shape->attribute();
        pw::setStyleFillColor(s, {0.2f, 0.7f, 0.3f, 1.0f});
        pw::setStyleStrokeColor(s, {0.8f, 0.1f, 0.5f, 1.0f});
        pw::setStyleStrokeWidth(s, 8);
        pw::setStyleFilterStyle(s, scope);
        shape->setPathAttribute();
        shape->setFilterGenerator(pwtest::blurChain(3.0));
        database.appendDbElement(shape);
    }
}

// Every stroke edge is there (blurred or not), the fill only where its scope draws it, the
// stroke sharp over a filtered fill.
void expectFilteredSquares(Page& page) {
    for (int scope = 0; scope <= 3; ++scope) {
        SCOPED_TRACE(scope);
        const auto sample = [&](float x, float y) {
            const pf::Point p = at(scope, 0, x, y);
            return page.at(p.x, p.y);
        };
        for (const auto& [x, y] :
             {std::pair{12.5f, 45.0f}, {77.5f, 45.0f}, {45.0f, 12.5f}, {45.0f, 77.5f}}) {
            const Rgba c = sample(x, y);
            EXPECT_GT(c.r, c.g + 40) << "stroke at " << x << ", " << y << ": " << c;
        }
        const Rgba inside = sample(45, 45);
        const Rgba fill = scope == 2 ? pwtest::White : rgba(pf::Color(0.2f, 0.7f, 0.3f));
        EXPECT_TRUE(similar(inside, fill, 4)) << inside;
        const Rgba strokeMiddle = sample(11.5f, 45);
        if (scope <= 1) {
            EXPECT_TRUE(similar(strokeMiddle, rgba(pf::Color(0.8f, 0.1f, 0.5f)), 4))
                << strokeMiddle;
        }
    }
}

} // namespace

TEST_F(ShapeGalleryTest, EffectScopesKeepEveryStrokeEdgeAt72Dpi) {
    addFilteredSquares(_database);
    Page page(410, 110);
    page.draw(_database);
    page.save("gallery-effects-72dpi");
    expectFilteredSquares(page);
}

TEST_F(ShapeGalleryTest, EffectScopesKeepEveryStrokeEdgeAt300Dpi) {
    addFilteredSquares(_database);
    _database.setOffscreenRenderingResolution(300);
    Page page(410, 110, 300);
    page.draw(_database, true);
    page.save("gallery-effects-300dpi");
    expectFilteredSquares(page);
}

TEST_F(ShapeGalleryTest, FillTextAndSelectionHighlights) {
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = 20;
    attributes.color = pf::Color(0.1f, 0.1f, 0.6f, 1.0f);
    const auto withText = [&](const QString& text) {
        return [=](plAttribute& s) {
            pw::setStyleFillColor(s, {1.0f, 0.95f, 0.8f, 1.0f});
            pw::setStyleHasFillText(s, true);
            pw::setStyleFillText(s, pf::AttributedString(text, attributes));
        };
    };
    const auto fits = add(cell(0, 0), withText(QStringLiteral("Fits")));
    const auto overflows =
        add(cell(1, 0), withText(QStringLiteral("Far too\nmuch text\nfor this\nbox here")));
    add(cell(2, 0), [](plAttribute&) {});
    _database.setSelectedElementsInDatabase({1, 2});

    Page page(310, 110);
    page.draw(_database);
    page.save("gallery-text-and-selection");

    EXPECT_FALSE(fits->extraText());
    EXPECT_TRUE(overflows->extraText());
    int glyphInk = 0;
    for (float y = 2; y < 30; y += 1)
        for (float x = 2; x < 60; x += 1)
            glyphInk += probe(page, 0, 0, x, y).b > 100;
    EXPECT_GT(glyphInk, 20) << "the text is drawn in its colour";

    // Handles (squares of side 6 drawn as hairlines without antialiasing): the first selected
    // in the accent colour, the second in grey; a white middle.
    const Rgba accent = rgba(plDatabase::alternateSelectedControlColor());
    const Rgba grey = rgba(pf::Color::gray(0.35f));
    EXPECT_TRUE(similar(probe(page, 1, 0, -3.5f, -3.5f), accent, 4));
    EXPECT_TRUE(similar(probe(page, 2, 0, -3.5f, -3.5f), grey, 4));
    EXPECT_TRUE(similar(probe(page, 2, 0, 90, 45), pwtest::White));
    // The overflow mark: a boxed plus at the middle of the bottom edge, in the accent colour.
    EXPECT_TRUE(similar(probe(page, 1, 0, 45, 89.5f), accent, 4));
    EXPECT_TRUE(similar(probe(page, 1, 0, 42, 88), pwtest::White)) << probe(page, 1, 0, 42, 88);
    EXPECT_FALSE(similar(probe(page, 2, 0, 45, 89.5f), accent, 30));
}
