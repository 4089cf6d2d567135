// A file's extended attributes: write, read, remove, empty values and missing files.
#include "platform/utilities/ExtendedAttributes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/xattr.h>

class ExtendedAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running.
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("file");
        QFile file(path);
        // Opening for writing creates the empty file; the QFile closes it on leaving SetUp().
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QTemporaryDir folder;
    QString path;
};

TEST_F(ExtendedAttributesTest, WritesReadsAndRemovesInTheUserNamespace) {
    // The length is given because the value holds a zero byte, where a plain C string would end: 2
    // bytes and 13 characters of text make 15.
    const QByteArray value("\x01\x00 binary value", 15);
    ASSERT_TRUE(pf::writeExtendedAttribute(value, path, "com.example.note"));
    EXPECT_EQ(pf::extendedAttribute(path, "com.example.note"), value);
    // Stored under "user.", reachable with either spelling and through an untidy path.
    char stored[64] = {};
    EXPECT_EQ(getxattr(QFile::encodeName(path).constData(), "user.com.example.note", stored,
                       sizeof(stored)),
              15);
    // A name that already starts with "user." must not get the prefix a second time.
    EXPECT_EQ(pf::extendedAttribute(folder.path() + "//./file", "user.com.example.note"), value);

    pf::removeExtendedAttribute(path, "com.example.note");
    EXPECT_FALSE(pf::extendedAttribute(path, "com.example.note"));
}

TEST_F(ExtendedAttributesTest, EmptyValuesAreNeitherReadNorRemoved) {
    ASSERT_TRUE(pf::writeExtendedAttribute(QByteArray(), path, "empty"));
    EXPECT_FALSE(pf::extendedAttribute(path, "empty"));
    pf::removeExtendedAttribute(path, "empty");
    // With a size of 0 getxattr() returns the length of the value, so 0 means present but empty; a
    // missing attribute would give -1.
    EXPECT_EQ(getxattr(QFile::encodeName(path).constData(), "user.empty", nullptr, 0), 0)
        << "still there";
}

TEST_F(ExtendedAttributesTest, MissingFilesAndAttributesGiveNothing) {
    const QString missing = folder.filePath("missing");
    EXPECT_FALSE(pf::writeExtendedAttribute("x", missing, "note"));
    EXPECT_FALSE(pf::extendedAttribute(missing, "note"));
    EXPECT_FALSE(pf::extendedAttribute(path, "never.set"));
    // Passes by returning without an exception or a crash.
    pf::removeExtendedAttribute(missing, "note"); // nothing to do, no failure
}
