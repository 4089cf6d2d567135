// Registers the archive class names of the inspector folder's classes with the archive decoder.
#pragma once

// Registers the model's classes too. Call once at start-up (and in tests) before reading
// archives that hold inspector objects; calling it again is harmless.
void registerInspectorArchiveClasses();
