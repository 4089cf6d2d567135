// The one error an archive throws: its decoders when their input cannot be trusted, and the
// encoding of an object that cannot be stored.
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
// Encoding throws it for an object that cannot be stored whole (a picture whose stored form
// could not be made), so that no archive holds the object empty.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pf
