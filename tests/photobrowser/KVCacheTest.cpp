// The thumbnail disk cache: eviction, the size bound, and reopening after damage or a crash.
#include "photobrowser/KVCache.h"

#include "platform/archives/SequentialArchiver.h"
#include "tests/support/KilledRun.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

namespace {

// Checks the disk cache by comparing what it returns for a key, the size it reports and the files
// folderState() finds in its folder. The helpers know the cache's file layout, so tests can plant,
// damage or remove files while no cache is open; a cache opened afterwards has to agree with what
// is there. Some tests fill it to 100 bytes below the limit, so that storing 200 bytes forces an
// eviction and shows which entry counts as oldest. The last two belong together: one runs the
// other in a child process and kills it while it stores.
constexpr uint32_t kMiB = 1024 * 1024;

QByteArray bytes(qsizetype size, char fill = 'x') {
    return QByteArray(size, fill);
}

// Has to match the layout KVCache uses: the SHA-256 of the key as 64 hex digits, in a folder named
// by the first two. A key such as "../x" thus becomes a plain file name inside the folder.
QString dataFilePath(const QString& dir, const QString& key) {
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
    return dir + '/' + hash.left(2) + '/' + hash;
}

// What is on disk under the cache folder, apart from the index.
struct FolderState {
    qint64 dataBytes = 0;
    int dataFiles = 0;
    QStringList others; // files that are not data files of the cache
};

FolderState folderState(const QString& dir) {
    FolderState state;
    // Hidden and System take in dot files and broken links, which a plain listing of files leaves
    // out.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString relative = QDir(dir).relativeFilePath(file.filePath());
        // Comes before the test of the name, since a link can be named like a data file and would
        // be counted with the size of its target.
        if (file.isSymLink())
            state.others.append(relative);
        else if (relative.contains(QRegularExpression("^[0-9a-f]{2}/[0-9a-f]{64}$"))) {
            state.dataBytes += file.size();
            ++state.dataFiles;
        } else if (relative != "cache_index") {
            state.others.append(relative);
        }
    }
    return state;
}

// Returns void, as ASSERT_TRUE requires; a failure ends this function but not the test that called
// it. Missing folders are made, an existing file is replaced, and the data is written out at the
// latest when `file` is destroyed.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

TEST(KVCache, EvictsOldestUntilFourTimesTheNewDataFits) {
    QTemporaryDir dir;
    KVCache cache(dir.path());
    for (const char* key : {"a", "b", "c", "d"})
        ASSERT_TRUE(cache.cacheData(bytes(2 * kMiB), key));
    // Four entries of 2 MiB and this one end 100 bytes below the limit, and all five stay.
    // Eviction therefore starts only when the new data itself does not fit, and only then is room
    // made for four times its size.
    ASSERT_TRUE(cache.cacheData(bytes(2 * kMiB - 100), "e"));
    ASSERT_EQ(cache.currentSize(), KVCache::kMaxSize - 100);

    ASSERT_TRUE(cache.cacheData(bytes(200, 'n'), "new"));
    // Room was made for 800 bytes: only "a" had to go.
    EXPECT_EQ(cache.currentSize(), KVCache::kMaxSize - 2 * kMiB - 100 + 200);
    EXPECT_FALSE(cache.cachedDataForPath("a"));
    EXPECT_FALSE(QFile::exists(dataFilePath(dir.path(), "a")));
    for (const char* key : {"b", "c", "d", "e"})
        EXPECT_TRUE(cache.cachedDataForPath(key)) << key;
    EXPECT_EQ(cache.cachedDataForPath("new"), bytes(200, 'n'));
}

// Fills the cache from `held` bytes up to 100 bytes short of the limit.
void fillToJustUnderTheLimit(KVCache& cache, uint32_t held) {
    // `held` must not be above kMaxSize - 100, or the unsigned result wraps round. With 2000 bytes
    // held, 10,483,660 are left: four pieces of 2 MiB and one of 2,095,052.
    uint32_t left = KVCache::kMaxSize - 100 - held;
    for (int i = 0; left > 0; ++i) {
        const uint32_t size = std::min<uint32_t>(left, 2 * kMiB);
        ASSERT_TRUE(cache.cacheData(bytes(size), QString("filler%1").arg(i)));
        left -= size;
    }
}

