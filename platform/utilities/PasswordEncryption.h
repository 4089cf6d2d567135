// Encryption of a block of data with a password: AES-128 in CBC mode, the key from the password's
// SHA-1 digest. Obscures data from a casual look; it is not meant to keep secrets (one unsalted
// SHA-1 round makes the key, and nothing authenticates the data).
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pf {

// The encrypted form of L bytes is 16 bytes of initialisation vector (from the system's secure
// random source) followed by the encrypted plain block of P = L - L % 16 + 32 bytes: the data,
// zero bytes, and L as a 32-bit big-endian integer in the last 4 bytes. None for data of 4 GiB
// or more (the length does not fit) or when the cipher library fails.
std::optional<QByteArray> dataEncryptedWithPassword(const QByteArray& data, const QString& password);

// The plain data, or none when `data` is no encrypted form under `password`: shorter than 32
// bytes, not 16 bytes plus whole blocks, the 12 bytes before the length not zero, or a length
// beyond the block. Another password gives none unless those 12 bytes happen to decrypt to zero.
std::optional<QByteArray> dataDecryptedWithPassword(const QByteArray& data, const QString& password);

} // namespace pf
