// Hatch patterns: reading pattern files good and bad, and the lines each family draws.
#include "model/style/plHatchPat.h"

#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/RecordingSurface.h"
#include "tests/support/ResultValue.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

class PatternFiles {
public:
    QString write(const char* name, const QByteArray& contents) {
        const QString path = _dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

private:
    QTemporaryDir _dir;
};

struct Segment {
    pf::PointD from, to;
};

// The drawn segments of a path (each line-to from the point before it).
std::vector<Segment> segmentsOf(const pf::PlatformPath& path) {
    std::vector<Segment> segments;
    pf::PointD last{};
    for (int i = 0; i < path.elementCount(); ++i) {
        const pf::PathElement element = path.elementAt(i);
        if (element.type == pf::PathElementType::LineTo)
            segments.push_back({last, element.points[0]});
        last = element.points[0];
    }
    return segments;
}

} // namespace

TEST(plHatchPat, ReadsPatternFiles) {
    PatternFiles files;
    const QString path = files.write("brick.pat", "*BRICK, Brick or masonry-type surface \r\n"
                                                  "0, 0,0, 0,.25, .5,-.25 ; courses\n"
                                                  "; a comment line\n"
                                                  "\n"
                                                  "90, 0,0, 0,1\n"
                                                  "45, 1, 2\n"            // three numbers: dropped
                                                  "  30, +1.5e0, x, 4 \n" // four: kept
                                                  "0, 0,0, 0,.5, 1,\n");  // trailing comma
    QString error;
    const auto pattern = pwtest::objectOrNull(plHatchPat::loadHatchFromPatFile(path), &error);
    ASSERT_NE(pattern, nullptr) << error.toStdString();
    EXPECT_EQ(pattern->name(), "*BRICK");
    const std::vector<plHatchPat::Family> expected = {
        {0, 0, 0, 0, 0.25, 0.5, -0.25},
        {90, 0, 0, 0, 1},
        {30, 1.5, 0, 4},
        {0, 0, 0, 0, 0.5, 1, 0},
    };
    EXPECT_EQ(pattern->commands(), expected);

    const auto copy = pattern->copy();
    EXPECT_EQ(copy->name(), pattern->name());
    EXPECT_EQ(copy->commands(), pattern->commands());
}

