// Registers the archive class names of the geometry layer and of the layer below it.
#pragma once

namespace pw::geometry {

// KVBezierPath, after the platform layer's classes. The model layer's registration calls this
// one. Calling it again changes nothing.
void registerArchiveClasses();

} // namespace pw::geometry
