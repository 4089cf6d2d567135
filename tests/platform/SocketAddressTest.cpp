// Socket addresses read from bytes: both IP families, other families and short data.
#include "platform/utilities/SocketAddress.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Feeds raw socket address bytes to SocketAddress and checks the family, length, port and text it
// reads from them. ipv4 and ipv6 fill the system's own structs, and bytesOf copies those out as
// bytes, so the layout is the platform's. The table then runs whole, shortened and foreign data
// through the same four checks.
template <class Struct>
QByteArray bytesOf(const Struct& value) {
    return QByteArray(reinterpret_cast<const char*>(&value), int(sizeof(value)));
}

QByteArray ipv4(const char* address, uint16_t port) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    // The struct holds its port in network byte order, while ipPort is compared with the plain
    // number.
    in.sin_port = htons(port);
    inet_pton(AF_INET, address, &in.sin_addr);
    return bytesOf(in);
}

QByteArray ipv6(const char* address, uint16_t port) {
    sockaddr_in6 in{};
    in.sin6_family = AF_INET6;
    in.sin6_port = htons(port);
    inet_pton(AF_INET6, address, &in.sin6_addr);
    return bytesOf(in);
}

} // namespace

TEST(SocketAddress, ReadsEachFamily) {
    // As long as an IPv4 struct, so only the family can rule it out.
    QByteArray unix(16, '\0');
    const sa_family_t local = AF_UNIX;
    std::memcpy(unix.data(), &local, sizeof(local));
    // The lengths 16 and 28 are the full struct sizes, so left(15) and left(27) each drop one
    // byte. The family can still be read from those, but length, port and address come back as 0,
    // 0 and "". A single byte is too short even for the family, which gives AF_UNSPEC.
    const struct {
        const char* name;
        QByteArray data;
        unsigned family, length, port;
        const char* address;
    } cases[] = {
        {"IPv4", ipv4("192.0.2.17", 80), AF_INET, 16, 80, "192.0.2.17"},
        {"IPv4 high port", ipv4("10.0.0.1", 65535), AF_INET, 16, 65535, "10.0.0.1"},
        {"IPv6", ipv6("2001:db8::1", 8080), AF_INET6, 28, 8080, "2001:db8::1"},
        {"family 1", unix, AF_UNIX, 0, 0, ""},
        {"IPv4 cut short", ipv4("192.0.2.17", 80).left(15), AF_INET, 0, 0, ""},
        {"IPv6 cut short", ipv6("2001:db8::1", 80).left(27), AF_INET6, 0, 0, ""},
        {"one byte", QByteArray(1, '\2'), AF_UNSPEC, 0, 0, ""},
        {"empty", QByteArray(), AF_UNSPEC, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pf::SocketAddress address(c.data);
        EXPECT_EQ(address.family(), c.family);
        EXPECT_EQ(address.ipStructLength(), c.length);
        EXPECT_EQ(address.ipPort(), c.port);
        EXPECT_EQ(address.ipAddress(), c.address);
    }
    // Port 80 in network order is the bytes 0x00 0x50.
    EXPECT_EQ(ipv4("192.0.2.17", 80).mid(2, 2), QByteArray("\x00\x50", 2));
    // Asking for the struct of the other family gives nothing, even though the data is long enough
    // to hold an IPv4 one.
    EXPECT_FALSE(pf::SocketAddress(ipv6("::1", 1)).sockAddrStructIPv4());
    EXPECT_TRUE(pf::SocketAddress(ipv6("::1", 1)).sockAddrStructIPv6());
}
