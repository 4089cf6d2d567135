// Registers the archive class names of the platform layer's own archivable classes.
#pragma once

namespace pf {

// Attributed strings and image filters. The geometry layer's registration calls this one; call
// that of the highest layer a program uses, once at start-up. Later calls change nothing.
void registerArchiveClasses();

} // namespace pf
