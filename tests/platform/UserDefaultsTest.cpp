// User defaults: registered against stored values, coercion of stored forms, colours, signals.
#include "platform/services/UserDefaults.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace pf;

namespace {

// Checks UserDefaults against real INI files, with a temporary folder for every test so that
// nothing stored by one reaches another. Values go in through the setters or a hand-written file,
// and lookups are expected to find a stored value first and a registered one behind it. Tests that
// look at the file do so after an inner block has ended the UserDefaults that wrote it; they then
// open the path again or read its bytes. The last test uses QSettings as the reference for the
// file format.
class UserDefaultsTest : public ::testing::Test {
protected:
    QString path() const { return _folder.filePath("Plotwright.ini"); }
    // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper, not
    // the calling test. The text is flushed and the file closed when `file` goes out of scope,
    // before the test opens the path.
    void writeFile(const QByteArray& text) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // A file that cannot be opened gives empty bytes, so a check that looks for text in it fails.
    QByteArray fileText() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // GoogleTest builds a new fixture for each test, and the folder is removed with its files when
    // that fixture is destroyed.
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
        // A key neither stored nor registered gives an invalid QVariant, while a typed getter
        // turns the same absence into zero.
        EXPECT_FALSE(defaults.objectForKey("lastCheckVideoFeed").isValid());
        EXPECT_EQ(defaults.integerForKey("Unknown"), 0);

        defaults.setInteger(2000, "SVGImportMaxSize");
        defaults.setBool(false, "UseImageCache");
        defaults.setFloat(0.1f, "PrefPanelPositionX");
        defaults.setString("A4", "TemplateName");
        EXPECT_EQ(defaults.integerForKey("SVGImportMaxSize"), 2000);
        // Removing takes away only the stored "A4", which uncovers the registered "US Letter"
        // again.
        defaults.removeObjectForKey("TemplateName");
        EXPECT_EQ(defaults.stringForKey("TemplateName"), "US Letter");
    }
    // Stored values survive in the file (as text); registered ones must be registered again.
    UserDefaults reopened(path());
    EXPECT_EQ(reopened.integerForKey("SVGImportMaxSize"), 2000);
    EXPECT_FALSE(reopened.boolForKey("UseImageCache"));
    // Compared exactly: the text in the file must carry enough digits to give back the same float.
    EXPECT_EQ(reopened.floatForKey("PrefPanelPositionX"), 0.1f);
    // The stored value was removed before the file was closed and registered values are not
    // written, so nothing is found until registerDefaults runs below.
    EXPECT_FALSE(reopened.objectForKey("TemplateName").isValid());
    reopened.registerDefaults(registered);
    EXPECT_EQ(reopened.stringForKey("TemplateName"), "US Letter");
    // The stored 2000 came from the file this time; removing it must still uncover the registered
    // 1400.
    reopened.removeObjectForKey("SVGImportMaxSize");
    EXPECT_EQ(reopened.integerForKey("SVGImportMaxSize"), 1400);
}

