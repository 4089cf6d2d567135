// Registers the archive class names of the model folder's classes with the archive decoder.
#pragma once

// Call once at start-up (and in tests) before reading archives that hold model objects;
// calling it again is harmless.
void registerModelArchiveClasses();
