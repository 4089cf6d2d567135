// plInputManagerProtocol: what the canvas sends its current tool.
#pragma once

#include "canvas/plInputManagerImplementationProtocol.h"

#include "platform/commands/CommandResponder.h"
#include "platform/events/InputEvent.h"

// Every event handler gets the canvas as its viewport argument. A tool takes part in command
// validation as a responder: the canvas answers validateUserInterfaceItem with the current tool's
// answer.
class plInputManagerProtocol : public plInputManagerImplementationProtocol,
                               public pf::CommandResponder {
public:
    // Sent to the old tool just before another one (or the same one again) becomes current.
    virtual void changingTool() = 0;
    // Sent to the tool once it is current.
    virtual void useInputManager(pw::ToolCanvas& view) = 0;
    // Closes an open in-place text editor, if the tool has one.
    virtual void removeTextEditor(pw::ToolCanvas& view) = 0;
    virtual void flagsChanged(const pf::InputEvent& event, pw::ToolCanvas& viewport) = 0;
    virtual void keyUp(const pf::InputEvent& event, pw::ToolCanvas& viewport) = 0;
    virtual void mouseUp(const pf::InputEvent& event, pw::ToolCanvas& viewport) = 0;
    // A press; a tool that follows the drag starts a gesture here (ToolCanvas::beginGesture).
    virtual void mouseDown(const pf::InputEvent& event, pw::ToolCanvas& viewport) = 0;
    virtual void mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) = 0;
};
