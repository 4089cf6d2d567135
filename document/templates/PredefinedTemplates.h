// The templates that come with the program: one empty drawing per common paper.
#pragma once

#include "platform/graphics/Size.h"
#include "platform/services/Result.h"

#include <QString>

#include <vector>

namespace pw {

struct PaperTemplate {
    const char* name; // the package's name: "US Letter"
    pf::Size size;    // points
    float margin;     // points, on every side
};

// "US Letter" (the default template), "US Legal", "Tabloid", "A3", "A4" and "A5".
const std::vector<PaperTemplate>& predefinedTemplates();

// Writes each predefined template as a package (with its preview) into `folder`, made when
// missing. The message of the first failure.
pf::Result<void> writePredefinedTemplates(const QString& folder);

} // namespace pw
