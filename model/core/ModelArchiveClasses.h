// Registers the archive class names of the model layer and of the layers below it.
#pragma once

namespace pw::model {

// Every archivable model class, after the geometry layer's (and so the platform layer's)
// classes: after this call an archive of model objects decodes whatever they hold. The process
// initialiser calls it; calling it again changes nothing.
void registerArchiveClasses();

} // namespace pw::model
