// Saving packages: atomic replacement, refusal of other folders, crashes and read-only folders.
#include "platform/document/PackageWriter.h"

#include "platform/document/PackageReader.h"
#include "tests/platform/PackageFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pf;
using pwtest::sampleFormat;
using pwtest::samplePackage;
using pwtest::snapshot;
using pwtest::snapshotOf;

namespace {

// Each test saves a sample package into a temporary folder of its own and compares what is on disk
// with the sample, through snapshots taken before and after the save. The first tests cover a new
// package, a replaced one, and targets a save must refuse and leave as they were. Later ones kill
// a child process at successive steps of the save, set up leftovers beside the package, and take
// away write access. Throughout, siblings() tells whether a save left something next to its
// target, so the tests put other files in that folder only where they account for them.
class PackageWriterTest : public ::testing::Test {
protected:
    QString package() const { return dir.filePath("Drawing.plotdoc"); }
    // What the package's folder holds besides the package: leftovers of a save.
    QStringList siblings() const {
        // Hidden is needed because the folders a save works in have names that start with a dot;
        // without it leftovers would go unseen and the emptiness checks would pass for nothing.
        QStringList names =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll("Drawing.plotdoc");
        return names;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PackageWriterTest, WritesANewPackageAndReplacesAnOldOne) {
    const pf::Result<void> created = writePackage(samplePackage(1), package(), sampleFormat());
    ASSERT_TRUE(created) << created.error().toStdString();
    // A failed read turns into an empty directory here, which differs from the sample, so the
    // comparison reports it.
    EXPECT_EQ(readPackage(package(), sampleFormat()).valueOr(FileWrapper::directory()),
              samplePackage(1));

    // 0750 takes away the read bit for others, which a folder made under the common umask 022
    // would have, so the check below can tell a kept mode from a fresh one.
    chmod(QFile::encodeName(package()).constData(), 0750);
    const pf::Result<void> replaced = writePackage(samplePackage(2), package(), sampleFormat());
    ASSERT_TRUE(replaced) << replaced.error().toStdString();
    EXPECT_EQ(snapshot(package()), snapshotOf(samplePackage(2)));
    EXPECT_EQ(QFileInfo(package()).permissions() & QFile::ReadOther, 0) << "keeps its mode";
    EXPECT_TRUE(siblings().isEmpty()) << siblings().join(", ").toStdString();

    // A package of ours whatever its name: an imported drawing is saved without extension.
    const QString imported = dir.filePath("Imported");
    pwtest::writeTree(imported, samplePackage(1));
    const pf::Result<void> renamed = writePackage(samplePackage(2), imported, sampleFormat());
    ASSERT_TRUE(renamed) << renamed.error().toStdString();
    EXPECT_EQ(snapshot(imported), snapshotOf(samplePackage(2)));
}

TEST_F(PackageWriterTest, NeverReplacesWhatIsNotAPackage) {
    const QString elsewhere = dir.filePath("elsewhere.plotdoc");
    pwtest::writeTree(elsewhere, samplePackage(1));
    const struct {
        const char* name;
        QString path;
        // Builds the obstacle at the case's own path just before the save, because several cases
        // share the path of package() and each needs it free.
        std::function<void(const QString& path)> make;
    } cases[] = {
        {"a folder of the user's", dir.filePath("Photos"),
         [](const QString& p) {
             QDir().mkpath(p + "/QuickLook");
             pwtest::writeTree(p + "/QuickLook/Preview.pdf", FileWrapper::regularFile("mine"));
         }},
        {"a package holding a file of the user's", package(),
         [](const QString& p) {
             pwtest::writeTree(p, samplePackage(1));
             pwtest::writeTree(p + "/QuickLook/Notes.txt", FileWrapper::regularFile("mine"));
         }},
        {"a package without its main entry", package(),
         [](const QString& p) {
             pwtest::writeTree(p, samplePackage(1));
             QFile::remove(p + "/Plotwright");
         }},
        {"a package whose main entry is a folder", package(),
         [](const QString& p) {
             pwtest::writeTree(p, samplePackage(1));
             QFile::remove(p + "/Plotwright");
             QDir().mkpath(p + "/Plotwright");
         }},
        {"a regular file", package(),
         [](const QString& p) { pwtest::writeTree(p, FileWrapper::regularFile("a file")); }},
        {"a symlink to a package", package(), [&](const QString& p) { QFile::link(elsewhere, p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(c.path);
        const auto before = snapshot(c.path);

        const pf::Result<void> saved = writePackage(samplePackage(2), c.path, sampleFormat());
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(),
                  QString("“%1” already exists and is not a document package, so saving "
                          "does not replace it.")
                      .arg(QFileInfo(c.path).fileName()));
        EXPECT_EQ(snapshot(c.path), before);
        // In the symlink case this is the link's target: a save that followed the link would
        // change it while the link itself stayed.
        EXPECT_EQ(snapshot(elsewhere), snapshotOf(samplePackage(1)));

        // remove() takes a file or a link and fails on a folder, which removeRecursively() then
        // handles. The link has to go first, or the recursive removal would work on the contents
        // of the folder it points to.
        QFile::remove(c.path);
        QDir(c.path).removeRecursively();
        EXPECT_TRUE(siblings() == QStringList{"elsewhere.plotdoc"})
            << siblings().join(", ").toStdString();
    }
}

// A package whose preview is damaged is still ours: saving replaces it, preview and all.
TEST_F(PackageWriterTest, ReplacesAPackageWhoseDerivedEntryIsDamaged) {
    for (const pwtest::PreviewDamage& damage : pwtest::previewDamages()) {
        SCOPED_TRACE(damage.name);
        // Clears the result of the previous damage, so that each round starts from an intact
        // sample with a single fault.
        QDir(package()).removeRecursively();
        pwtest::writeTree(package(), samplePackage(1));
        damage.spoil(package());

        const pf::Result<void> saved =
            writePackage(samplePackage(2), package(), pwtest::formatWithDerivedPreview());
        ASSERT_TRUE(saved) << saved.error().toStdString();
        EXPECT_EQ(snapshot(package()), snapshotOf(samplePackage(2)));
        EXPECT_TRUE(siblings().isEmpty()) << siblings().join(", ").toStdString();
    }
    // A folder in the preview's place holding anything is not the package's own damage.
    QDir(package()).removeRecursively();
    pwtest::writeTree(package(), samplePackage(1));
    // The file has to go first, since mkpath cannot make a folder where a file of that name
    // stands.
    QFile::remove(package() + "/QuickLook/Preview.pdf");
    QDir().mkpath(package() + "/QuickLook/Preview.pdf");
    pwtest::writeTree(package() + "/QuickLook/Preview.pdf/mine", FileWrapper::regularFile("x"));
    const auto before = snapshot(package());
    EXPECT_FALSE(writePackage(samplePackage(2), package(), pwtest::formatWithDerivedPreview()));
    EXPECT_EQ(snapshot(package()), before);
}

TEST_F(PackageWriterTest, AnEntryTheFormatDoesNotListIsACallersError) {
    // The local variable hides the fixture's package(), which is why the path is asked for through
    // this-> below.
    FileWrapper package = samplePackage(1);
    package.addRegularFile("Other", "x");
    EXPECT_THROW(static_cast<void>(writePackage(package, this->package(), sampleFormat())),
                 std::invalid_argument);
    EXPECT_FALSE(QFileInfo::exists(this->package()));
}

// A child process saves and is killed at the k-th step; the package it leaves is then either
// the old one byte for byte or the new one complete, for every k until the save finishes.
TEST_F(PackageWriterTest, AKilledSaveLeavesTheOldOrTheNewPackage) {
    for (const bool replacing : {true, false}) {
        SCOPED_TRACE(replacing ? "replacing a package" : "saving a new package");
        // With nothing to replace, the state before is an empty snapshot, so a save killed early
        // must leave nothing at the package's path.
        const auto before = replacing ? snapshotOf(samplePackage(1)) : decltype(snapshot("")){};
        const auto after = snapshotOf(samplePackage(2));
        int killAt = 0;
        // The loop has no bound of its own: it ends when the child outlives its save. If a save
        // has N steps, the values 0 to N-1 kill it and N lets it finish, so killAt ends as the
        // number of steps.
        for (;; ++killAt) {
            SCOPED_TRACE(killAt);
            // Each round starts from an emptied folder, as the previous child may have left the
            // new package there.
            QDir(dir.path()).removeRecursively();
            QDir().mkpath(dir.path());
            if (replacing)
                pwtest::writeTree(package(), samplePackage(1));

            // The save runs in a child because SIGKILL cannot be caught: no destructor or error
            // path gets to tidy up, and the test itself lives on to look at the folder.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int steps = 0;
                const bool saved =
                    writePackage(samplePackage(2), package(), sampleFormat(), [&](SaveStep) {
                        // The count is compared before it is raised, so killAt 0 dies at the first
                        // step reported.
                        if (steps++ == killAt)
                            raise(SIGKILL);
                    }).ok();
                // _exit leaves without exit handlers and without flushing copied output buffers. A
                // child that went on instead would run the rest of the test a second time and
                // delete the shared folder through its copy of dir.
                _exit(saved ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);

            // Taken before the clean-up below, so it shows what the kill itself left.
            const auto left = snapshot(package());
            EXPECT_TRUE(left == before || left == after);
            if (WIFEXITED(status)) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                EXPECT_EQ(left, after);
                break;
            }
            // Death by another signal would be a crash in the save, not the planned kill.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            // Opening or saving the package again clears what the killed save left beside it.
            removeLeftoverSaves(package(), sampleFormat());
            EXPECT_TRUE(siblings().isEmpty()) << siblings().join(", ").toStdString();
            // The clean-up may touch only what lies beside the package, whichever of the two
            // versions survived.
            EXPECT_EQ(snapshot(package()), left);
        }
        // Folders, files, syncs, swap, parent sync and removal were all interrupted once.
        EXPECT_GE(killAt, 10);
    }
}

// Only leftovers of saves of this package are removed, never a save still running, a sibling
// of another package or a folder holding something of the user's.
TEST_F(PackageWriterTest, ASaveRemovesOnlyItsOwnDeadLeftovers) {
    const QString dead = dir.filePath(".Drawing.plotdoc.saving-k3x9");
    const QString running = dir.filePath(".Drawing.plotdoc.saving-r4n");
    const QString other = dir.filePath(".Other.plotdoc.saving-k3x9");
    const QString users = dir.filePath(".Drawing.plotdoc.saving-u5e");
    // Holds a full sample package and is not locked, so its name alone has to protect it.
    const QString oddName = dir.filePath(".Drawing.plotdoc.saving-Mine");
    for (const QString& path : {dead, running, other, oddName})
        pwtest::writeTree(path, samplePackage(1));
    // Here the name fits and nobody holds a lock, so only the foreign file inside speaks against
    // removal.
    QDir().mkpath(users);
    pwtest::writeTree(users + "/Notes.txt", FileWrapper::regularFile("mine"));
    // Stands in for a save in progress. A flock lock belongs to the open file description, so it
    // also conflicts with a descriptor that the save opens in this same process.
    const int runningFd = open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(runningFd, 0);
    ASSERT_EQ(flock(runningFd, LOCK_EX), 0);

    const pf::Result<void> saved = writePackage(samplePackage(2), package(), sampleFormat());
    ASSERT_TRUE(saved) << saved.error().toStdString();
    // Closing gives up the lock, so it must wait until the save has looked at the folders.
    close(runningFd);
    // The lists are compared in order; entryList sorts by name, which puts Mine before r4n and
    // u5e, and .Drawing before .Other.
    EXPECT_EQ(siblings(),
              QStringList({".Drawing.plotdoc.saving-Mine", ".Drawing.plotdoc.saving-r4n",
                           ".Drawing.plotdoc.saving-u5e", ".Other.plotdoc.saving-k3x9"}));
}

TEST_F(PackageWriterTest, AReadOnlyFolderLeavesTheOldPackageAndSaysWhy) {
    pwtest::writeTree(package(), samplePackage(1));
    // Without write permission on the folder, no entry can be created, renamed or removed in it,
    // though the old package stays readable.
    chmod(QFile::encodeName(dir.path()).constData(), 0555);
    // The lambda limits the guard's life to the save, so that it is gone before the mode is
    // restored and the folder inspected.
    const pf::Result<void> saved = [&] {
        pwtest::WithoutFileAccessOverride asAnyUser;
        return writePackage(samplePackage(2), package(), sampleFormat());
    }();
    // Restored before the assertion, which would leave the test on failure and keep the temporary
    // folder from being emptied.
    chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().toStdString(),
              "“Drawing.plotdoc” could not be saved: Permission denied.");
    EXPECT_EQ(snapshot(package()), snapshotOf(samplePackage(1)));
    EXPECT_TRUE(siblings().isEmpty());
}