// Each row is checked twice, first on the object that stored it and then on one that has only the
// file, so that losing the value's type on disk does not change the answer.
TEST_F(UserDefaultsTest, TypedGettersCoerceEveryStoredForm) {
    struct Case {
        QVariant stored;
        bool asBool;
        int asInteger;
        double asDouble;
    };
    // A leading number counts and what follows it is ignored, so "12abc" is 12, while text without
    // one is zero unless it is a word for true. The getters do not derive from one another: "0.5"
    // is 0.5 as a double but 0 as an integer and false as a bool. Integers are read through the
    // exponent, so "1e3" is 1000, and are held to the int range, so "1e300" gives 2147483647.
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
        // Names the row in a failure. Rows such as "1" and 1 print alike, so their types have to
        // be told apart in the table.
        SCOPED_TRACE(c.stored.toString().toStdString());
        {
            // All rows share one file and one key, each overwriting the row before it.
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
        // Registered as a QColor, not as text, so colorForKey has to accept both forms.
        defaults.registerDefaults({{"SnapColor", QColor::fromRgbF(0.41f, 0.6f, 0.0f, 1.0f)}});
        EXPECT_EQ(*defaults.colorForKey("SnapColor"), QColor::fromRgbF(0.41f, 0.6f, 0.0f, 1.0f));
        defaults.setColor(QColor::fromRgbF(0.25f, 0.5f, 1.0f, 0.75f), "SnapColor");
        // Text that is not in the stored colour form gives no colour, the same result as an absent
        // key.
        defaults.setString("#ff0000", "Broken");
        EXPECT_FALSE(defaults.colorForKey("Broken"));
        EXPECT_FALSE(defaults.colorForKey("Absent"));
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The order is red, green, blue, alpha. QColor holds 16 bits a component, so 0.25 is kept as
    // 16384 of 65535, about 0.250004; the text must show the short 0.25, and reading that lands on
    // 16384 again.
    EXPECT_TRUE(file.readAll().contains("SnapColor=0.25 0.5 1 0.75"));
    UserDefaults reopened(path());
    EXPECT_EQ(*reopened.colorForKey("SnapColor"), QColor::fromRgbF(0.25f, 0.5f, 1.0f, 0.75f));
}

TEST_F(UserDefaultsTest, ChangesAreSignalledPerKey) {
    UserDefaults defaults(path());
    defaults.registerDefaults({{"KeepToolActive", false}});
    QStringList signalled;
    // Connected after the first registerDefaults, so that registration is not in the list checked
    // below.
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
    // Nothing is stored for KeepToolActive, so its value goes from false to true and is signalled.
    // The stored 5 hides the new 9 for Other, whose value stays the same and gives no signal.
    defaults.registerDefaults({{"KeepToolActive", true}, {"Other", 9}}); // Other is stored

    // In order: the first setBool, setInteger, the first removal and the second registration.
    // Three of the four are for KeepToolActive, which is the count the key's own observer must
    // reach.
    EXPECT_EQ(signalled,
              (QStringList{"KeepToolActive", "Other", "KeepToolActive", "KeepToolActive"}));
    EXPECT_EQ(keepToolActiveChanges, 3);
    EXPECT_TRUE(defaults.boolForKey("KeepToolActive"));
}

// At namespace scope because Qt's message handler is a plain function pointer and cannot capture a
// local list.
QStringList logged;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    logged << message;
}

// Qt keeps some values as serialised binary, and its own reader trusts the counts inside: each
// of these made it allocate from 2 to 137 GB. The keys around them are kept.
TEST_F(UserDefaultsTest, HostileSerialisedValuesAreLeftOutWithAWarning) {
    // The doubled backslashes reach the file as single ones, which makes them escapes of the INI
    // format and not of C++.
    writeFile(
        "[General]\n"
        "TemplateName=A4\n"
        // A list of four billion items.
        "DefaultUnit=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)\n"
        // A type named by the file: a polygon of four billion points.
        "SnapColor=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\nQPolygonF\\0\\xff\\xff\\xff\\xf0)\n"
        // A date and time that is a list again, once in a list of values.
        "lastCheckVideoFeed=@DateTime(\\0\\0\\0\\t\\0\\xff\\xff\\xff\\xf0)\n"
        "Layout=a, @DateTime(\\0\\0\\0\\t\\0\\xff\\xff\\xff\\xf0)\n"
        // A time in a zone named by a path: looked up in the system's zone files.
        "ZonedTime=\"@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x8e\\xcb\\x3\\xdc\\xc5\\0\\x3"
        "\\0\\0\\0\\x16\\0.\\0.\\0/\\0.\\0.\\0/\\0\\x65\\0t\\0\\x63\\0/\\0x)\"\n"
        // A key that would clear the terminal the warning is read on.
        "Clear%1B%5B2J=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xf0)\n"
        "PrefPanelPositionX=120.5\n");
    logged.clear();
    // Installed before the UserDefaults is built so that warnings given while loading are caught.
    // It is put back before the assertions on the log, so a failing ASSERT cannot leave it in
    // place for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    {
        UserDefaults defaults(path());
        defaults.registerDefaults({{"DefaultUnit", 2}});
        EXPECT_EQ(defaults.stringForKey("TemplateName"), "A4");
        EXPECT_EQ(defaults.doubleForKey("PrefPanelPositionX"), 120.5);
        // The value in the file was left out, so the registered 2 shows through as if nothing had
        // been stored.
        EXPECT_EQ(defaults.integerForKey("DefaultUnit"), 2);
        // These have no registered value to fall back on. Layout is a list with one good item, yet
        // the whole key goes.
        for (const char* key : {"SnapColor", "lastCheckVideoFeed", "Layout", "ZonedTime"})
            EXPECT_FALSE(defaults.objectForKey(key).isValid()) << key;
        // A change made after loading, so that the file is written again with the bad values gone.
        defaults.setBool(true, "UseImageCache");
    }
    qInstallMessageHandler(previous);
    // One message for each of the six bad keys, in file order. It has to be an ASSERT because
    // indexes 0 and 5 are read next.
    ASSERT_EQ(logged.size(), 6) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged[0].contains(path()) && logged[0].contains("DefaultUnit"));
    // In the file's key %1B is the escape character and %5B is "[", so the warning must show the
    // first as "?" and may keep the second.
    EXPECT_TRUE(logged[5].contains("\"Clear?[2J\"")) << logged[5].toStdString();
    // Written back without what could not be read.
    const QByteArray text = fileText();
    EXPECT_TRUE(text.contains("TemplateName=A4\n") && text.contains("UseImageCache=true\n"));
    EXPECT_FALSE(text.contains("@Variant") || text.contains("@DateTime")) << text.toStdString();
}

