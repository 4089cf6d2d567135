// The values that fill an element's shape: the fill mode with its colours, the picture and the
// text. They hold objects (proofed colours, a picture, styled text), so the style's class
// includes them and StyleAccess.h does not.
#pragma once

#include "model/color/KVColor.h"
#include "model/style/StyleValues.h"

#include "platform/services/AttributedString.h"

#include <memory>

class KVImage;

namespace pw {

// Mode as the code documents hold (StyleCode::Fill...). The colours are owned by the style,
// which makes them white and red at alpha 0.5.
struct FillStyle {
    int mode = StyleCode::FillColor;
    KVColor color;
    KVColor tintedImageColor;
};

// Style as the code documents hold. `validCache` says whether the element's cached fill picture
// is current; it is neither observed nor archived.
struct ImageFill {
    std::shared_ptr<KVImage> image; // owned: never shared with a caller's image
    int style = 0;
    bool validCache = false;
};

// The text drawn in the shape while `visible`; kept while it is not.
struct FillText {
    pf::AttributedString text;
    bool visible = false;
};

} // namespace pw
