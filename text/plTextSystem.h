// plTextSystem: a layout manager with one path-shaped text container, the engine of text
// inside shapes.
#pragma once

#include "text/LayoutManager.h"
#include "text/plBezierTextContainer.h"

#include "model/services/FillTextSystem.h"

#include <memory>
#include <optional>

// It owns no text: a caller attaches a text storage to layoutManager(), sets the container's
// size and path, draws (laying out happens there, on demand) and reads overlap(). Shapes draw
// their fill text through one process-wide instance; an editor builds its view on its own
// instance's container; the outline converter is a subclass.
class plTextSystem : public pw::FillTextSystem {
public:
    plTextSystem();
    ~plTextSystem() override;

    // True when the last layout ran out of room (since the last setBezierPath).
    bool overlap() const;
    // Draws the attached text's laid-out glyphs at (0, 0) of the current graphics context (y
    // down); without a current context a collecting layout manager still collects.
    void drawText();
    // Attaches `text` and draws it into `context` as drawText() does.
    void drawText(pf::GraphicsContext& context, const pf::AttributedString& text);

    plBezierTextContainer& textContainer() { return *_textContainer; }
    pw::LayoutManager& layoutManager() { return *_layoutManager; }
    const pw::LayoutManager& layoutManager() const { return *_layoutManager; }

    void setContainerSize(pf::Size size) override;
    // Clears the overlap flag, then gives the container a copy of `path`.
    void setBezierPath(const pf::PlatformPath& path) override;
    // Clears the overlap flag and makes the container rectangular.
    void setBezierPath(std::nullopt_t);

    // "Lorem ipsum" in "Gill Sans" at 24 points, or in the system font at 24 points where
    // "Gill Sans" is not installed.
    static pf::AttributedString defaultText();

protected:
    // For subclasses that lay out with a layout manager of their own.
    explicit plTextSystem(std::unique_ptr<pw::LayoutManager> layoutManager);

private:
    void drawText(pf::GraphicsContext* context);

    std::unique_ptr<pw::LayoutManager> _layoutManager;
    std::unique_ptr<plBezierTextContainer> _textContainer;
};
