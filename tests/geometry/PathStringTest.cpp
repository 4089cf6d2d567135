// Path strings of KVBezierPath and of the platform path: exact texts, errors, locale, bad input.
#include "geometry/KVBezierPath.h"
#include "geometry/PlatformPathStrings.h"

#include "platform/graphics/PlatformPath.h"
#include "tests/support/TestSupport.h"

#include <QString>
#include <QtGlobal>

#include <clocale>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using pf::Point;

// Collects the lines the program logs while it lives.
class LogCapture {
public:
    // The captured lines live in a static list, so they are cleared here; otherwise messages from
    // an earlier capture would be counted in this one.
    LogCapture() {
        s_lines.clear();
        _previous = qInstallMessageHandler(&LogCapture::handler);
    }
    // Puts back the handler that was installed before. Captures therefore have to end in the
    // reverse order of their creation, which plain local variables guarantee.
    ~LogCapture() { qInstallMessageHandler(_previous); }
    const std::vector<std::string>& lines() const { return s_lines; }

private:
    // Qt takes a plain function pointer as handler, so this has to be static and can reach only
    // static data. Type and context are dropped: a message of any severity counts as a line.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) {
        s_lines.push_back(message.toStdString());
    }
    static inline std::vector<std::string> s_lines;
    QtMessageHandler _previous = nullptr;
};

// Appends the elements directly instead of parsing a text, so the writer's expectations do not
// depend on the reader.
KVBezierPath makePath(std::initializer_list<KVPathElement> elements) {
    KVBezierPath path;
    for (const KVPathElement& element : elements)
        path.appendElement(element);
    return path;
}