TEST(KVCache, AStoredAgainKeyReplacesItsEntryAndBecomesNewest) {
    QTemporaryDir dir;
    {
        KVCache cache(dir.path());
        ASSERT_TRUE(cache.cacheData(bytes(1000, '1'), "a"));
        ASSERT_TRUE(cache.cacheData(bytes(1000), "b"));
        ASSERT_TRUE(cache.cacheData(bytes(1000, '2'), "a"));
        // The second "a" took the place of the first: 2 x 1000 bytes, not 3 x 1000.
        EXPECT_EQ(cache.currentSize(), 2000u);
        EXPECT_EQ(cache.cachedDataForPath("a"), bytes(1000, '2'));
        fillToJustUnderTheLimit(cache, 2000);
    }
    // The first cache ended with its block, so the order of the entries now has to come from the
    // disk.
    KVCache reopened(dir.path());
    EXPECT_EQ(reopened.currentSize(), KVCache::kMaxSize - 100);
    // Room for 4 x 200 bytes takes exactly the oldest entry: "b", not the re-stored "a".
    ASSERT_TRUE(reopened.cacheData(bytes(200), "new"));
    // The 100 bytes free and the 1000 of "b" make 1100, enough for the 800 wanted, so nothing else
    // has to go.
    EXPECT_FALSE(reopened.cachedDataForPath("b"));
    EXPECT_EQ(reopened.cachedDataForPath("a"), bytes(1000, '2'));
    EXPECT_EQ(folderState(dir.path()).dataBytes, reopened.currentSize());
}

TEST(KVCache, RefusesWhatItCannotKeep) {
    QTemporaryDir dir;
    KVCache cache(dir.path());
    // A quarter of the limit is the largest entry for which four times its size can fit: 2,621,440
    // bytes are accepted and one more is refused.
    EXPECT_TRUE(cache.cacheData(bytes(KVCache::kMaxSize / 4), "quarter"));
    EXPECT_FALSE(cache.cacheData(bytes(KVCache::kMaxSize / 4 + 1), "more"));
    EXPECT_FALSE(cache.cacheData(bytes(10), ""));
    EXPECT_FALSE(cache.cacheData(bytes(10), QString(KVCache::kMaxKeyLength + 1, 'k')));
    // A refused store changes neither the size nor the files.
    EXPECT_EQ(cache.currentSize(), KVCache::kMaxSize / 4);
    EXPECT_FALSE(cache.cachedDataForPath("more"));
    EXPECT_EQ(folderState(dir.path()).dataFiles, 1);
}

TEST(KVCache, ManyStoresStayWithinTheLimit) {
    QTemporaryDir dir;
    KVCache cache(dir.path());
    for (int i = 0; i < 2000; ++i) {
        // Sizes between 3000 and 9000 in mixed order; i = 1 gives 3000 + 1918 = 4918. Two thousand
        // of them come to about 12 million bytes, more than the limit, so entries are evicted on
        // the way.
        const qsizetype size = 3000 + (i * 7919) % 6001;
        ASSERT_TRUE(cache.cacheData(bytes(size, char('a' + i % 26)), QString::number(i)));
    }
    const FolderState state = folderState(dir.path());
    EXPECT_LE(state.dataBytes, qint64(KVCache::kMaxSize));
    EXPECT_EQ(state.dataBytes, cache.currentSize());
    EXPECT_TRUE(state.others.isEmpty()) << state.others.join(", ").toStdString();
    // For i = 1999 this is 3000 + 5444 = 8444 bytes of 'x'.
    EXPECT_EQ(cache.cachedDataForPath("1999"), bytes(3000 + (1999 * 7919) % 6001, 'a' + 1999 % 26));
    // A second cache, opened while the first still exists, has to arrive at the same size from the
    // folder.
    EXPECT_EQ(KVCache(dir.path()).currentSize(), cache.currentSize());
}

namespace {

struct ReopenCase {
    const char* name;
    // Runs while no cache is open on `dir`. `outside` is a folder beside it whose content must
    // survive.
    std::function<void(const QString& dir, const QString& outside)> damage;
    std::vector<const char*> readable;   // keys that must still be read
    std::vector<const char*> unreadable; // keys that must be gone
};

// An index naming files outside the folder, under keys and under a full path, and an entry
// without a string key.
QByteArray forgedIndex() {
    pf::ArchiveValue::Array array;
    const auto add = [&](const char* field, pf::ArchiveValue value, int64_t size) {
        pf::ArchiveValue::Dictionary entry;
        entry.emplace(QString::fromLatin1(field), std::move(value));
        entry.emplace(QStringLiteral("size"), size);
        array.emplace_back(std::move(entry));
    };
    // Seen from the cache folder, "../x" is the file x beside it; seen from a two-digit subfolder,
    // "../../outside/victim" is the victim file. The test creates both, so a cache that went by
    // these names would reach real files.
    add("name", "../x", 1);
    add("name", "../../outside/victim", 5);
    add("path", "/etc/passwd", 999999);
    add("name", int64_t(42), 1);
    // The archive itself is well formed, so its entries are put to the test and not its format.
    return pf::SequentialArchiver::archivedDataWithRootValue(array);
}

} // namespace

