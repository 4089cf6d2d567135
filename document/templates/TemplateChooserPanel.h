// TemplateChooserPanel: the grid of template previews, as a window or a preferences sheet.
#pragma once

#include "document/templates/TemplateChooser.h"

#include <QDialog>

#include <optional>
#include <vector>

class QGridLayout;
class TemplateChooserCell;

// Lists TemplateChooser::loadTemplates() in rows of `columns` cells (four in the window, three
// in the preferences sheet), the first selected. A double click on a cell chooses it (accept).
// The window also offers "Open File…", which ends it with OpenFile.
class TemplateChooserPanel : public QDialog {
    Q_OBJECT

public:
    enum Result { Cancelled = QDialog::Rejected, Chosen = QDialog::Accepted, OpenFile = 2 };
    static constexpr int WindowColumns = 4;
    static constexpr int SheetColumns = 3;

    TemplateChooserPanel(int columns, bool offersOpenFile, QWidget* parent = nullptr);

    void loadTemplates();
    const std::vector<TemplateChooserCell*>& cells() const { return _cells; }
    // Selects the cell of that name; false (selection unchanged) when none has it.
    bool selectTemplateNamed(const QString& name);
    std::optional<TemplateChooser::Template> selectedTemplate() const;
    int columns() const { return _columns; }

private:
    int _columns;
    QGridLayout* _grid;
    std::vector<TemplateChooserCell*> _cells;
};
