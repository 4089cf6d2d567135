// A socket address held in a block of bytes, read in the Linux layout.
#pragma once

#include <QByteArray>
#include <QString>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>

namespace pf {

// The bytes are a `sockaddr` as the system writes it: the address family as a native 16-bit
// integer in bytes 0-1, the port in network byte order in bytes 2-3, then for AF_INET the 4
// address bytes at 4-7 (16 bytes in all) and for AF_INET6 the 16 address bytes at 8-23 (28 bytes
// in all). Data too short for its family reads as no address: family AF_UNSPEC when shorter
// than the family field, and 0 / "" from the IP accessors.
class SocketAddress {
public:
    explicit SocketAddress(QByteArray data) : _data(std::move(data)) {}

    const QByteArray& data() const { return _data; }
    // The generic, IPv4 or IPv6 view; none when the data is shorter than that structure (or,
    // for the IP views, of another family).
    std::optional<sockaddr> sockAddrStruct() const;
    std::optional<sockaddr_in> sockAddrStructIPv4() const;
    std::optional<sockaddr_in6> sockAddrStructIPv6() const;

    sa_family_t family() const;
    // 28 for a whole IPv6 address, 16 for a whole IPv4 address, 0 otherwise.
    unsigned ipStructLength() const;
    // The port in host byte order; 0 for anything but a whole IP address.
    unsigned ipPort() const;
    // The address in its standard text form ("192.0.2.1", "2001:db8::1"); "" otherwise.
    QString ipAddress() const;

private:
    QByteArray _data;
};

} // namespace pf
