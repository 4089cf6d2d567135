// Default sequential form of archivable classes: none.
#include "platform/archives/Coding.h"

#include <stdexcept>
#include <string>

namespace pf {

void Coding::encodeWithSequentialCoder(SequentialArchiver&) const {
    throw std::logic_error("class " + std::string(archiveClassName()) +
                           " has no form without keys");
}

} // namespace pf
