// Stored photo lists: written atomically, read back photo by photo with every field checked.
#include "photobrowser/GroupListFile.h"

#include "platform/archives/ArchiveValue.h"
#include "platform/archives/SequentialArchiver.h"
#include "tests/photobrowser/PhotoServiceFixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pwtest;

namespace {

// Checks what readGroupList makes of good, forged and damaged files, and which ids isGroupId
// accepts. After a plain round trip, the same path is overwritten with archives built by hand:
// entry() turns a photo into a dictionary, the test spoils one field, SequentialArchiver encodes
// the array and writeFile stores it. A bad photo costs only itself, while a file that holds no
// list gives no result at all.
pf::ArchiveValue::Dictionary entry(const pw::PhotoDictionary& photo) {
    pf::ArchiveValue::Dictionary dictionary;
    for (auto field = photo.begin(); field != photo.end(); ++field)
        dictionary.emplace(field.key(), field.value());
    return dictionary;
}

// WriteOnly truncates, so nothing of the earlier file remains. The QFile closes on return, before
// the path is read.
bool writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

TEST(GroupListFile, ListsRoundTripAndForgedPhotosAreDropped) {
    QTemporaryDir dir;
    const QString path = dir.filePath("7@N00.pdb");
    const std::vector<pw::PhotoDictionary> list = {photo(1), photo(2)};
    ASSERT_TRUE(pw::writeGroupList(path, list));
    EXPECT_EQ(pw::readGroupList(path), list);

    pf::ArchiveValue::Dictionary numberId = entry(photo(4));
    // The right number in the wrong type: an id must be stored as a string.
    numberId[QStringLiteral("id")] = int64_t(4);
    pf::ArchiveValue::Dictionary pathId = entry(photo(5));
    pathId[QStringLiteral("id")] = QStringLiteral("../5");
    pf::ArchiveValue::Dictionary noServer = entry(photo(6));
    noServer.erase(QStringLiteral("server"));
    const pf::ArchiveValue::Array forged = {entry(photo(3)),
                                            numberId,
                                            pathId,
                                            noServer,
                                            pf::ArchiveValue(QStringLiteral("not a photo")),
                                            entry(photo(7))};
    ASSERT_TRUE(writeFile(path, pf::SequentialArchiver::archivedDataWithRootValue(forged)));
    // The first and last entries survive in order, so reading goes on past each bad one.
    EXPECT_EQ(pw::readGroupList(path), (std::vector<pw::PhotoDictionary>{photo(3), photo(7)}));

    for (const QByteArray& damaged :
         {QByteArray("bplist00 damaged"), QByteArray(),
          pf::SequentialArchiver::archivedDataWithRootValue(QStringLiteral("a string"))}) {
        ASSERT_TRUE(writeFile(path, damaged));
        // The third input is a valid archive, but its root is a string and not an array.
        EXPECT_FALSE(pw::readGroupList(path));
    }
    EXPECT_FALSE(pw::readGroupList(dir.filePath("missing.pdb")));
}

TEST(GroupListFile, OnlyPlainGroupIdsNameFiles) {
    for (const char* id : {"34427469792@N01", "group_1-a"})
        EXPECT_TRUE(pw::isGroupId(id)) << id;
    for (const char* id : {"", "../x", "a/b", "x.pdb", "a b", "\xc3\xa9"})
        EXPECT_FALSE(pw::isGroupId(QString::fromUtf8(id))) << id;
}
