// Dash patterns: the shipped resource, the property-list form, and which patterns can dash.
#include "model/style/dashPatternTable.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Adds the XML header and the root element, so a case spells out just the body it is about.
QByteArray plist(const char* body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") +
           body + "</plist>";
}

} // namespace

TEST(dashPatternTable, ShippedResourceFillsTheTableOnce) {
    QFile resource(QString::fromLatin1(DashPatternResource));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const auto shipped = dashPatternsFromPropertyList(resource.readAll());
    ASSERT_TRUE(shipped) << shipped.error().toStdString();
    // Fatal on purpose: the check of entry 1 below would index past the end of a shorter list.
    ASSERT_GE(shipped->size(), 4u);
    for (const DashPattern& pattern : *shipped)
        EXPECT_TRUE(isUsableDashPattern(pattern));
    EXPECT_EQ((*shipped)[1], (DashPattern{4.0f, 2.0f})); // short dashes

    // Every test program starts with the table filled from the resource.
    EXPECT_EQ(dashPatternTable(), *shipped);
    // Both ways of filling report false because the table is already full, and the last comparison
    // shows that the refused {1, 1} replaced nothing.
    EXPECT_FALSE(fillDashPatternTableFromResource());
    EXPECT_FALSE(fillDashPatternTable({{1.0f, 1.0f}}));
    EXPECT_EQ(dashPatternTable(), *shipped);
}

TEST(dashPatternTable, PropertyListForm) {
    // Three entries give three patterns. Reals and integers may be mixed, and the negative -2 is
    // read as it stands: parsing does not judge whether a pattern can dash, isUsableDashPattern
    // does.
    const auto patterns = dashPatternsFromPropertyList(
        plist("<array><dict><key>Segments</key><array><real>1.5</real><integer>3</integer>"
              "<integer>-2</integer></array></dict>"
              "<dict><key>Other</key><string>x</string></dict>"
              "<dict><key>Segments</key><array/></dict></array>"));
    ASSERT_TRUE(patterns);
    ASSERT_EQ(patterns->size(), 3u);
    EXPECT_EQ((*patterns)[0], (DashPattern{1.5f, 3.0f, -2.0f}));
    EXPECT_TRUE((*patterns)[1].empty()); // no "Segments": kept, so later numbers stay put
    EXPECT_TRUE((*patterns)[2].empty());

    struct Case {
        const char* name;
        QByteArray data;
    };
    // Each input breaks the form at one level, from the bytes as a whole down to a single segment.
    // One bad entry fails the whole read with a message, unlike a missing "Segments" key.
    const Case bad[] = {
        {"empty", QByteArray()},
        {"not a property list", QByteArray("dots and dashes")},
        {"not an array", plist("<dict/>")},
        {"entry not a dictionary", plist("<array><string>dots</string></array>")},
        {"segments not an array",
         plist("<array><dict><key>Segments</key><real>1</real></dict></array>")},
        {"segment not a number",
         plist("<array><dict><key>Segments</key><array><string>1</string></array></dict>"
               "</array>")},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        const auto patterns = dashPatternsFromPropertyList(c.data);
        ASSERT_FALSE(patterns);
        EXPECT_FALSE(patterns.error().isEmpty());
    }
}

TEST(dashPatternTable, OnlyPatternsWithPositiveLengthsDash) {
    struct Case {
        const char* name;
        DashPattern pattern;
        bool usable;
    };
    // A zero length is fine beside a positive one, but {0, 0} would never advance along the path.
    // In {4, -2} the sum is still positive, so the lengths have to be checked one by one. NaN and
    // infinity need a check of their own, as a plain test for negative values lets both through.
    const Case cases[] = {
        {"dash and gap", {4, 2}, true},
        {"zero-length dot", {0, 2}, true},
        {"empty", {}, false},
        {"all zero", {0, 0}, false},
        {"negative length", {4, -2}, false},
        {"not a number", {4, NAN}, false},
        {"infinite", {INFINITY, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isUsableDashPattern(c.pattern), c.usable);
    }
}
