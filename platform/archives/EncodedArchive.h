// EncodedArchive: a keyed archive encoded and not yet written out.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace pf {

namespace detail {
class BinaryPlistWriter;
}

// It holds the archive's values, none of the objects they were encoded from, and none of it
// changes: it may be written out on any thread while the objects go on being used and changed.
class EncodedArchive {
public:
    EncodedArchive(std::shared_ptr<const detail::BinaryPlistWriter> plist, uint32_t top);

    // The binary property list, as KeyedArchiver::encodedData() gives it.
    QByteArray data() const;

private:
    std::shared_ptr<const detail::BinaryPlistWriter> _plist;
    uint32_t _top;
};

} // namespace pf
