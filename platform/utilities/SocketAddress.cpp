// Reading a socket address from bytes.
#include "platform/utilities/SocketAddress.h"

#include <arpa/inet.h>

#include <cstring>

namespace pf {

namespace {

// Copies the front of the byte block into the system's address structures and answers from those
// copies. Each IP view checks family() first and then, through readStruct, the length. The length,
// port and text accessors try the IPv6 view before the IPv4 one and end at 0 or an empty string
// when neither holds.
template <class Struct>
std::optional<Struct> readStruct(const QByteArray& data) {
    if (size_t(data.size()) < sizeof(Struct))
        return std::nullopt;
    Struct value;
    // Copied, not cast: the bytes need not be aligned for Struct. Bytes beyond the structure are
    // ignored.
    std::memcpy(&value, data.constData(), sizeof(Struct));
    return value;
}

} // namespace

// The family is not checked, so a 28-byte IPv6 address gives just its first 16 bytes here.
std::optional<sockaddr> SocketAddress::sockAddrStruct() const {
    return readStruct<sockaddr>(_data);
}

std::optional<sockaddr_in> SocketAddress::sockAddrStructIPv4() const {
    if (family() != AF_INET)
        return std::nullopt;
    return readStruct<sockaddr_in>(_data);
}

std::optional<sockaddr_in6> SocketAddress::sockAddrStructIPv6() const {
    if (family() != AF_INET6)
        return std::nullopt;
    return readStruct<sockaddr_in6>(_data);
}

sa_family_t SocketAddress::family() const {
    sa_family_t family = AF_UNSPEC;
    if (size_t(_data.size()) >= sizeof(family))
        std::memcpy(&family, _data.constData(), sizeof(family));
    return family;
}

unsigned SocketAddress::ipStructLength() const {
    if (sockAddrStructIPv6())
        return sizeof(sockaddr_in6);
    if (sockAddrStructIPv4())
        return sizeof(sockaddr_in);
    return 0;
}

unsigned SocketAddress::ipPort() const {
    // Port bytes 0x1F 0x90 give 8080 on any host.
    if (const auto v6 = sockAddrStructIPv6())
        return ntohs(v6->sin6_port);
    if (const auto v4 = sockAddrStructIPv4())
        return ntohs(v4->sin_port);
    return 0;
}

QString SocketAddress::ipAddress() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (const auto v6 = sockAddrStructIPv6()) {
        if (inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text)))
            return QString::fromLatin1(text);
    } else if (const auto v4 = sockAddrStructIPv4()) {
        if (inet_ntop(AF_INET, &v4->sin_addr, text, INET_ADDRSTRLEN))
            return QString::fromLatin1(text);
    }
    return {};
}

} // namespace pf
