// The one error every archive decoder throws when its input cannot be trusted.
#pragma once

#include <stdexcept>
#include <string>

namespace pf {

// Thrown by every decoding call of KeyedUnarchiver and SequentialUnarchiver (and by the
// constructors of both) when the data is damaged or does not match what the caller asks for:
// a value of the wrong type, an unknown class, a reference out of range, a cycle, a count larger
// than the data can hold, nesting deeper than the decoder allows. The message names the key or
// position and the class being decoded. Model classes let it pass; the reader of a whole file
// catches it once (or uses the unarchive... helpers, which return the message instead).
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pf