// The file stays Qt's INI: what Qt wrote reads as Qt reads it, and what we write reads in Qt as
// the same value.
TEST_F(UserDefaultsTest, QtReadsAndWritesTheFileAlike) {
    // Each entry strains one part of the format: separators, outer spaces, a leading "@", lists,
    // time zones, keys that need escaping. The Unicode literal is split because the "e" would
    // otherwise be read as part of the hex escape before it. Bytes has its length given because it
    // contains a zero byte.
    const QVariantMap values{
        {"Plain", "A4"},
        {"Spaced", " lead and trail "},
        {"Separators", "a,b;c=d"},
        {"Escapes", QString("q\"b\\s\x01\t\n0x")},
        {"Unicode", QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                      "e \xe2\x98\x83 \xf0\x9f\x98\x80")},
        {"At", "@at"},
        {"Mail", "a@example.org?cc=b@example.org"},
        {"Empty", ""},
        {"NoItems", QStringList{}},
        {"OneItem", QStringList{"one"}},
        {"Items", QStringList{"a", "b,c", "@d", " e"}},
        {"Bool", true},
        {"Integer", 42},
        {"Large", qint64(1) << 40},
        {"Double", 0.1},
        {"Utc", QDateTime(QDate(2026, 12, 12), QTime(18, 0), QTimeZone::utc())},
        {"UtcSpec", QDateTime(QDate(2026, 12, 12), QTime(18, 0), Qt::UTC)},
        {"Zoned", QDateTime(QDate(2026, 12, 12), QTime(18, 0), QTimeZone("Europe/Berlin"))},
        {"Bytes", QByteArray("x\0y\xff", 4)},
        {"Colour", QColor(1, 2, 3)},
        {"key with space", 1},
        {"Group/Key", 3},
        {QString::fromUtf8("\xc3\xa9\xe2\x98\x83"), 2},
    };
    const QString qtPath = _folder.filePath("Qt.ini");
    {
        // The block matters: QSettings writes its pending changes when destroyed, and the file is
        // copied after that.
        QSettings qt(qtPath, QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            qt.setValue(it.key(), it.value());
    }
    {
        UserDefaults ours(path());
        for (auto it = values.begin(); it != values.end(); ++it)
            ours.setObject(it.value(), it.key());
    }
    // Read from copies: QSettings shares what it holds of a file among its readers of one path.
    const auto copy = [&](const QString& from, const char* name) {
        // QFile::copy does not overwrite, so each call needs a name of its own. The check is an
        // EXPECT because an ASSERT cannot be used in a lambda that returns a value.
        const QString to = _folder.filePath(name);
        EXPECT_TRUE(QFile::copy(from, to));
        return to;
    };
    const UserDefaults readingQtFile(copy(qtPath, "QtRead.ini"));
    const QSettings qtReadingOurs(copy(path(), "OursReadByQt.ini"), QSettings::IniFormat);
    const QSettings qtReadingQt(copy(qtPath, "QtReadByQt.ini"), QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // The reference is what Qt reads back, not the value put in, since an INI file loses
        // types: the integer 42 comes back as text.
        const QVariant asQtReadsIt = qtReadingQt.value(it.key());
        // Without this, a key missing from all three readers would compare equal and pass.
        ASSERT_EQ(asQtReadsIt.isValid(), it.key() != "NoItems"); // an empty list reads as none
        EXPECT_EQ(readingQtFile.objectForKey(it.key()), asQtReadsIt);
        EXPECT_EQ(qtReadingOurs.value(it.key()), asQtReadsIt);
    }
}

} // namespace
