// plDocumentWindow: the drawing's window, whose document may veto the window's own commands.
#pragma once

#include "platform/commands/CommandResponder.h"

#include <QMainWindow>

// The window sits in the responder chain between the canvas and the document. Before it
// enables one of its own items it asks its document, whose NO disables the item.
class plDocumentWindow : public QMainWindow, public pf::CommandResponder {
    Q_OBJECT

public:
    explicit plDocumentWindow(QWidget* parent = nullptr);

    // Not owned; nullptr for none. The document clears it before it goes.
    void setDocument(pf::CommandResponder* document) { _document = document; }
    pf::CommandResponder* document() const { return _document; }

    // NO when the document answers NO for the item; otherwise the window's own answer.
    bool validateUserInterfaceItem(pf::UserInterfaceItem& item) override;

private:
    pf::CommandResponder* _document = nullptr;
};
