// PanelCommandKeys: the drawing's command keys work while one of the program's panels is in
// front (the inspector, the shape panel, the font and colour panels).
#pragma once

#include "platform/document/FrontDocumentTracker.h"

#include <QObject>

namespace pf {
class DocumentController;
}

namespace pw {

// A key pressed in a panel that none of its controls took (a text field being edited keeps
// its own editing keys) reaches the front document's commands, as if it had been pressed in the
// drawing's window. Installed once for the process.
class PanelCommandKeys final : public QObject {
public:
    static void install(pf::DocumentController& documents);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PanelCommandKeys(pf::DocumentController& documents);
    bool isPanel(const QObject* object) const;

    pf::DocumentController& _documents;
    pf::FrontDocumentTracker _front;
};

} // namespace pw