TEST(PathString, WriterTexts) {
    struct Case {
        const char* name;
        KVBezierPath path;
        const char* text;
    };
    // Each element is expected to end with a space, the last one too. Numbers keep six significant
    // digits: 1234567 becomes 1.23457e+06 and 0.0000125 becomes 1.25e-05.
    const Case cases[] = {
        {"empty", KVBezierPath(), ""},
        {"move, line, close",
         makePath({{KVMoveToElement, {Point(10, 20)}},
                   {KVLineToElement, {Point(30.5f, 40)}},
                   {KVClosePathElement, {}}}),
         "M 10 20 L 30.5 40 Z "},
        {"curve: control 1, control 2, end",
         makePath({{KVMoveToElement, {Point(0, 0)}},
                   {KVCurveToElement, {Point(1, 2), Point(3, 4), Point(5, 6)}}}),
         "M 0 0 C 1 2 3 4 5 6 "},
        {"six significant digits",
         makePath({{KVMoveToElement, {Point(1234567, 12.5f)}},
                   {KVLineToElement, {Point(0.0000125f, -0.25f)}}}),
         "M 1.23457e+06 12.5 L 1.25e-05 -0.25 "},
        {"float widened", makePath({{KVMoveToElement, {Point(0.1f, 1.0f / 3.0f)}}}),
         "M 0.1 0.333333 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path.stringPathDescription(), c.text);
        // The platform path converted from the same elements must give the identical text.
        EXPECT_EQ(stringPathDescription(c.path.nsbezierPath()), c.text);
    }
}

struct ReadCase {
    const char* text;
    const char* elements; // the path read, written back
    const char* error;    // the logged message, or null for none
    // What the platform path reads where it differs: it keeps consecutive move-tos and refuses
    // a line or curve before any move.
    const char* platformElements = nullptr;
    // Looked at only when platformElements is set; null then means that no message is expected,
    // even if error names one.
    const char* platformError = nullptr;
};

// An element counts only once it is complete. In "M 0 0 C 1 2 3 4 5 Z" the sixth curve number is
// absent, so the whole curve is dropped, Y2 is reported and the move stays. In "M 1e 2" the error
// names Y, so the 1 was taken as X and the dangling e stopped the next number. A Z directly
// followed by another letter is refused and not kept either.
const ReadCase readCases[] = {
    {"", "", nullptr},
    {"   \n\t ", "", nullptr},
    {"M 10 20 L 30.5 40 Z", "M 10 20 L 30.5 40 Z ", nullptr},
    {"\n  M10 20L30 40\r\nZ  ", "M 10 20 L 30 40 Z ", nullptr},
    {"M +1.5e1 -.5 L 1. 2E-1", "M 15 -0.5 L 1 0.2 ", nullptr},
    {"C 1 2 3 4 5 6", "C 1 2 3 4 5 6 ", nullptr, "", "No current point for curve"},
    {"M 1 2 Z L 3 4", "M 1 2 Z L 3 4 ", nullptr, "M 1 2 Z M 1 2 L 3 4 "},
    {"M 1.23457e+06 0", "M 1.23457e+06 0 ", nullptr},
    {"M 0 0 Z M 5 5", "M 0 0 Z M 5 5 ", nullptr},
    {"M 1 1 M 2 2", "M 2 2 ", nullptr, "M 1 1 M 2 2 "},
    {"M 10 20 L 30", "M 10 20 ", "Command L Invalid Value Y"},
    {"M 10,20", "", "Command M Invalid Value Y"},
    {"m 10 20", "", "Invalid Command"},
    {"M 1 2 3 4", "M 1 2 ", "Invalid Command"},
    {"M 0 0 ZM 5 5", "M 0 0 ", "Invalid Command"},
    {"M 1 2 L", "M 1 2 ", "Command L Invalid Value X"},
    {"M", "", "Command M Invalid Value X"},
    {"M 1", "", "Command M Invalid Value Y"},
    {"L x", "", "Command L Invalid Value X"},
    {"M 0 0 C", "M 0 0 ", "Command C Invalid Value X"},
    {"M 0 0 C 1", "M 0 0 ", "Command C Invalid Value Y"},
    {"M 0 0 C 1 2", "M 0 0 ", "Command C Invalid Value X1"},
    {"M 0 0 C 1 2 3", "M 0 0 ", "Command C Invalid Value Y1"},
    {"M 0 0 C 1 2 3 4", "M 0 0 ", "Command C Invalid Value X2"},
    {"M 0 0 C 1 2 3 4 5 Z", "M 0 0 ", "Command C Invalid Value Y2"},
    {"M 1e 2", "", "Command M Invalid Value Y"},
    {"M . 2", "", "Command M Invalid Value X"},
    {"M 1 2 Q 3 4", "M 1 2 ", "Invalid Command"},
    {"M 1 2 L 3 4 ?", "M 1 2 L 3 4 ", "Invalid Command"},
};

TEST(PathString, ReaderKeepsElementsBeforeAnErrorAndLogsIt) {
    for (const ReadCase& c : readCases) {
        SCOPED_TRACE(c.text);
        // Created before the reader runs and anew for each row, so the list holds this row's
        // messages alone.
        LogCapture log;
        const KVBezierPath path = KVBezierPath::bezierPathFromStringPathDescrition(c.text);
        EXPECT_EQ(path.stringPathDescription(), c.elements);
        if (c.error) {
            // Exactly one message is expected because reading ends at the first fault. The check
            // is fatal, since the next line indexes the list.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0], std::string("initWithStringPathDescrition error:") + c.error);
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

TEST(PathString, PlatformReaderAcceptsTheSameTexts) {
    for (const ReadCase& c : readCases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        const pf::PlatformPath path = platformPathFromStringPathDescrition(c.text);
        const char* elements = c.platformElements ? c.platformElements : c.elements;
        // The choice hangs on platformElements, not on platformError. For "M 1 2 Z L 3 4" the
        // elements differ while platformError is null, so a silent read is expected.
        const char* error = c.platformElements ? c.platformError : c.error;
        EXPECT_EQ(stringPathDescription(path), elements);
        if (error) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0], std::string("initWithStringPathDescrition error:") + error);
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

// Points are stored in the order of the text, so distinct coordinates reveal any swap of handles
// and end point.
TEST(PathString, CurveRolesSurviveAndNumbersKeepSixDigits) {
    const KVBezierPath curve = KVBezierPath::bezierPathFromStringPathDescrition("C 1 2 3 4 5 6");
    ASSERT_EQ(curve.elementCount(), 1);
    EXPECT_EQ(curve.elements()[0].points[0], Point(1, 2)); // control point 1
    EXPECT_EQ(curve.elements()[0].points[1], Point(3, 4)); // control point 2
    EXPECT_EQ(curve.elements()[0].points[2], Point(5, 6)); // end

    KVBezierPath big;
    big.moveToPoint({1234567, 0});
    const KVBezierPath back =
        KVBezierPath::bezierPathFromStringPathDescrition(big.stringPathDescription());
    // The trip through text loses digits: 1234567 is written as 1.23457e+06 and comes back as
    // 1234570.
    EXPECT_EQ(back.elements()[0].points[0].x, 1234570.0f);
}

// Overflow and underflow are values here, not errors, so both elements survive. 1e39 is beyond the
// largest float, about 3.4e38, and reads as infinity; -1e400 keeps its sign; 1e-50 is too small
// for a float and becomes 0.
TEST(PathString, OutOfRangeNumbersReadLikeTheScanner) {
    const KVBezierPath path = KVBezierPath::bezierPathFromStringPathDescrition(
        "M 1e39 -1e400 L 1e-50 0.000000000000000000000000000000000000000000000001e-9999");
    ASSERT_EQ(path.elementCount(), 2);
    EXPECT_TRUE(std::isinf(path.elements()[0].points[0].x));
    EXPECT_LT(path.elements()[0].points[0].y, 0.0f);
    EXPECT_TRUE(std::isinf(path.elements()[0].points[0].y));
    EXPECT_EQ(path.elements()[1].points[0], Point(0, 0));
}

// Qt's application object has already taken the user's locale; a German one must not turn the
// full stop into a comma in either direction.
TEST(PathString, CLocaleWhateverTheProcessLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer that the
    // returned pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps makes it)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 12.5);
    EXPECT_STREQ(probe, "12,5"); // the locale is really in force

    KVBezierPath path;
    path.moveToPoint({12.5f, -0.25f});
    EXPECT_EQ(path.stringPathDescription(), "M 12.5 -0.25 ");
    EXPECT_EQ(stringPathDescription(path.nsbezierPath()), "M 12.5 -0.25 ");
    const KVBezierPath read = KVBezierPath::bezierPathFromStringPathDescrition("M 12.5 3.75");
    ASSERT_EQ(read.elementCount(), 1);
    EXPECT_EQ(read.elements()[0].points[0], Point(12.5f, 3.75f));
    // The comma here separates the coordinates, so a decimal comma would make the text ambiguous.
    EXPECT_EQ(path.description(), "\n0: MoveTo (12.5,-0.25), \n");
    std::setlocale(LC_ALL, saved.c_str());
}

// Damaged text never crashes or hangs, and what was read writes a text that reads back the same.
TEST(PathString, DamagedTextsNeverCrash) {
    // The explicit length of 11 keeps the embedded null character and the text after it.
    const std::string seeds[] = {"M 10 20 L 30.5 40 C 1 2 3 4 5 6 Z", "M1e5 2e-5L-3 .4Z",
                                 std::string("M 1 2\0L 3 4", 11)};
    const char alphabet[] = "MLCZmlcz0123456789+-.eE ,\n\t\xff\x80";
    // A fixed seed yields the same texts on each run, so a failure can be repeated.
    std::mt19937 random(20261212);
    // Keeps the expected error messages out of the test output; its lines are not checked.
    LogCapture log;
    for (int round = 0; round < 3000; ++round) {
        std::string text = seeds[round % 3];
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < edits; ++i) {
            // Avoids a modulo by zero on an empty text, where position 0 is still valid for an
            // insertion.
            const size_t at = text.empty() ? 0 : random() % text.size();
            // One is subtracted to leave out the literal's terminating null.
            const char c = alphabet[random() % (sizeof alphabet - 1)];
            switch (random() % 3) {
            case 0:
                text.insert(at, 1, c);
                break;
            case 1:
                if (!text.empty())
                    text.erase(at, 1);
                break;
            default:
                if (!text.empty())
                    text[at] = c;
                break;
            }
        }
        const KVBezierPath path = KVBezierPath::bezierPathFromStringPathDescrition(text);
        const std::string written = path.stringPathDescription();
        (void)platformPathFromStringPathDescrition(text);
        // Tested only after both readers have run, so overflowing texts still exercise them.
        if (written.find("inf") != std::string::npos)
            continue; // an overflowing number reads as infinity, which no reader accepts back
        const KVBezierPath again = KVBezierPath::bezierPathFromStringPathDescrition(written);
        // Texts are compared rather than paths, because the first writing may round to six digits;
        // writing the rounded values again must change nothing.
        ASSERT_EQ(again.stringPathDescription(), written) << "from: " << text;
    }
}

} // namespace
