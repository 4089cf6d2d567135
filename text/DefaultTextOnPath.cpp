// The text a new text on a path starts with.
#include "text/DefaultTextOnPath.h"

#include "platform/services/FontFallback.h"

namespace pw {

pf::AttributedString defaultTextOnPathString() {
    pf::TextAttributes attributes;
    attributes.fontFamily = pf::fontFamilyMatching(QStringLiteral("Gill Sans"));
    attributes.fontSize = 24.0;
    return pf::AttributedString(QStringLiteral("Lorem Ipsum"), attributes);
}

} // namespace pw
