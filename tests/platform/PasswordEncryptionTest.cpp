// Password encryption of data: sizes, round trips, wrong passwords and damaged forms.
#include "platform/utilities/PasswordEncryption.h"

#include <gtest/gtest.h>

// Encrypts data with a password and decrypts it again, checking the exact size of the result as
// well as its content. The other tests encrypt the same data twice to see that the results differ,
// and then feed wrong passwords and altered copies to the decryption, which must return no value.
TEST(PasswordEncryption, SizesAndRoundTrips) {
    const struct {
        int length;
        // The data grows to the next multiple of 16, by a whole block if it is already one, plus
        // 32 bytes: 15 gives 16 + 32 = 48, while 16 gives 32 + 32 = 64.
        int encrypted;
    } cases[] = {{0, 48}, {1, 48}, {15, 48}, {16, 64}, {17, 64}, {31, 64}, {32, 80}, {1000, 1040}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        QByteArray data(c.length, '\0');
        for (int i = 0; i < c.length; ++i)
            data[i] = char(i * 7 + 3);
        const std::optional<QByteArray> encrypted =
            pf::dataEncryptedWithPassword(data, QStringLiteral("sésame"));
        ASSERT_TRUE(encrypted);
        EXPECT_EQ(encrypted->size(), c.encrypted);
        const std::optional<QByteArray> decrypted =
            pf::dataDecryptedWithPassword(*encrypted, QStringLiteral("sésame"));
        ASSERT_TRUE(decrypted);
        EXPECT_EQ(*decrypted, data);
    }
}

TEST(PasswordEncryption, EachEncryptionHasItsOwnVector) {
    const QByteArray data("the same words");
    const QByteArray first = *pf::dataEncryptedWithPassword(data, "pw");
    const QByteArray second = *pf::dataEncryptedWithPassword(data, "pw");
    EXPECT_NE(first.left(16), second.left(16));
    EXPECT_NE(first, second);
}

TEST(PasswordEncryption, WrongPasswordsAndDamagedFormsGiveNothing) {
    const QByteArray data("a plain block of words");
    const QByteArray encrypted = *pf::dataEncryptedWithPassword(data, "right");
    EXPECT_FALSE(pf::dataDecryptedWithPassword(encrypted, "wrong"));
    EXPECT_FALSE(pf::dataDecryptedWithPassword(encrypted, ""));

    QByteArray flipped = encrypted;
    flipped[flipped.size() - 20] = char(flipped[flipped.size() - 20] ^ 0x40);
    const struct {
        const char* name;
        // The 22 bytes encrypt to 64, so dropping a block leaves 48, a length that valid data can
        // have; that form must fail on its content.
        QByteArray form;
    } damaged[] = {
        {"empty", QByteArray()},
        {"shorter than 32", encrypted.left(31)},
        {"not whole blocks", encrypted.left(encrypted.size() - 1)},
        {"one block too few", encrypted.left(encrypted.size() - 16)},
        {"changed check bytes", flipped},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        EXPECT_FALSE(pf::dataDecryptedWithPassword(d.form, "right"));
    }
}