TEST(plHatchPat, RefusesBadFiles) {
    PatternFiles files;
    struct Case {
        const char* name;
        QByteArray contents;
    };
    const Case cases[] = {
        {"name only", "*NAME, nothing else"},
        {"name line and a newline", "*NAME, nothing else\n"},
        {"only comments", "*NAME\n; none\n1, 2, 3\n"},
        {"not UTF-8", "*NAME\n0, 0,0, 0,\xff\xfe .25\n"},
        {"zero spacing", "*NAME\n0, 0,0, 0,0, .5,-.25\n"},
        {"negative spacing", "*NAME\n0, 0,0, 0,-1\n"},
        {"all dash lengths zero", "*NAME\n0, 0,0, 0,.25, 0,0\n"},
        {"number out of range", "*NAME\n0, 0,0, 0,1e999\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(pwtest::objectOrNull(
                      plHatchPat::loadHatchFromPatFile(files.write("bad.pat", c.contents)), &error),
                  nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    EXPECT_EQ(pwtest::objectOrNull(
                  plHatchPat::loadHatchFromPatFile(QStringLiteral("/nowhere/none.pat")), &error),
              nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST(plHatchPat, DashedHorizontalFamily) {
    // Lines 2.5 apart from y = 0 up, 5-unit dashes with 2.5-unit gaps, over a rectangle whose
    // diagonal is 50 (30 by 40): each line runs whole dash cycles until it reaches 50, so 7
    // cycles of 7.5; lines are added until their spacing adds up to 50, so 20 lines.
    const pf::PlatformPath path = plHatchPat::familyPath({0, 0, 0, 0, .25, .5, -.25}, 50.0);
    const std::vector<Segment> segments = segmentsOf(path);
    ASSERT_EQ(segments.size(), 20u * 7u);
    for (size_t line = 0; line < 20; ++line) {
        SCOPED_TRACE(line);
        for (size_t dash = 0; dash < 7; ++dash) {
            const Segment& s = segments[line * 7 + dash];
            EXPECT_NEAR(s.from.x, 7.5 * double(dash), 1e-9);
            EXPECT_NEAR(s.to.x, 7.5 * double(dash) + 5.0, 1e-9);
            EXPECT_NEAR(s.from.y, 2.5 * double(line), 1e-9);
            EXPECT_NEAR(s.to.y, 2.5 * double(line), 1e-9);
        }
    }
}

TEST(plHatchPat, LinesAreSpacedAcrossTheirDirection) {
    struct Case {
        double angle, shift;
    };
    const Case cases[] = {{45, 0}, {90, 0}, {30, 0.3}, {-60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // Without dash lengths each line is one segment as long as the diagonal.
        const std::vector<Segment> lines =
            segmentsOf(plHatchPat::familyPath({c.angle, 1, 2, c.shift, 0.5}, 20.0));
        ASSERT_EQ(lines.size(), 4u);
        const double a = c.angle * std::numbers::pi / 180.0;
        EXPECT_NEAR(lines[0].from.x, 10.0, 1e-9);
        EXPECT_NEAR(lines[0].from.y, 20.0, 1e-9);
        EXPECT_NEAR(std::hypot(lines[0].to.x - lines[0].from.x, lines[0].to.y - lines[0].from.y),
                    20.0, 1e-9);
        for (size_t i = 1; i < lines.size(); ++i) {
            const double dx = lines[i].from.x - lines[i - 1].from.x;
            const double dy = lines[i].from.y - lines[i - 1].from.y;
            // The step between starts: `shift` along the lines, `spacing` across them.
            EXPECT_NEAR(dx * std::cos(a) + dy * std::sin(a), c.shift * 10.0, 1e-9);
            EXPECT_NEAR(-dx * std::sin(a) + dy * std::cos(a), 5.0, 1e-9);
        }
    }
}

TEST(plHatchPat, FamiliesThatCannotBeDrawnDrawNothing) {
    const plHatchPat::Family families[] = {
        {0, 0, 0, 0},              // no spacing
        {0, 0, 0, 0, 0, 1, -1},    // zero spacing
        {0, 0, 0, 0, 1, 0, -0.0},  // no dash length
        {0, 0, 0, 0, 1e-9, 1, -1}, // millions of lines
        {0, 0, 0, 0, 1, 1e-9},     // millions of dashes
        {0, 0, NAN, 0, 1},
    };
    for (const plHatchPat::Family& family : families) {
        SCOPED_TRACE(::testing::PrintToString(family));
        EXPECT_TRUE(plHatchPat::familyPath(family, 500.0).isEmpty());
    }
    EXPECT_TRUE(plHatchPat::familyPath({0, 0, 0, 0, 1}, 0.0).isEmpty());

    // At most 100 dash lengths count: the 101st (a long gap) is ignored.
    plHatchPat::Family many = {0, 0, 0, 0, 100};
    for (int i = 0; i < 100; ++i)
        many.push_back(0.1);
    many.push_back(-1000);
    EXPECT_EQ(segmentsOf(plHatchPat::familyPath(many, 100.0)).size(), 100u);
}

TEST(plHatchPat, DrawsEachDrawableFamilyAsOneHairlineStroke) {
    const plHatchPat pattern("test", {{0, 0, 0, 0, .25, .5, -.25}, {90, 0, 0, 0, 1}, {0, 0, 0, 0}});
    pf::RecordingSurface surface(pf::Size(100, 100));
    pf::GraphicsContext& context = surface.context();
    context.setStrokeColor(pf::Color(1, 0, 0));
    const double dash[] = {1.0, 1.0};
    context.setLineDash(0.0, dash);
    {
        pf::GraphicsContext::CurrentContextScope scope(&context);
        pattern.drawInRect(pf::Rect(500, 500, 30, 40));
    }
    EXPECT_EQ(context.strokeColor(), pf::Color::black());
    EXPECT_EQ(context.lineWidth(), 0.0);
    EXPECT_TRUE(context.lineDash().empty());
    const std::string operations = surface.operations();
    size_t strokes = 0;
    for (size_t at = operations.find("stroke"); at != std::string::npos;
         at = operations.find("stroke", at + 1))
        ++strokes;
    EXPECT_EQ(strokes, 2u);
    // The origin of the rectangle is not used: drawing starts at the families' own points.
    const std::optional<pf::Rect> ink = surface.inkExtents();
    ASSERT_TRUE(ink);
    EXPECT_LT(ink->origin.x, 1.0f);

    pattern.drawInRect(pf::Rect(0, 0, 30, 40)); // no current context: nothing happens
}
