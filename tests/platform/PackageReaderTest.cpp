// Reading document packages: the named entries only, and hostile packages refused by name.
#include "platform/document/PackageReader.h"

#include "tests/platform/PackageFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace pf;
using pwtest::sampleFormat;
using pwtest::samplePackage;

namespace {

// Writes packages and single files to disk, reads them back with readPackage or readRegularFile,
// and compares the contents or the exact error text. The fixture supplies a temporary directory
// and the path of one package in it, which the package tests build with plain file calls and often
// spoil in one place. The sample format names two entries of at most 1000 bytes each, and a
// successful read holds nothing beyond them. Whether a damaged entry fails the read or is left out
// depends on its derived flag.
class PackageReaderTest : public ::testing::Test {
protected:
    QString package() const { return dir.filePath("Drawing.plotdoc"); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PackageReaderTest, ReadsTheNamedEntriesAndLeavesOthersAlone) {
    pwtest::writeTree(package(), samplePackage(1));
    QFile stray(package() + "/Notes.txt");
    stray.open(QIODevice::WriteOnly);
    stray.write("not read");
    // Closing flushes the buffered text, so the stray file has its contents on disk before the
    // read.
    stray.close();

    const pf::Result<FileWrapper> result = readPackage(package(), sampleFormat());
    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(result.value(), samplePackage(1));
}

TEST_F(PackageReaderTest, AnAbsentEntryIsMissingFromTheResult) {
    // sampleFormat does not mark the preview as derived, so this shows that even a needed entry
    // may be absent; only a damaged one is refused.
    FileWrapper withoutPreview = FileWrapper::directory();
    withoutPreview.addRegularFile("Plotwright", "archive");
    pwtest::writeTree(package(), withoutPreview);
    QDir().mkpath(package() + "/QuickLook"); // an empty folder on the way adds nothing

    const pf::Result<FileWrapper> result = readPackage(package(), sampleFormat());
    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(result.value(), withoutPreview);
}

TEST_F(PackageReaderTest, RefusesHostileEntriesWithAMessage) {
    // The links below point at a folder and a file that exist, so a refusal comes from the link
    // itself and not from a dangling target.
    const QString elsewhere = dir.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    pwtest::writeTree(elsewhere + "/file", FileWrapper::regularFile("secret"));
    const struct {
        const char* name;
        std::function<void(const QString& package)> spoil;
        const char* message;
    } cases[] = {
        {"main entry a symlink",
         [&](const QString& p) {
             // QFile::link does not replace an existing name, so the real file has to go first.
             QFile::remove(p + "/Plotwright");
             QFile::link(elsewhere + "/file", p + "/Plotwright");
         },
         "“Plotwright” is a symbolic link, which a document never holds."},
        {"main entry a FIFO",
         [](const QString& p) {
             QFile::remove(p + "/Plotwright");
             // Opening a FIFO for reading normally waits for a writer, and none comes here, so a
             // reader that simply opened it would hang the test.
             mkfifo(QFile::encodeName(p + "/Plotwright").constData(), 0600);
         },
         "“Plotwright” is not a regular file."},
        {"main entry a folder",
         [](const QString& p) {
             QFile::remove(p + "/Plotwright");
             QDir().mkpath(p + "/Plotwright");
         },
         "“Plotwright” is a folder where a file belongs."},
        {"main entry oversized",
         [](const QString& p) {
             // One byte over the bound of 1000; writing truncates the file that was there.
             pwtest::writeTree(p + "/Plotwright", FileWrapper::regularFile(QByteArray(1001, 'x')));
         },
         "“Plotwright” is larger than the 1000 bytes it may hold."},
        {"folder on the way a file",
         [](const QString& p) {
             QDir(p + "/QuickLook").removeRecursively();
             pwtest::writeTree(p + "/QuickLook", FileWrapper::regularFile("x"));
         },
         "“QuickLook” is a file where a folder belongs."},
        {"folder on the way a symlink",
         [&](const QString& p) {
             QDir(p + "/QuickLook").removeRecursively();
             // `elsewhere` holds no Preview.pdf. If the link were followed, the entry would merely
             // look absent and the read would succeed, so the link has to be noticed on the way.
             QFile::link(elsewhere, p + "/QuickLook");
         },
         "“QuickLook” is a symbolic link, which a document never holds."},
        {"the package a symlink",
         [&](const QString& p) {
             QDir(p).removeRecursively();
             // The target is a real folder, so a check that followed the link would take it for a
             // package.
             QFile::link(elsewhere, p);
         },
         "“Drawing.plotdoc” is not a document package."},
        {"the package a file",
         [&](const QString& p) {
             QDir(p).removeRecursively();
             pwtest::writeTree(p, FileWrapper::regularFile("x"));
         },
         "“Drawing.plotdoc” is not a document package."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a folder, a file or a link at this path: removeRecursively
        // clears a folder, and remove clears a file or link.
        QDir(package()).removeRecursively();
        QFile::remove(package());
        pwtest::writeTree(package(), samplePackage(1));
        c.spoil(package());

        const pf::Result<FileWrapper> result = readPackage(package(), sampleFormat());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().toStdString(), c.message);
    }
}

// A preview is made again at every save: a damaged one is left out, and the drawing opens.
TEST_F(PackageReaderTest, ADamagedDerivedEntryIsLeftOut) {
    FileWrapper withoutPreview = FileWrapper::directory();
    withoutPreview.addRegularFile("Plotwright", "archive v1");
    for (const pwtest::PreviewDamage& damage : pwtest::previewDamages()) {
        SCOPED_TRACE(damage.name);
        // These damages stay inside the package, which remains a folder, so removing it
        // recursively is enough.
        QDir(package()).removeRecursively();
        pwtest::writeTree(package(), samplePackage(1));
        damage.spoil(package());

        const pf::Result<FileWrapper> result =
            readPackage(package(), pwtest::formatWithDerivedPreview());
        ASSERT_TRUE(result) << result.error().toStdString();
        EXPECT_EQ(result.value(), withoutPreview);
        // The same damaged package is read again with a format that differs only in the derived
        // flag, and now the read must fail.
        EXPECT_FALSE(readPackage(package(), sampleFormat()).ok()) << "a needed entry is refused";
    }
}

TEST_F(PackageReaderTest, ReadsOneRegularFileUnderTheSameRules) {
    const QString path = dir.filePath("Picture.pdf");
    pwtest::writeTree(path, FileWrapper::regularFile("%PDF"));
    // The bound is inclusive: “%PDF” is four bytes, so 4 accepts it and 3, below, refuses it.
    const pf::Result<QByteArray> contents = readRegularFile(path, 4);
    ASSERT_TRUE(contents) << contents.error().toStdString();
    EXPECT_EQ(contents.value(), "%PDF");

    const pf::Result<QByteArray> tooLong = readRegularFile(path, 3);
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.error().toStdString(),
              "“Picture.pdf” is larger than the 3 bytes it may hold.");

    const QString fifo = dir.filePath("pipe.pdf");
    mkfifo(QFile::encodeName(fifo).constData(), 0600);
    // A FIFO reports a size of 0, well within the 100 bytes, so its kind has to be checked apart
    // from its size.
    const pf::Result<QByteArray> notRegular = readRegularFile(fifo, 100);
    ASSERT_FALSE(notRegular);
    EXPECT_EQ(notRegular.error().toStdString(), "“pipe.pdf” is not a regular file.");
}
