// Files written in one step: a file written as it is made replaces the old one only when it is
// complete, and a failed or refused writing leaves the old file and no sibling behind.
#include "platform/services/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

TEST(AtomicFile, WrittenAsMadeReplacesTheFileOnlyWhenComplete) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("out.pdf");
    const auto writePieces = [](QFileDevice& file) -> pf::Result<void> {
        // Many small pieces, as a PDF writer hands them over, past the device's buffer.
        for (int piece = 0; piece < 5000; ++piece)
            if (file.write(QByteArray::number(piece) + ' ') < 0)
                return pf::Failure{file.errorString()};
        return {};
    };
    QByteArray expected;
    for (int piece = 0; piece < 5000; ++piece)
        expected += QByteArray::number(piece) + ' ';

    const struct {
        const char* what;
        std::function<pf::Result<void>(QFileDevice&)> write;
        const char* failure; // null when the writing succeeds
    } cases[] = {
        {"complete", writePieces, nullptr},
        {"failed after part was written",
         [&](QFileDevice& file) -> pf::Result<void> {
             (void)writePieces(file);
             return pf::Failure{QStringLiteral("the drawing failed")};
         },
         "the drawing failed"},
    };
    for (const auto& writing : cases) {
        SCOPED_TRACE(writing.what);
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        const pf::Result<void> written = pf::writeFileAtomically(path, writing.write);
        if (!writing.failure) {
            ASSERT_TRUE(written) << written.error().toStdString();
            EXPECT_EQ(contentsOf(path), expected);
        } else {
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error(), QString::fromLatin1(writing.failure));
            EXPECT_EQ(contentsOf(path), "old contents");
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"out.pdf"})
            << "no sibling left behind";
    }

    bool called = false;
    const QString missing = folder.filePath("no-such-folder/out.pdf");
    const pf::Result<void> refused = pf::writeFileAtomically(missing, [&](QFileDevice&) {
        called = true;
        return pf::Result<void>();
    });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_FALSE(called) << "nothing is made for a file that cannot be written";
}
