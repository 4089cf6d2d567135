// The photo colour index: keys, periodic and final saves, damaged files, two threads.
#include "photobrowser/PhotoColorDb.h"

#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <thread>

namespace {

// Entries in the saved file, or -1 when there is none.
int savedEntries(const QString& folder) {
    // The result is also -1 when the file can't be unarchived or its root isn't a dictionary, so a
    // -1 alone doesn't prove that no file was written.
    QFile file(QDir(folder).filePath("photoColorDb.cdb"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const auto root = pf::SequentialUnarchiver::unarchiveRootValue(file.readAll());
    const auto* dictionary = root ? root->get<pf::ArchiveValue::Dictionary>() : nullptr;
    return dictionary ? int(dictionary->size()) : -1;
}

// A negative `red` accepts any stored colour, so the default only asks whether the entry exists.
// Otherwise red must be equal to the last bit, which works because the tests compare with the same
// float literal they stored.
bool hasColor(const PhotoColorDb& db, const QString& id, float red = -1) {
    float r = 0, g = 0, b = 0;
    return db.getPhoto(id, &r, &g, &b) && (red < 0 || r == red);
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not the
// test that called it. The file is closed on return, so a database opened next sees all the data.
void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

// Ten changes write nothing and the eleventh writes all 11 entries. The count then starts again:
// changes 12 to 21 leave the file at 11 entries, and the 22nd brings it to 22.
TEST(PhotoColorDb, SavedOnceAtTheEleventhChange) {
    QTemporaryDir folder;
    PhotoColorDb db(folder.path());
    for (int i = 1; i <= 10; ++i)
        db.setPhoto(QString::number(i), 0.5f, 0.25f, 0.125f);
    EXPECT_EQ(savedEntries(folder.path()), -1);
    db.setPhoto("11", 0.5f, 0.25f, 0.125f);
    EXPECT_EQ(savedEntries(folder.path()), 11);
    for (int i = 12; i <= 21; ++i)
        db.setPhoto(QString::number(i), 1, 1, 1);
    EXPECT_EQ(savedEntries(folder.path()), 11);
    db.setPhoto("22", 1, 1, 1);
    EXPECT_EQ(savedEntries(folder.path()), 22);

    // The second database is opened while the first still exists, so the colour of photo 7 can
    // only have come from the file. The values 0.5, 0.25 and 0.125 are exact in binary and survive
    // a conversion to double and back.
    PhotoColorDb reopened(folder.path());
    float red = 0, green = 0, blue = 0;
    ASSERT_TRUE(reopened.getPhoto("7", &red, &green, &blue));
    EXPECT_EQ(red, 0.5f);
    EXPECT_EQ(green, 0.25f);
    EXPECT_EQ(blue, 0.125f);
}

// The id is cut down to the integer it starts with: "123abc" is stored under 123. Ids without
// leading digits, such as "abc" and the empty one, share the key 0, so the colour set for one is
// returned for the other.
TEST(PhotoColorDb, KeyedByTheLeadingInteger) {
    PhotoColorDb db;
    db.setPhoto("123abc", 0.1f, 0.2f, 0.3f);
    EXPECT_TRUE(hasColor(db, "123", 0.1f));
    EXPECT_FALSE(hasColor(db, "12"));
    db.setPhoto("abc", 0.7f, 0.7f, 0.7f);
    EXPECT_TRUE(hasColor(db, "0", 0.7f));
    EXPECT_TRUE(hasColor(db, "", 0.7f));
    // The largest signed 64-bit number is a key of its own with no colour, and must not end up at
    // the entry stored under 0.
    EXPECT_TRUE(hasColor(db, "9223372036854775807") == false);
}

TEST(PhotoColorDb, DamagedFileFallsBackToTheSeedThenToNothing) {
    QTemporaryDir seedFolder;
    {
        // Two changes are too few for a periodic save, so the file appears only when the inner
        // scope ends. It has to end before the cases below use this file as their seed.
        PhotoColorDb seed(seedFolder.path());
        seed.setPhoto("1", 0.25f, 0.5f, 0.75f);
        seed.setPhoto("2", 0.5f, 0.5f, 0.5f);
    } // saved when destroyed
    const QString seedPath = QDir(seedFolder.path()).filePath("photoColorDb.cdb");
    const QByteArray damaged = "bplist00 not really";

    const struct {
        const char* name;
        std::optional<QByteArray> file;
        QString seed;
        int entries;
        int savedAtOpen; // entries in the file right after opening
    } cases[] = {
        {"no file: the seed, written at once", std::nullopt, seedPath, 2, 2},
        {"no file and no seed", std::nullopt, "/nonexistent/seed.cdb", 0, -1},
        {"damaged file: the seed", damaged, seedPath, 2, -1},
        {"damaged file and damaged seed", damaged, QDir(seedFolder.path()).filePath("x"), 0, -1},
        {"truncated file: the seed", QByteArray(), seedPath, 2, -1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("photoColorDb.cdb");
        if (test.file)
            writeFile(path, *test.file);
        // The case with a damaged seed holds only the path of this file, so the file must exist
        // before the database is opened on the next line.
        writeFile(QDir(seedFolder.path()).filePath("x"), damaged);
        PhotoColorDb db(folder.path(), test.seed);
        // `entries` is 2 or 0 here, so both seed entries must be present, or both missing.
        EXPECT_EQ(hasColor(db, "1", 0.25f), test.entries == 2);
        EXPECT_EQ(hasColor(db, "2"), test.entries == 2);
        // Only the cases that began without a file look at the folder again: a usable seed is
        // there at once with 2 entries, while a missing seed leaves no file, hence -1.
        if (!test.file) {
            EXPECT_EQ(savedEntries(folder.path()), test.savedAtOpen);
        }
    }
}

TEST(PhotoColorDb, EntriesOutOfRangeAreDroppedWhenRead) {
    QTemporaryDir folder;
    pf::ArchiveValue::Dictionary root;
    const auto color = [](double r, double g, double b) {
        return pf::ArchiveValue::Dictionary{{"red", r}, {"green", g}, {"blue", b}};
    };
    root.emplace("5", color(0.5, 0.5, 0.5));
    // NaN compares false with both ends of the range, so a check that only looks for values below
    // 0 or above 1 would let it through.
    root.emplace("6", color(std::nan(""), 0.5, 0.5));
    root.emplace("7", color(1.5, 0.5, 0.5));
    // Reading is stricter than setPhoto: a key that isn't an integer is dropped, not stored under
    // 0. The loop below therefore asks for both "8" and "0".
    root.emplace("x8", color(0.5, 0.5, 0.5));
    root.emplace("9", pf::ArchiveValue("red"));
    // Red alone is not enough, an entry lacking green and blue is dropped as a whole.
    root.emplace("10", pf::ArchiveValue::Dictionary{{"red", 0.5}});
    writeFile(QDir(folder.path()).filePath("photoColorDb.cdb"),
              pf::SequentialArchiver::archivedDataWithRootValue(root));
    PhotoColorDb db(folder.path());
    EXPECT_TRUE(hasColor(db, "5"));
    for (const char* dropped : {"6", "7", "8", "0", "9", "10"}) {
        SCOPED_TRACE(dropped);
        EXPECT_FALSE(hasColor(db, dropped));
    }
}

TEST(PhotoColorDb, GetAndSetFromTwoThreads) {
    QTemporaryDir folder;
    PhotoColorDb db(folder.path());
    constexpr int kCount = 300;
    // The writer fills keys 0 to 299, each with blue 1, while the main thread writes 300 to 599
    // with blue 0. The main thread reads only the writer's keys, so a blue other than 1 would mean
    // a half-written or mixed-up entry.
    std::thread writer([&] {
        for (int i = 0; i < kCount; ++i)
            db.setPhoto(QString::number(i), float(i % 256) / 255.f, 0, 1);
    });
    // How many entries are found depends on timing, and anything from 0 to 300 is fine. Reading
    // from 299 downwards makes the two threads run towards each other through the keys.
    int found = 0;
    for (int i = 0; i < kCount; ++i) {
        float r = 0, g = 0, b = 0;
        if (db.getPhoto(QString::number(kCount - 1 - i), &r, &g, &b)) {
            ++found;
            EXPECT_EQ(b, 1.f);
        }
        db.setPhoto(QString::number(kCount + i), 0, 0, 0);
    }
    // The thread uses `db` by reference, so it must end before the database goes, and before the
    // check that all 600 entries arrived.
    writer.join();
    EXPECT_LE(found, kCount);
    for (int i = 0; i < 2 * kCount; ++i)
        ASSERT_TRUE(hasColor(db, QString::number(i))) << i;
    EXPECT_GT(savedEntries(folder.path()), 0);
}

TEST(PhotoColorDb, QuittingSavesTheChangesSinceTheLastSave) {
    QTemporaryDir folder;
    PhotoColorDb db(folder.path());
    // The database just constructed is the one handed out as shared, with no separate
    // registration.
    EXPECT_EQ(PhotoColorDb::sharedPhotoDb(), &db);
    db.setPhoto("31", 0.1f, 0.1f, 0.1f);
    db.setPhoto("32", 0.2f, 0.2f, 0.2f);
    db.setPhoto("33", 0.3f, 0.3f, 0.3f);
    EXPECT_EQ(savedEntries(folder.path()), -1);

    // The quit is queued and runs once exec() has started the event loop; called directly before
    // exec() it would have no effect.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();

    // `db` is still alive here, so its destructor can't have written the file. Three changes are
    // also below the periodic limit, which leaves quitting as the only cause of the save.
    PhotoColorDb nextStart(folder.path());
    EXPECT_TRUE(hasColor(nextStart, "31", 0.1f));
    EXPECT_TRUE(hasColor(nextStart, "32", 0.2f));
    EXPECT_TRUE(hasColor(nextStart, "33", 0.3f));
}
