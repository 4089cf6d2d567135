// TextServices: what the model asks of the text subsystem, which lives above it.
#pragma once

#include "platform/graphics/Rect.h"
#include "platform/services/AttributedString.h"

#include <functional>
#include <optional>

namespace pf {
class GraphicsContext;
}

namespace pw {

// The text subsystem installs its services at start-up; until then the model uses stand-ins that
// need no text layout but still draw something a person (or a test) can see.
class TextServices {
public:
    using DefaultTextMaker = std::function<pf::AttributedString()>;
    using TextBoxDrawer =
        std::function<void(pf::GraphicsContext&, const pf::AttributedString&, pf::Rect)>;
    using TextBoxFitter = std::function<std::optional<pf::Size>(const pf::AttributedString&)>;

    // The text a style's fill text becomes when text fill is turned on with no text: "Lorem
    // ipsum" in "Gill Sans" at 24 points, or in the application's font at 24 points when that
    // font is missing. Never empty.
    static pf::AttributedString defaultText();
    // Replaces the maker of defaultText(); an empty function restores the stand-in.
    static void setDefaultTextMaker(DefaultTextMaker maker);

    // Draws `text` laid out in `box` into `context`, whose user space is document space (y
    // down, so the first line sits at the box's smallest y). The stand-in draws each line of
    // the plain string as filled glyph outlines in the first run's font, size and colour,
    // clipped to the box; it knows no wrapping, alignment or further runs.
    static void drawAttributedText(pf::GraphicsContext& context, const pf::AttributedString& text,
                                   pf::Rect box);
    // Replaces the drawer of drawAttributedText(); an empty function restores the stand-in.
    static void setTextBoxDrawer(TextBoxDrawer drawer);

    // The rectangular box, laid out as text inside a shape, that holds all of `text` on lines
    // no wider than its text needs: the box a text box growing with its typing gets. None
    // when the text system is not installed (the stand-in lays out nothing).
    static std::optional<pf::Size> fittingTextBoxSize(const pf::AttributedString& text);
    // Replaces the fitter of fittingTextBoxSize(); an empty function restores the stand-in.
    static void setTextBoxFitter(TextBoxFitter fitter);
};

} // namespace pw
