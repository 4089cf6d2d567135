// The document window's tool and toolbar commands, and the installation of its toolbar.
#pragma once

#include "platform/commands/CommandResponder.h"

#include <QObject>

class MyDocument;
class plView;

namespace pw {

// Takes, in the document's place of the responder chain, the tool commands ("selectTool:" 0,
// "selectToolRect:" 1, "selectToolCircle:" 2, "selectToolRoundRect:" 3, "selectToolPolygon:" 4,
// "selectToolStar:" 5, "selectToolText:" 6, "selectToolSmoothCurve:" 7,
// "selectToolSketchPolyline:" 8, "selectToolZoom:" 9, each sent to the canvas's selectTool), the
// toolbar's "customizeTooolbar:" (opens the palette) and "showHideToolbar:" (toggles it; its menu
// item is titled "Hide Toolbar" while the toolbar shows, "Show Toolbar" otherwise), and the font
// and colour panels ("orderFrontFontPanel:", "orderFrontColorPanel:").
class ToolbarCommands : public QObject, public pf::CommandResponder {
    Q_OBJECT

public:
    explicit ToolbarCommands(plView& view, QObject* parent = nullptr);

    bool validateUserInterfaceItem(pf::UserInterfaceItem& item) override;

    // Gives the document's window its toolbar and puts the commands into the document's place
    // of its command router (which owns them).
    static void install(MyDocument& document);

private:
    plView& _view;
};

} // namespace pw
