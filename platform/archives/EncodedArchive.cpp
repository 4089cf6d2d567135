// An encoded archive, written out from its finished property list.
#include "platform/archives/EncodedArchive.h"

#include "platform/archives/BinaryPlistWriter.h"

namespace pf {

EncodedArchive::EncodedArchive(std::shared_ptr<const detail::BinaryPlistWriter> plist,
                               uint32_t top)
    : _plist(std::move(plist)), _top(top) {}

QByteArray EncodedArchive::data() const {
    return _plist->write(_top);
}

} // namespace pf
