// The grid of template previews.
#include "document/templates/TemplateChooserPanel.h"

#include "document/templates/TemplateChooserCell.h"

#include "platform/services/Localization.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

TemplateChooserPanel::TemplateChooserPanel(int columns, bool offersOpenFile, QWidget* parent)
    : QDialog(parent), _columns(columns) {
    setWindowTitle(pf::localizedString("Choose a Template"));
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(true);
    content->setBackgroundRole(QPalette::Base);
    _grid = new QGridLayout(content);
    _grid->setSpacing(6);
    // The content needs its layout before it is given to the scroll area, or the cells added later
    // might not show.
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll);
    auto* buttons = new QDialogButtonBox(this);
    if (offersOpenFile) {
        QPushButton* open = buttons->addButton(pf::localizedString("Open File…"),
                                               QDialogButtonBox::ActionRole);
        // A button with ActionRole triggers neither accepted nor rejected, so it ends the dialog
        // itself, with a result distinct from both.
        connect(open, &QPushButton::clicked, this, [this] { done(OpenFile); });
    }
    buttons->addButton(QDialogButtonBox::Cancel);
    buttons->addButton(pf::localizedString("Choose"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    const int cellWidth = TemplateChooserCell::Width + _grid->spacing();
    // There is no horizontal scroll bar, so a full row must fit. Four columns need 4 * 146 + 2 * 6
    // = 596 pixels plus the width of the vertical scroll bar.
    scroll->setMinimumWidth(columns * cellWidth + 2 * _grid->spacing() +
                            scroll->verticalScrollBar()->sizeHint().width());
    resize(minimumSizeHint().width(), 2 * cellWidth + 120);
}

// Can be called again: the old cells are deleted, which also takes them out of the grid, before
// new ones are made. Pointers obtained from cells() earlier are then invalid.
void TemplateChooserPanel::loadTemplates() {
    for (TemplateChooserCell* cell : _cells)
        delete cell;
    _cells.clear();
    std::vector<TemplateChooser::Template> templates = TemplateChooser::loadTemplates();
    for (size_t i = 0; i < templates.size(); ++i) {
        auto* cell = new TemplateChooserCell(std::move(templates[i]), int(i));
        cell->setFixedSize(cell->sizeHint());
        // The cell is checked before accept(), so selectedTemplate() returns the one that was
        // double-clicked.
        connect(cell, &TemplateChooserCell::doubleClicked, this, [this, cell] {
            cell->setChecked(true);
            accept();
        });
        // Adding the cell to the grid gives it the content widget as parent, which then owns it;
        // _cells only refers to it. With four columns, index 5 lands in row 1, column 1.
        _grid->addWidget(cell, int(i) / _columns, int(i) % _columns);
        _cells.push_back(cell);
    }
    // The first row after the cells takes up spare height, so the cells stay at the top. Nine
    // templates in four columns fill rows 0 to 2, and (9 + 3) / 4 = 3 is the row that stretches.
    _grid->setRowStretch(int((templates.size() + _columns - 1) / _columns), 1);
    if (!_cells.empty())
        _cells.front()->setChecked(true);
}

// The comparison is exact, including case, and the first match wins.
bool TemplateChooserPanel::selectTemplateNamed(const QString& name) {
    for (TemplateChooserCell* cell : _cells)
        if (cell->representedObject().name == name) {
            cell->setChecked(true);
            return true;
        }
    return false;
}

// Cells are mutually exclusive, so the first checked one is the only one. The result is empty only
// when no cell is checked, as with an empty grid.
std::optional<TemplateChooser::Template> TemplateChooserPanel::selectedTemplate() const {
    for (TemplateChooserCell* cell : _cells)
        if (cell->isChecked())
            return cell->representedObject();
    return std::nullopt;
}