// Reopening checks the index against the files, whatever happened to either.
TEST(KVCache, ReopensConsistentAfterDamage) {
    const ReopenCase cases[] = {
        {"intact", [](const QString&, const QString&) {}, {"k1", "k2", "k3"}, {}},
        {"truncated index",
         [](const QString& dir, const QString&) {
             // Only half of the index is left, yet all three keys must be readable, so the data
             // files have to make up for it.
             QFile index(dir + "/cache_index");
             index.resize(index.size() / 2);
         },
         {"k1", "k2", "k3"},
         {}},
        {"index that is not an archive",
         [](const QString& dir, const QString&) { writeFile(dir + "/cache_index", "garbage"); },
         {"k1", "k2", "k3"},
         {}},
        {"a data file deleted",
         [](const QString& dir, const QString&) { QFile::remove(dataFilePath(dir, "k2")); },
         {"k1", "k3"},
         {"k2"}},
        {"forged index naming files outside",
         [](const QString& dir, const QString&) { writeFile(dir + "/cache_index", forgedIndex()); },
         {"k1", "k2", "k3"},
         {"../x"}},
        {"leftover of an interrupted replacement",
         [](const QString& dir, const QString&) {
             // The suffix makes these names neither data files nor the index, and the entries they
             // were meant to replace must still be read.
             writeFile(dataFilePath(dir, "k1") + ".Ab12Cd", bytes(5000));
             writeFile(dir + "/cache_index.Xy98Zw", bytes(10));
         },
         {"k1", "k2", "k3"},
         {}},
        {"a file of ours larger than any entry",
         [](const QString& dir, const QString&) {
             // One byte more than cacheData() accepts, under the right file name for its key.
             writeFile(dataFilePath(dir, "huge"), bytes(KVCache::kMaxSize / 4 + 1));
         },
         {"k1", "k2", "k3"},
         {"huge"}},
        {"files of ours beyond the limit, not listed",
         [](const QString& dir, const QString&) {
             // Four quarters fill the limit exactly, so the 3000 bytes of k1 to k3 put the folder
             // above it. Those three are listed and must stay; which of the others go is left
             // open.
             for (const char* key : {"s1", "s2", "s3", "s4"})
                 writeFile(dataFilePath(dir, key), bytes(KVCache::kMaxSize / 4));
         },
         {"k1", "k2", "k3"},
         {}},
        {"a link named like a data file",
         [](const QString& dir, const QString& outside) {
             QDir().mkpath(QFileInfo(dataFilePath(dir, "link")).path());
             // If the link were followed, the key "link" would return the content of the victim
             // file.
             QFile::link(outside + "/victim", dataFilePath(dir, "link"));
         },
         {"k1", "k2", "k3"},
         {"link"}},
    };
    for (const ReopenCase& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir root;
        const QString dir = root.filePath("cache"), outside = root.filePath("outside");
        writeFile(outside + "/victim", "keep me");
        // The file that "../x" in the forged index leads to.
        writeFile(root.filePath("x"), "keep me too");
        {
            // Closed at the end of the block, before the damage is done.
            KVCache cache(dir);
            // key[1] is the digit, so each key has content of its own and a mix-up would show.
            for (const char* key : {"k1", "k2", "k3"})
                ASSERT_TRUE(cache.cacheData(bytes(1000, key[1]), key));
        }
        test.damage(dir, outside);

        KVCache reopened(dir);
        for (const char* key : test.readable)
            EXPECT_EQ(reopened.cachedDataForPath(key), bytes(1000, key[1])) << key;
        for (const char* key : test.unreadable)
            EXPECT_FALSE(reopened.cachedDataForPath(key)) << key;
        const FolderState state = folderState(dir);
        EXPECT_EQ(state.dataBytes, reopened.currentSize());
        EXPECT_LE(state.dataBytes, qint64(KVCache::kMaxSize));
        // Filling the cache evicts everything it counted, and only that.
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(reopened.cacheData(bytes(2 * kMiB), QString("fill%1").arg(i)));
        // Six stores of 2 MiB make 12 MiB, above the limit. A file the cache had failed to count
        // would stay behind and make the folder larger than the reported size.
        EXPECT_LE(folderState(dir).dataBytes, qint64(KVCache::kMaxSize));
        EXPECT_EQ(folderState(dir).dataBytes, reopened.currentSize());
        // "keep me" has 7 bytes.
        EXPECT_EQ(QFile(outside + "/victim").size(), 7);
        EXPECT_TRUE(QFile::exists(root.filePath("x")));
    }
}

