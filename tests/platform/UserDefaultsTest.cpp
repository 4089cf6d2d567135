// User defaults: registered against stored values, coercion of stored forms, colours, signals.
#include "platform/services/UserDefaults.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pf;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    QString path() const { return _folder.filePath("Plotwright.ini"); }

    QTemporaryDir _folder;
};

TEST_F(UserDefaultsTest, StoredValuesOverRegisteredOnesAndPersist) {
    const QVariantMap registered{{"SVGImportMaxSize", 1400},
                                 {"TemplateName", "US Letter"},
                                 {"UseImageCache", true},
                                 {"PrefPanelPositionX", -1.0}};
    {
        UserDefaults defaults(path());
        defaults.registerDefaults(registered);
        EXPECT_EQ(defaults.integerForKey("SVGImportMaxSize"), 1400);
        EXPECT_EQ(defaults.stringForKey("TemplateName"), "US Letter");
        EXPECT_TRUE(defaults.boolForKey("UseImageCache"));
        EXPECT_EQ(defaults.floatForKey("PrefPanelPositionX"), -1.0f);
        EXPECT_FALSE(defaults.objectForKey("lastCheckVideoFeed").isValid());
        EXPECT_EQ(defaults.integerForKey("Unknown"), 0);

        defaults.setInteger(2000, "SVGImportMaxSize");
        defaults.setBool(false, "UseImageCache");
        defaults.setFloat(0.1f, "PrefPanelPositionX");
        defaults.setString("A4", "TemplateName");
        EXPECT_EQ(defaults.integerForKey("SVGImportMaxSize"), 2000);
        defaults.removeObjectForKey("TemplateName");
        EXPECT_EQ(defaults.stringForKey("TemplateName"), "US Letter");
    }
    // Stored values survive in the file (as text); registered ones must be registered again.
    UserDefaults reopened(path());
    EXPECT_EQ(reopened.integerForKey("SVGImportMaxSize"), 2000);
    EXPECT_FALSE(reopened.boolForKey("UseImageCache"));
    EXPECT_EQ(reopened.floatForKey("PrefPanelPositionX"), 0.1f);
    EXPECT_FALSE(reopened.objectForKey("TemplateName").isValid());
    reopened.registerDefaults(registered);
    EXPECT_EQ(reopened.stringForKey("TemplateName"), "US Letter");
    reopened.removeObjectForKey("SVGImportMaxSize");
    EXPECT_EQ(reopened.integerForKey("SVGImportMaxSize"), 1400);
}

TEST_F(UserDefaultsTest, TypedGettersCoerceEveryStoredForm) {
    struct Case {
        QVariant stored;
        bool asBool;
        int asInteger;
        double asDouble;
    };
    const Case cases[] = {
        {"YES", true, 1, 1.0},  {"yes", true, 1, 1.0},
        {"true", true, 1, 1.0}, {"TRUE", true, 1, 1.0},
        {"NO", false, 0, 0.0},  {"false", false, 0, 0.0},
        {"1", true, 1, 1.0},    {"0", false, 0, 0.0},
        {"007", true, 7, 7.0},  {"12abc", true, 12, 12.0},
        {"abc", false, 0, 0.0}, {" 3.5", true, 3, 3.5},
        {"-2", true, -2, -2.0}, {"1e3", true, 1000, 1000},
        {"", false, 0, 0.0},    {"0.5", false, 0, 0.5},
        {1, true, 1, 1.0},      {0, false, 0, 0.0},
        {0.25, true, 0, 0.25},  {true, true, 1, 1.0},
        {false, false, 0, 0.0}, {"1e300", true, 2147483647, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        {
            UserDefaults defaults(path());
            defaults.setObject(c.stored, "Key");
            EXPECT_EQ(defaults.boolForKey("Key"), c.asBool);
            EXPECT_EQ(defaults.integerForKey("Key"), c.asInteger);
            EXPECT_EQ(defaults.doubleForKey("Key"), c.asDouble);
        }
        UserDefaults reopened(path()); // now read back from the file's text
        EXPECT_EQ(reopened.boolForKey("Key"), c.asBool);
        EXPECT_EQ(reopened.integerForKey("Key"), c.asInteger);
        EXPECT_EQ(reopened.doubleForKey("Key"), c.asDouble);
    }
}

TEST_F(UserDefaultsTest, ColoursAreStoredAsText) {
    {
        UserDefaults defaults(path());
        defaults.registerDefaults({{"SnapColor", QColor::fromRgbF(0.41f, 0.6f, 0.0f, 1.0f)}});
        EXPECT_EQ(*defaults.colorForKey("SnapColor"), QColor::fromRgbF(0.41f, 0.6f, 0.0f, 1.0f));
        defaults.setColor(QColor::fromRgbF(0.25f, 0.5f, 1.0f, 0.75f), "SnapColor");
        defaults.setString("#ff0000", "Broken");
        EXPECT_FALSE(defaults.colorForKey("Broken"));
        EXPECT_FALSE(defaults.colorForKey("Absent"));
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("SnapColor=0.25 0.5 1 0.75"));
    UserDefaults reopened(path());
    EXPECT_EQ(*reopened.colorForKey("SnapColor"), QColor::fromRgbF(0.25f, 0.5f, 1.0f, 0.75f));
}

TEST_F(UserDefaultsTest, ChangesAreSignalledPerKey) {
    UserDefaults defaults(path());
    defaults.registerDefaults({{"KeepToolActive", false}});
    QStringList signalled;
    QObject::connect(&defaults, &UserDefaults::valueChanged,
                     [&](const QString& key) { signalled << key; });
    int keepToolActiveChanges = 0;
    QObject context;
    defaults.observeKey("KeepToolActive", &context, [&] { ++keepToolActiveChanges; });

    defaults.setBool(true, "KeepToolActive");
    defaults.setBool(true, "KeepToolActive"); // same value: no signal
    defaults.setInteger(5, "Other");
    defaults.removeObjectForKey("KeepToolActive"); // back to the registered NO
    defaults.removeObjectForKey("KeepToolActive"); // nothing stored: no signal
    defaults.registerDefaults({{"KeepToolActive", true}, {"Other", 9}}); // Other is stored

    EXPECT_EQ(signalled,
              (QStringList{"KeepToolActive", "Other", "KeepToolActive", "KeepToolActive"}));
    EXPECT_EQ(keepToolActiveChanges, 3);
    EXPECT_TRUE(defaults.boolForKey("KeepToolActive"));
}

} // namespace
