// TemplateChooserCell: one template in the chooser's grid, its preview above its name.
#pragma once

#include "document/templates/TemplateChooser.h"

#include <QAbstractButton>

// A checkable cell: the preview fitted into the square at the top of the cell on a white card
// with a shadow, and the name centred below it, elided at the tail. The checked cell has a
// rounded highlight behind the card and behind its name.
class TemplateChooserCell : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int Width = 140;

    TemplateChooserCell(TemplateChooser::Template item, int tag, QWidget* parent = nullptr);

    const TemplateChooser::Template& representedObject() const { return _template; }
    int tag() const { return _tag; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void doubleClicked(int tag);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRectF previewRect(const QRectF& square) const;

    TemplateChooser::Template _template;
    int _tag;
};