TEST(KVCache, AdoptedFilesAreEvictedOldestFirst) {
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    // Written in an order that is neither by age nor its reverse, so only the file times can lead
    // to the expected eviction.
    const std::pair<const char*, int> stray[] = {{"newer", -10}, {"oldest", -30}, {"older", -20}};
    for (const auto& [key, age] : stray) {
        writeFile(dataFilePath(dir.path(), key), bytes(1000, key[0]));
        QFile file(dataFilePath(dir.path(), key));
        // ReadWrite keeps the content. The time is set after the data was written, since writing
        // would renew it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addSecs(age), QFileDevice::FileModificationTime));
    }
    KVCache cache(dir.path());
    // There is no index yet, so the three files are counted from the folder alone.
    EXPECT_EQ(cache.currentSize(), 3000u);
    EXPECT_EQ(cache.cachedDataForPath("older"), bytes(1000, 'o'));
    fillToJustUnderTheLimit(cache, 3000);
    ASSERT_TRUE(cache.cacheData(bytes(200), "new"));
    // One file of 1000 bytes and the 100 free cover the 800 wanted, so just the oldest goes.
    EXPECT_FALSE(QFile::exists(dataFilePath(dir.path(), "oldest")));
    EXPECT_TRUE(QFile::exists(dataFilePath(dir.path(), "older")));
    EXPECT_TRUE(QFile::exists(dataFilePath(dir.path(), "newer")));
}

// The child half of the crash test below: stores until it is killed.
TEST(KVCache, StoresUntilKilled) {
    // Set by the test below for its child; without it the endless loop must not start.
    const QString dir = qEnvironmentVariable("PW_CACHE_STORE_UNTIL_KILLED");
    if (dir.isEmpty())
        GTEST_SKIP() << "run by KVCache.ConsistentAfterAKillMidStore";
    KVCache cache(dir);
    for (int i = 0;; ++i) {
        // Sizes start at 20000 bytes, so a little over 500 stores into an empty folder reach the
        // limit; from then on evictions run between the writes as well.
        cache.cacheData(bytes(20000 + i % 50000, char('a' + i % 26)), QString::number(i % 900));
        QCoreApplication::processEvents(); // lets the index be written now and then
    }
}

TEST(KVCache, ConsistentAfterAKillMidStore) {
    QTemporaryDir root;
    // Kept for all rounds, so each child starts from what the previous kill and reopening left.
    const QString dir = root.filePath("cache");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QProcessEnvironment environment;
        environment.insert("PW_CACHE_STORE_UNTIL_KILLED", dir);
        // Killed at a different point each round, after it wrote its index at least once.
        bool stored = false;
        // The program starts itself with a filter for the child test and kills that child once the
        // callback returns.
        const pf::ProcessResult run = pwtest::runKilledAfter(
            QCoreApplication::applicationFilePath(), {"--gtest_filter=KVCache.StoresUntilKilled"},
            environment, [&](const std::atomic<bool>&) {
                stored = pwtest::waitFor([&] { return folderState(dir).dataFiles > 0; }, 20000);
                // Goes past the delay for writing the index by 50, 200 and 350 ms in the three
                // rounds.
                QThread::msleep(KVCache::kIndexWriteDelayMs + 50 + 150 * round);
            });
        ASSERT_TRUE(stored);
        // Shows that the child was stopped from here and did not skip its test or end by itself.
        ASSERT_EQ(run.status, pf::ProcessResult::Status::Cancelled);

        KVCache reopened(dir);
        const FolderState state = folderState(dir);
        EXPECT_EQ(state.dataBytes, reopened.currentSize());
        EXPECT_LE(state.dataBytes, qint64(KVCache::kMaxSize));
        // Whatever temporary files the interrupted writes left must be gone once the cache has
        // been opened again.
        EXPECT_TRUE(state.others.isEmpty()) << state.others.join(", ").toStdString();
        EXPECT_TRUE(QFile::exists(dir + "/cache_index"));
    }
}
