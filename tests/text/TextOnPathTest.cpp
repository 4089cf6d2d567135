// Text on a path: the cached path and its evaluation, selection, archive, the glyph walk,
// drawing, the caret hit test and outlines.
#include "tests/text/TextFixtures.h"

#include "tests/support/PolylinePath.h"
#include "tests/support/TestSupport.h"

#include "text/TextOnPath.h"
#include "text/TextServicesInstallation.h"

#include "model/style/plAttribute.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "tests/support/ResultValue.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

using pw::TextOnPath;

namespace {

KVBezierPath pathFrom(std::initializer_list<pf::Point> points, bool close = false) {
    return pwtest::polylinePath(points, close);
}

// The horizontal line from (0, 100) to (400, 100).
KVBezierPath baseline400() {
    return pathFrom({{0, 100}, {400, 100}});
}

// The position is a fraction of the path's length, so 0.25 on the 400-unit baseline puts the
// origin at x 100.
std::unique_ptr<TextOnPath> textOnPath(const QString& text, float position,
                                       pf::TextAlignment alignment = pf::TextAlignment::Natural) {
    pf::TextAttributes attributes = pwtest::dejaVu(20);
    attributes.alignment = alignment;
    return TextOnPath::textOnPathWithString(pf::AttributedString(text, attributes), position);
}

struct Placement {
    int character = 0;
    double x = 0.0, y = 0.0; // the glyph origin on the path
    double angle = 0.0;
    double width = 0.0; // ink box
};

// Runs the same glyph walk that a caller of evalutateTextOnPath sees and records each glyph in the
// order it is placed. The angle is the direction of the transform's x axis, so 0 is upright text
// running right and pi is text turned upside down.
std::vector<Placement> walk(TextOnPath& text, const KVBezierPath& path) {
    std::vector<Placement> placements;
    text.evalutateTextOnPath(path, [&](const TextOnPath::PlacedGlyph& g) {
        placements.push_back({g.character, g.transform.tX, g.transform.tY,
                              std::atan2(g.transform.m12, g.transform.m11), g.box.width()});
    });
    return placements;
}

// The point starts at (-1, -1), a place that none of the test paths touches. If the evaluation
// writes nothing, that value comes back, and the tests use it to recognise this.
pf::Point evaluated(const TextOnPath& text, double length) {
    EUPoint2d p(-1, -1);
    text.evaluatePathAtLength(length, p);
    return euPointToNSPoint(p);
}

class TextOnPathTest : public ::testing::Test {
protected:
    // The archive tests read the class back by its archived name, so it is registered before each
    // test.
    void SetUp() override { TextOnPath::registerArchiveClass(); }
};

} // namespace

