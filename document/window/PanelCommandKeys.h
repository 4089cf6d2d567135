// PanelCommandKeys: the drawing's command keys work while one of the program's panels is in
// front (the inspector, the shape panel, the font and colour panels), and the program's own
// command keys while a file is imported.
#pragma once

#include "platform/document/FrontDocumentTracker.h"

#include <QByteArray>
#include <QObject>

#include <vector>

class QKeyEvent;
class QWidget;

namespace pf {
class DocumentController;
}

namespace pw {

// A key pressed in a panel that none of its controls took (a text field being edited keeps
// its own editing keys) reaches the front document's commands, as if it had been pressed in the
// drawing's window. While the "Importing..." dialog blocks the windows, a key of one of the
// program's own commands (a new drawing, opening a file, quitting) is kept, and its command runs
// once the dialog has gone: nothing the key starts runs inside the import. Installed once for
// the process.
class PanelCommandKeys final : public QObject {
public:
    static void install(pf::DocumentController& documents);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PanelCommandKeys(pf::DocumentController& documents);
    bool isPanel(const QObject* object) const;
    // Keeps the key's command when the key is the program's and the import's dialog has it.
    bool keptDuringImport(const QObject* watched, const QKeyEvent& key);
    void runKeptCommandsAfter(QWidget& dialog);
    void runKeptCommands();

    pf::DocumentController& _documents;
    pf::FrontDocumentTracker _front;
    std::vector<QByteArray> _keptActions;
};

} // namespace pw
