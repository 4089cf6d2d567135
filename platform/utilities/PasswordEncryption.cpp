// Password encryption through OpenSSL's EVP interface.
#include "platform/utilities/PasswordEncryption.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace pf {

namespace {

// Encrypts data under a key derived from a password, and reverses it. The output is a random
// 16-byte initialisation vector followed by the AES-CBC ciphertext. The plaintext under it is the
// data, zero bytes, and the data's length in the last four bytes. Decryption takes the vector from
// the front, then uses the zeros before the length to recognise a wrong password and the length to
// cut the filling off. Both directions share keyFromPassword() and runCipher(), and must agree on
// this layout.
constexpr int BlockSize = 16;
constexpr int LengthBytes = 4;
constexpr int CheckBytes = 12;

using Key = std::array<unsigned char, 16>;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// The first 16 bytes of the SHA-1 digest of the password's UTF-8 bytes.
std::optional<Key> keyFromPassword(const QString& password) {
    const QByteArray utf8 = password.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // SHA-1 gives 20 bytes, of which the key takes the first 16; the length check guards the copy
    // below.
    if (EVP_Digest(utf8.constData(), size_t(utf8.size()), digest, &digestLength, EVP_sha1(),
                   nullptr) != 1 ||
        digestLength < 16)
        return std::nullopt;
    Key key;
    std::memcpy(key.data(), digest, key.size());
    return key;
}

// Runs AES-128-CBC without padding over whole blocks: `in` to `out` (same length).
bool runCipher(bool encrypt, const Key& key, const unsigned char* iv, const unsigned char* in,
               unsigned char* out, int length) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return false;
    int written = 0;
    int finished = 0;
    return EVP_CipherUpdate(context.get(), out, &written, in, length) == 1 &&
           EVP_CipherFinal_ex(context.get(), out + written, &finished) == 1 &&
           written + finished == length;
}

} // namespace

std::optional<QByteArray> dataEncryptedWithPassword(const QByteArray& data,
                                                    const QString& password) {
    const qint64 length = data.size();
    // Leaves room for the filling and the vector, so the sizes computed below fit in an int.
    if (length > qint64(std::numeric_limits<uint32_t>::max()) ||
        length > qint64(std::numeric_limits<int>::max()) - 2 * BlockSize - BlockSize)
        return std::nullopt;
    const std::optional<Key> key = keyFromPassword(password);
    if (!key)
        return std::nullopt;
    // Rounds down to whole blocks and adds two: 20 bytes give 20 - 4 + 32 = 48. At least 17 bytes
    // follow the data, enough for the 12 checked zeros and the 4 length bytes.
    const int plainLength = int(length - length % BlockSize + 2 * BlockSize);
    QByteArray plain(plainLength, '\0');
    std::memcpy(plain.data(), data.constData(), size_t(length));
    const auto stated = uint32_t(length);
    // Highest byte first: a length of 20 is stored as 0, 0, 0, 20.
    for (int i = 0; i < LengthBytes; ++i)
        plain[plainLength - LengthBytes + i] = char((stated >> (8 * (LengthBytes - 1 - i))) & 0xff);

    QByteArray result(BlockSize + plainLength, '\0');
    auto* out = reinterpret_cast<unsigned char*>(result.data());
    // The vector must be in place before the cipher runs, since it is read from the start of the
    // result.
    if (RAND_bytes(out, BlockSize) != 1)
        return std::nullopt;
    if (!runCipher(true, *key, out, reinterpret_cast<const unsigned char*>(plain.constData()),
                   out + BlockSize, plainLength))
        return std::nullopt;
    return result;
}

std::optional<QByteArray> dataDecryptedWithPassword(const QByteArray& data,
                                                    const QString& password) {
    const qint64 n = data.size() - BlockSize;
    // Needs the vector and at least one whole block after it.
    if (data.size() < 2 * BlockSize || n % BlockSize != 0 ||
        n > qint64(std::numeric_limits<int>::max()))
        return std::nullopt;
    const std::optional<Key> key = keyFromPassword(password);
    if (!key)
        return std::nullopt;
    QByteArray plain(int(n), '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    if (!runCipher(false, *key, in, in + BlockSize, reinterpret_cast<unsigned char*>(plain.data()),
                   int(n)))
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(plain.constData());
    // Unpadded decryption succeeds under a wrong key too, but gives noise, which is very unlikely
    // to hold twelve zeros here. For n = 48 these are bytes 32 to 43.
    for (qint64 i = n - LengthBytes - CheckBytes; i < n - LengthBytes; ++i)
        if (bytes[i] != 0)
            return std::nullopt;
    uint32_t stated = 0;
    for (qint64 i = n - LengthBytes; i < n; ++i)
        stated = (stated << 8) | bytes[i];
    // The data must end before the final block, which holds the checked zeros and the length. It
    // also keeps truncate() within the buffer.
    if (qint64(stated) > n - BlockSize)
        return std::nullopt;
    plain.truncate(int(stated));
    return plain;
}

} // namespace pf
