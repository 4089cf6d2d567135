// Registers the archive class names of the inspector layer and of the layers below it.
#pragma once

namespace pw::inspector {

// The inspector's archivable classes, after the model's (and so every lower layer's): call once
// at start-up (and in tests) before reading archives that hold inspector objects; calling it
// again is harmless.
void registerArchiveClasses();

} // namespace pw::inspector