TEST_F(TextOnPathTest, CachedPathRecordsAndWrappedEvaluation) {
    struct Case {
        const char* name;
        KVBezierPath path;
        bool reverse;
        size_t records;
        float total;
        double length;
        pf::Point expected;
    };
    // The jump from (100, 0) to (0, 50) between the subpaths is not part of the length: two
    // records make 200 units, and length 100.5 lies 0.5 into the second line.
    KVBezierPath twoSubpaths = pathFrom({{0, 0}, {100, 0}});
    twoSubpaths.appendBezierPath(pathFrom({{0, 50}, {100, 50}}));
    // The rectangle's sides are 100, 50, 100 and 50, so length 150 falls on the corner (100, 50).
    // A path already back at its start still has four records, its close adding no empty fifth.
    // Reversed, the walk sets out from (0, 50) towards (100, 50), which puts length 60 at (60,
    // 50). The 1e12 case needs a double, as a float that large cannot hold the extra 25, and a
    // remainder, as taking off one turn at a time would need ten billion rounds.
    const Case cases[] = {
        {"rectangle closed by its close", pathFrom({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true),
         false, 4, 300, 150, {100, 50}},
        {"rectangle already back at its start",
         pathFrom({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}, true), false, 4, 300, 150,
         {100, 50}},
        {"reversed rectangle", pathFrom({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true), true, 4,
         300, 60, {60, 50}},
        {"the total wraps to 0", pathFrom({{0, 0}, {100, 0}}), false, 1, 100, 100, {0, 0}},
        {"a negative length wraps", pathFrom({{0, 0}, {100, 0}}), false, 1, 100, -30, {70, 0}},
        {"many turns wrap at once", pathFrom({{0, 0}, {100, 0}}), false, 1, 100, 1.0e12 + 25,
         {25, 0}},
        {"past the first subpath", twoSubpaths, false, 2, 200, 100.5, {0.5, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextOnPath text;
        text.setReverse(c.reverse);
        text.cacheBezierPath(c.path);
        EXPECT_EQ(text.cachedPath().size(), c.records);
        EXPECT_FLOAT_EQ(text.cachedLength(), c.total);
        const pf::Point p = evaluated(text, c.length);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3);
    }
}

TEST_F(TextOnPathTest, EvaluationWithoutLengthOrFiniteLengthWritesNothing) {
    TextOnPath text;
    // A line from a point to itself has no length, so there is no total to wrap the requested
    // length by.
    text.cacheBezierPath(pathFrom({{5, 5}, {5, 5}}));
    EXPECT_EQ(evaluated(text, 0.0), pf::Point(-1, -1));
    text.cacheBezierPath(baseline400());
    // None of these has a meaningful remainder, so the evaluation must leave the caller's point
    // alone and not store a NaN in it.
    for (double hostile : {std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(evaluated(text, hostile), pf::Point(-1, -1));
}

TEST_F(TextOnPathTest, PositionOfALengthIsZeroOnAPathWithoutLength) {
    // 50 of 200 units is a quarter. With a total of 0 or NaN the division would give NaN, and the
    // result has to be 0 instead.
    EXPECT_EQ(TextOnPath::positionForLength(50, 200), 0.25f);
    EXPECT_EQ(TextOnPath::positionForLength(0, 0), 0.0f);
    EXPECT_EQ(TextOnPath::positionForLength(3, std::nan("")), 0.0f);
}

TEST_F(TextOnPathTest, ProjectionFindsTheEarliestNearestPiece) {
    TextOnPath text;
    text.cacheBezierPath(pathFrom({{0, 0}, {100, 0}, {100, 100}}));
    double length = 0, distance = 0;
    // The nearest place on the path is (100, 40) on the upright piece. That is 100 units of the
    // first piece plus 40 of the second, and 10 units away from the point.
    text.projectPoint({110, 40}, length, distance);
    EXPECT_NEAR(length, 140.0, 1e-9);
    EXPECT_NEAR(distance, 10.0, 1e-9);
}

TEST_F(TextOnPathTest, SelectionIsClampedToTheText) {
    const auto text = textOnPath("abcd", 0);
    // For four characters, a location past the end moves to 4 and a length reaching past it is
    // cut, so (2, 5) becomes (2, 2). A negative location moves to 0 with its length kept: (-3, 2)
    // becomes (0, 2) and is not shortened to nothing.
    const std::pair<pw::TextRange, pw::TextRange> cases[] = {
        {{10, 0}, {4, 0}}, {{2, 5}, {2, 2}}, {{4, 3}, {4, 0}}, {{-3, 2}, {0, 2}}};
    for (const auto& [given, expected] : cases) {
        text->setSelectionRange(given);
        EXPECT_EQ(text->selectionRange(), expected);
    }
    text->setSelectionRange({0, 2});
    // Moving left from the start still collapses the selection to a caret, though the location
    // cannot go lower.
    text->moveLeft();
    EXPECT_EQ(text->selectionRange(), (pw::TextRange{0, 0}));
    text->setSelectionRange({4, 0});
    text->moveRight();
    EXPECT_EQ(text->selectionRange(), (pw::TextRange{4, 0}));
}

TEST_F(TextOnPathTest, ArchiveKeepsTextAndSettingsButNotSelectionOrEditMode) {
    // The settings are values a float holds exactly, so they can be compared for equality after
    // the round trip.
    auto text = textOnPath("Along", 0.25f);
    text->setKerning(2.5f);
    text->setBaselineOffset(-4);
    text->setReverse(true);
    // Selection and edit mode are set away from their defaults first; otherwise finding the
    // defaults after reading would prove nothing.
    text->setSelectionRange({1, 2});
    text->setEditMode(true);
    QString error;
    // The text is moved into the archiver's shared pointer and is null from here on, so the checks
    // below use the object read back.
    const auto read = pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<TextOnPath>(
                                               pf::KeyedArchiver::archivedDataWithRootObject(
                                                   std::shared_ptr<TextOnPath>(std::move(text)))),
                                           &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->textStorage().string(), "Along");
    EXPECT_EQ(read->textStorage().attributesAtIndex(0).fontFamily, "DejaVu Sans");
    EXPECT_EQ(read->position(), 0.25f);
    EXPECT_EQ(read->kerning(), 2.5f);
    EXPECT_EQ(read->baselineOffset(), -4.0f);
    EXPECT_TRUE(read->reverse());
    EXPECT_EQ(read->selectionRange(), (pw::TextRange{0, 0}));
    EXPECT_FALSE(read->editMode());
}

namespace {

// A text on path as a damaged or hostile file holds it.
struct HostileTextOnPath : pf::Coding {
    // Answers with the real class's archive name, so the unarchiver builds a TextOnPath from what
    // this stand-alone struct has written.
    std::string_view archiveClassName() const override { return KVTextOnPath::ClassName; }
    // Writes a valid text next to a position, kerning and offset that are not finite. The text has
    // to survive, so that the later drawing really has glyphs to place with the repaired values.
    void encodeWithCoder(pf::KeyedArchiver& coder) const override {
        coder.encodeObject(std::make_shared<const pf::AttributedString>(
                               "Hostile", pwtest::dejaVu(20)),
                           "TextStorage");
        coder.encodeFloat(std::numeric_limits<float>::infinity(), "ParametricPosition");
        coder.encodeFloat(std::nanf(""), "kerning");
        coder.encodeFloat(-std::numeric_limits<float>::infinity(), "baselineOffset");
    }
};

} // namespace

TEST_F(TextOnPathTest, HostileArchiveReadsAndDrawsPromptly) {
    const auto read =
        pf::KeyedUnarchiver::unarchiveObjectOfClass<TextOnPath>(
            pf::KeyedArchiver::archivedDataWithRootObject(std::make_shared<HostileTextOnPath>()))
            .valueOr(nullptr);
    // The archive as a whole is accepted; each number that is not finite is read as 0.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->position(), 0.0f);
    EXPECT_EQ(read->kerning(), 0.0f);
    EXPECT_EQ(read->baselineOffset(), 0.0f);
    // A huge finite position set afterwards still places every glyph once.
    read->setPosition(3.0e38f);
    // 3.0e38 is close to the largest float, so multiplied by the path's 400 units it would
    // overflow a float. The origin has to be worked out in a wider type and wrapped without
    // counting turns.
    pwtest::DocumentCanvas canvas(420, 120);
    read->drawRect({}, baseline400(), canvas.context(), nullptr);
    EXPECT_GT(canvas.inkedPixels({0, 60, 420, 60}), 50);
    // One glyph for each of the seven letters of "Hostile".
    EXPECT_EQ(walk(*read, baseline400()).size(), 7u);
}

TEST_F(TextOnPathTest, AlignmentAndReverseAroundTheOrigin) {
    const KVBezierPath path = baseline400();
    // Returns the whole walk, not just its first x, as the tests also read y and the angle. The
    // origin is at half of 400, x 200.
    auto firstX = [&](pf::TextAlignment alignment, bool reverse) {
        auto text = textOnPath("Wave", 0.5f, alignment);
        text->setReverse(reverse);
        return walk(*text, path);
    };
    const auto left = firstX(pf::TextAlignment::Left, false);
    const auto right = firstX(pf::TextAlignment::Right, false);
    const auto centre = firstX(pf::TextAlignment::Center, false);
    ASSERT_EQ(left.size(), 4u);
    // Left-aligned text starts at the origin and right-aligned text ends there, so the distance
    // between their first glyphs is the width of the word. The remaining expectations are built on
    // it, without a figure that depends on the font.
    const double width = left.front().x - right.front().x;
    EXPECT_NEAR(left.front().x, 200.0, 1e-3);
    EXPECT_NEAR(left.front().y, 100.0, 1e-3);
    EXPECT_GT(width, 40.0);
    EXPECT_NEAR(centre.front().x, 200.0 - width / 2.0, 1e-3);
    // Reversed, the text runs leftwards, upside down, on the same side of the origin.
    const auto leftReversed = firstX(pf::TextAlignment::Left, true);
    // In reverse the first glyph stands a word's width to the right and the word runs back to the
    // origin at 200, covering the same stretch as left-aligned text does forwards.
    EXPECT_NEAR(leftReversed.front().x, 200.0 + width, 1e-3);
    // A half turn may come out of atan2 as pi or as -pi, hence the absolute value.
    EXPECT_NEAR(std::abs(leftReversed.front().angle), std::numbers::pi, 1e-6);
    const auto rightReversed = firstX(pf::TextAlignment::Right, true);
    // Right alignment mirrors this: the text starts at 200 and runs left, away from the origin.
    EXPECT_NEAR(rightReversed.front().x, 200.0, 1e-3);
}

TEST_F(TextOnPathTest, LongTextIsPulledBackThenOverflows) {
    // The origin at 380 leaves 20 units, while "Wave" needs more than 40. The text is moved back
    // until it ends at the path's end, which is where right-aligned text at position 1 lies, so
    // that serves as the reference.
    auto text = textOnPath("Wave", 0.95f);
    const auto pulled = walk(*text, baseline400());
    auto atEnd = textOnPath("Wave", 1.0f, pf::TextAlignment::Right);
    const auto reference = walk(*atEnd, baseline400());
    EXPECT_NEAR(pulled.front().x, reference.front().x, 1e-3);
    EXPECT_FALSE(text->drawExtraText());

    // These 31 characters cannot fit on 100 units. The text then starts at the path's beginning,
    // the glyphs that find no room are not placed, and the flag for the overflow marker is set.
    auto tooLong = textOnPath("A text far longer than the path", 0.5f);
    tooLong->setBaselineOffset(10);
    const KVBezierPath shortPath = pathFrom({{0, 100}, {100, 100}});
    const auto placed = walk(*tooLong, shortPath);
    ASSERT_FALSE(placed.empty());
    EXPECT_NEAR(placed.front().x, 0.0, 1e-3);
    EXPECT_LT(placed.size(), 20u);
    EXPECT_TRUE(tooLong->drawExtraText());
    // The marker sits on the path's far side from the raised baseline, near its end.
    EXPECT_NEAR(tooLong->extraPoint().y, 110.0, 1e-3);
    EXPECT_GT(tooLong->extraPoint().x, 80.0);
    EXPECT_LE(tooLong->extraPoint().x, 100.0);
}

TEST_F(TextOnPathTest, KerningAndBaselineOffsetMoveEachGlyph) {
    const QString word = "kerning";
    auto plain = textOnPath(word, 0);
    // The same object is walked before and after the settings change, so the second walk also
    // shows that new settings take effect without making a new text.
    const auto before = walk(*plain, baseline400());
    plain->setKerning(5);
    plain->setBaselineOffset(10);
    const auto after = walk(*plain, baseline400());
    ASSERT_EQ(before.size(), size_t(word.size()));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        // The kerning is added after each glyph: the first stays where it was and glyph i moves by
        // 5 times i, the last of the seven by 30.
        EXPECT_NEAR(after[i].x - before[i].x, 5.0 * double(i), 1e-3);
        // y grows downwards, so a positive offset of 10 lifts the baseline from 100 to 90.
        EXPECT_NEAR(after[i].y, 90.0, 1e-3);
    }
}

// The editor's loosen and tighten set a kern on single characters: it widens the space after
// each of them, on top of the kerning the whole text has.
TEST_F(TextOnPathTest, ACharacterKernAddsToTheTextsKerning) {
    // Three runs in both texts, told apart by colour in the plain one, so that both are
    // shaped in the same pieces.
    const QString word = "kerning";
    // Splits the word into "ke", "rn" and "ing". The first kern belongs to characters 2 and 3, the
    // second to characters 4 to 6, and the first two characters have none.
    auto threeRuns = [&](double kern1, double kern2, const pf::Color& colour) {
        pf::AttributedString text;
        pf::TextAttributes attributes = pwtest::dejaVu(20);
        text.append(word.left(2), attributes);
        attributes.kern = kern1; // after "r" and "n"
        attributes.color = colour;
        text.append(word.mid(2, 2), attributes);
        attributes.kern = kern2; // after "i", "n" and "g"
        attributes.color = pf::Color(0, 0, 1, 1);
        text.append(word.mid(4), attributes);
        return text;
    };
    // Zero kerns but the same colours, so that the runs break at the same letters and the
    // differences measured below come from the kerns alone.
    auto plain = TextOnPath::textOnPathWithString(threeRuns(0, 0, pf::Color(1, 0, 0, 1)), 0);
    const auto before = walk(*plain, baseline400());
    const pf::AttributedString kerned = threeRuns(4, -1.5, pf::Color(1, 0, 0, 1));
    // A glyph's shift is the sum of the kerns on the characters before it. The 4s on "r" and "n"
    // move glyph 3 by 4 and glyph 4 by 8, then each -1.5 takes some back: 6.5 and 5. With 5 on the
    // whole text, glyph i gets 5 times i more, so glyph 4 moves by 20 + 8 = 28.
    const struct {
        const char* name;
        float kerning;
        double shift[7];
        const char* keptAs;
    } cases[] = {
        {"character kerns only", 0.0f, {0, 0, 0, 4, 8, 6.5, 5}, "text-on-path-character-kerns"},
        {"added to the text's kerning", 5.0f, {0, 5, 10, 19, 28, 31.5, 35},
         "text-on-path-kerns-added"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = TextOnPath::textOnPathWithString(kerned, 0);
        text->setKerning(c.kerning);
        const auto after = walk(*text, baseline400());
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(after[i].x - before[i].x, c.shift[i], 1e-3) << "glyph " << i;
        pwtest::DocumentCanvas canvas(420, 140); // kept for a person to look at
        text->drawRect({}, baseline400(), canvas.context(), nullptr);
        canvas.image().save(QString::fromStdString(pwtest::outputPath(c.keptAs) + ".png"));
        // What the archive keeps is the text as typed, not the kerning added to it.
        EXPECT_EQ(text->textStorage().attributesAtIndex(2).kern, 4.0);
    }
}

TEST_F(TextOnPathTest, CaretHitTestAfterTheDrawnPathIsEditedAndFreed) {
    auto text = textOnPath("MMM", 0.25f);
    auto path = std::make_unique<KVBezierPath>(baseline400());
    pwtest::DocumentCanvas canvas(420, 140);
    // Drawing leaves the text with its own copy of the path, which the hit tests without a path
    // argument walk.
    text->drawRect({}, *path, canvas.context(), nullptr);
    const auto placed = walk(*text, *path);
    ASSERT_EQ(placed.size(), 3u);
    // The second letter has caret 1 before it and caret 2 after it. Points at a fifth and at four
    // fifths of its ink width, 8 units above the baseline, are clearly nearer to one than to the
    // other.
    const double w = placed[1].width;
    const pf::Point nearStart(float(placed[1].x + w * 0.2), 92.0f);
    const pf::Point nearEnd(float(placed[1].x + w * 0.8), 92.0f);
    EXPECT_EQ(text->cursorPositonAtPoint(nearStart), 1);
    EXPECT_EQ(text->cursorPositonAtPoint(nearEnd), 2);
    // Far from every glyph, so it must not be rounded to the closest caret.
    EXPECT_EQ(text->cursorPositonAtPoint({5, 130}), pw::NotFound);
    // A node edit moves the path down and the old one is freed, as an undo would free it:
    // the hit test walks its own copy, or the shape's current path when given.
    path = std::make_unique<KVBezierPath>(pathFrom({{0, 130}, {400, 130}}));
    EXPECT_EQ(text->cursorPositonAtPoint(nearStart), 1);
    // The path passed in lies at y 130, so the letters are now 30 units lower and the old point at
    // y 92 misses them.
    EXPECT_EQ(text->cursorPositonAtPoint(nearStart, *path), pw::NotFound);
    path.reset();
    // This point gave caret 2 before. It misses now because the call with the edited path also
    // replaced the kept copy, so the order of these checks matters; the answer comes from that
    // copy and not from the path just freed.
    EXPECT_EQ(text->cursorPositonAtPoint(nearEnd), pw::NotFound);
}

// Qt's own shaping of `text` in DejaVu Sans: the glyphs of its one line in drawing order, and
// how many of them have ink.
struct Shaped {
    std::vector<quint32> ids;
    size_t inked = 0;
};
// The font and its size match dejaVu(20), which the tests give the text on a path. The glyph ids
// can then be compared one by one.
Shaped shapedByQt(const QString& text) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Shaped shaped;
    for (const QGlyphRun& run : layout.lineAt(0).glyphRuns())
        for (quint32 id : run.glyphIndexes()) {
            shaped.ids.push_back(id);
            // Adds one for a glyph that has an outline and nothing for one without, such as a
            // space.
            shaped.inked += !run.rawFont().pathForGlyph(id).isEmpty();
        }
    return shaped;
}

// The walk places the glyphs text shapes into, each once, with the characters it stands for:
// a ligature once for its three letters, a letter and its accent both, a character outside the
// basic plane once; Text to Outlines gives one outline per glyph with ink.
TEST_F(TextOnPathTest, EachShapedGlyphIsPlacedOnceWithTheCharactersOfItsCluster) {
    // An accent has a glyph of its own but shares its letter's cluster, so both glyphs of the
    // accented "q" report (0, 2). In "office" the second glyph stands for characters 1 to 3. The
    // Hebrew and Arabic cases leave the clusters empty, which means that these are not compared,
    // though the glyph ids and the coverage still are.
    const struct {
        const char* name;
        QString text;
        std::vector<std::pair<int, int>> clusters; // first character and count, per glyph
    } cases[] = {
        {"plain Latin", QStringLiteral("Wave"), {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {"office", QStringLiteral("office"), {{0, 1}, {1, 3}, {4, 1}, {5, 1}}},
        {"fi as one code point", QStringLiteral("a\uFB01b"), {{0, 1}, {1, 1}, {2, 1}}},
        {"letter and combining accent", QStringLiteral("q\u0301z"), {{0, 2}, {0, 2}, {2, 1}}},
        {"outside the basic plane", QStringLiteral("a\U0001D538b"), {{0, 1}, {1, 2}, {3, 1}}},
        {"Hebrew", QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), {}},
        {"Arabic", QStringLiteral("\u0633\u0644\u0627\u0645"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Shaped expected = shapedByQt(c.text);
        ASSERT_FALSE(expected.ids.empty());
        auto text = TextOnPath::textOnPathWithString(
            pf::AttributedString(c.text, pwtest::dejaVu(20)), 0.1f);
        std::vector<quint32> ids;
        std::vector<std::pair<int, int>> clusters;
        text->evalutateTextOnPath(baseline400(), [&](const TextOnPath::PlacedGlyph& g) {
            ids.push_back(g.glyphIndex);
            clusters.emplace_back(g.character, g.characterLength);
        });
        // Compares the order as well as the ids, so a glyph placed twice, left out or out of turn
        // fails.
        EXPECT_EQ(ids, expected.ids);
        if (!c.clusters.empty()) {
            EXPECT_EQ(clusters, c.clusters);
        }
        // Marks the characters that each cluster claims. at() throws if a cluster reaches past the
        // end of the text, so a count that is too large is caught as well as a character left out.
        std::vector<bool> covered(size_t(c.text.size()), false);
        for (const auto& [first, count] : clusters)
            for (int i = first; i < first + count; ++i)
                covered.at(size_t(i)) = true;
        EXPECT_EQ(std::count(covered.begin(), covered.end(), false), 0)
            << "every character belongs to a placed glyph's cluster";
        EXPECT_EQ(text->extractGlyphOutlines(baseline400()).size(), expected.inked);
    }
    // Guards the "office" case: six letters have to become four glyphs, or the font has no
    // ligature to test.
    EXPECT_EQ(shapedByQt(QStringLiteral("office")).ids.size(), 4u) << "the font makes the ligature";
}

// A hit inside a ligature goes to the nearest of the places its split advance gives its
// characters; the caret drawn at a place inside it stands there too.
TEST_F(TextOnPathTest, CaretPlacesInsideALigatureSplitItsAdvance) {
    auto text = textOnPath("office", 0.25f);
    pwtest::DocumentCanvas canvas(420, 140);
    text->drawRect({}, baseline400(), canvas.context(), nullptr);
    std::optional<TextOnPath::PlacedGlyph> ligature;
    // Finds the ligature as the one glyph standing for three characters and keeps a copy, since it
    // is used after the walk has ended.
    text->evalutateTextOnPath(baseline400(), [&](const TextOnPath::PlacedGlyph& g) {
        if (g.characterLength == 3)
            ligature = g;
    });
    ASSERT_TRUE(ligature);
    const double advance = ligature->advance.x();
    const double fixedPoint = 1.0 / 64.0; // Qt splits in its fixed point
    // Three characters have four caret places: both ends of the glyph and two between its letters.
    ASSERT_EQ(ligature->carets.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ligature->carets[size_t(i)].offset, advance * i / 3.0, fixedPoint) << i;
    // The places lie at 0, 1/3, 2/3 and 1 of the advance and belong to carets 1 to 4. The answer
    // changes halfway between them, at 1/6, 1/2 and 5/6: 0.1 goes to caret 1, 0.2 and 0.45 to
    // caret 2, 0.6 to caret 3 and 0.9 to caret 4.
    const struct {
        double fraction;
        int caret;
    } hits[] = {{0.1, 1}, {0.2, 2}, {0.45, 2}, {0.6, 3}, {0.9, 4}};
    for (const auto& h : hits) {
        SCOPED_TRACE(h.fraction);
        // The point is chosen in the glyph's own coordinates, 6 units above its baseline, and
        // carried onto the page by the same transform that places the glyph.
        const pf::PointD at =
            ligature->transform.transformPoint(pf::PointD(advance * h.fraction, -6));
        EXPECT_EQ(text->cursorPositonAtPoint(at.toPoint()), h.caret);
    }
    text->setEditMode(true);
    for (int caret = 1; caret <= 4; ++caret) {
        SCOPED_TRACE(caret);
        // A selection of length 0 is a caret. The ligature begins at character 1, so caret 1
        // stands at its left edge and caret 4 at its right.
        text->setSelectionRange({caret, 0});
        const auto line = text->caretLine(baseline400());
        ASSERT_TRUE(line);
        EXPECT_NEAR(line->first.x, ligature->transform.tX + advance * (caret - 1) / 3.0,
                    fixedPoint);
    }
}

TEST_F(TextOnPathTest, OutlinesSkipSpacesAndCarryTheStoredColour) {
    pf::AttributedString string("A B", pwtest::dejaVu(20, pf::Color(1, 0, 0, 1)));
    auto text = TextOnPath::textOnPathWithString(string, 0);
    const auto outlines = text->extractGlyphOutlines(baseline400());
    // Three characters but two outlines: the space has no ink and is left out, so index 1 is the
    // "B".
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].color, pf::Color(1, 0, 0, 1));
    const pf::Rect b = outlines[1].path.bounds();
    // The "B" lies past the advances of the "A" and the space, so the outline is already in its
    // place along the path. It has no descender, so its box ends on the baseline at y 100.
    EXPECT_GT(b.origin.x, 15.0f);
    EXPECT_LT(b.origin.y, 100.0f);
    EXPECT_NEAR(pf::maxY(b), 100.0f, 0.5f);
    EXPECT_EQ(text->extractBezierPath(baseline400()).size(), 2u);
}

TEST_F(TextOnPathTest, CaretAndSelectionAreDrawnOnlyToTheScreen) {
    // Both switches are set on a fresh text and canvas, and the selection is there in every
    // combination. The difference in ink is then due to the switches alone.
    auto inkOf = [](bool toScreen, bool editMode) {
        auto text = textOnPath("Edit", 0.1f);
        text->setEditMode(editMode);
        text->setSelectionRange({1, 2});
        pwtest::DocumentCanvas canvas(420, 140);
        canvas.context().setDrawingToScreen(toScreen);
        text->drawRect({}, baseline400(), canvas.context(), nullptr);
        return canvas.inkedPixels({0, 60, 420, 60});
    };
    // Away from the screen, edit mode must not add a single pixel, or the selection would end up
    // in printed or exported drawings.
    EXPECT_EQ(inkOf(false, true), inkOf(false, false));
    EXPECT_GT(inkOf(true, true), inkOf(true, false) + 100);
}

TEST_F(TextOnPathTest, TextOnACircleAndOnAWave) {
    pwtest::DocumentCanvas canvas(720, 300);
    pf::GraphicsContext& context = canvas.context();
    // Lets the selection on the wave show in the picture.
    context.setDrawingToScreen(true);
    const KVBezierPath circle = KVBezierPath::bezierPathWithOvalInRect({30, 30, 240, 240});
    KVBezierPath wave;
    wave.moveToPoint({320, 150});
    // Four curves, each 90 units wide, run from x 320 to 680, with control points in turn 90 above
    // and 90 below y 150. A cubic reaches three quarters of that, so the wave swings between 82.5
    // and 217.5.
    for (int i = 0; i < 4; ++i) {
        const float x = 320 + i * 90.0f;
        const float dy = i % 2 == 0 ? -90.0f : 90.0f;
        wave.curveToPoint({x + 90, 150}, {x + 30, 150 + dy}, {x + 60, 150 + dy});
    }
    // An accent of its own (e and a combining acute) and the ligatures of "office" and "fl".
    pf::AttributedString circleText(QStringLiteral("Text flows round a circle to the Cafe\u0301 "),
                                    pwtest::dejaVu(18, pf::Color(0.1f, 0.2f, 0.7f, 1)));
    circleText.append("office", pwtest::dejaVu(18, pf::Color(0.8f, 0.1f, 0.1f, 1)));
    auto onCircle = TextOnPath::textOnPathWithString(circleText, 0.0f);
    auto onWave = textOnPath("Riding the wave, up and down and up", 0.5f,
                             pf::TextAlignment::Center);
    onWave->setBaselineOffset(4);
    onWave->setEditMode(true);
    onWave->setSelectionRange({6, 3});
    // The cast gives both pairs the same type: the circle is const and the wave is not, and a
    // braced list needs elements of one type.
    for (auto [text, path] : {std::pair{onCircle.get(), &circle}, std::pair{onWave.get(), static_cast<const KVBezierPath*>(&wave)}}) {
        context.setStrokeColor(pf::Color(0.75f, 0.75f, 0.75f, 1));
        context.setLineWidth(1);
        path->stroke(context);
        text->drawRect({}, *path, context, nullptr);
        text->drawOrigin(context, 1.0f);
    }
    ASSERT_TRUE(canvas.image().save(
        QString::fromStdString(pwtest::outputPath("text-on-path.png"))));
    // Glyphs sit outside the circle's top (the text's baseline is the path) and on the wave.
    EXPECT_GT(canvas.inkedPixels({120, 5, 60, 25}), 30);
    // The box spans the wave's full width and leaves room above and below its swing for the
    // letters.
    EXPECT_GT(canvas.inkedPixels({320, 40, 360, 230}), 300);
}

TEST_F(TextOnPathTest, AStyleArchiveReadsBackTheInstalledClass) {
    // Installs the text classes first, so that the style's archive is read back with the class
    // that can lay out text.
    pw::installTextServices();
    auto style = std::make_shared<plAttribute>();
    style->setTextOnPath(std::shared_ptr<KVTextOnPath>(textOnPath("Styled", 0.75f)));
    QString error;
    const auto read =
        pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<plAttribute>(
                                 pf::KeyedArchiver::archivedDataWithRootObject(style)),
                             &error);
    ASSERT_TRUE(read) << error.toStdString();
    // The style hands out the base class. The cast gives null if the archive was read back as
    // anything but a TextOnPath, so it checks the class as well as giving access to the text.
    const auto* text = dynamic_cast<const TextOnPath*>(read->textOnPath().get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textStorage().string(), "Styled");
    EXPECT_EQ(text->position(), 0.75f);
}
