// CompositionPicker: the tool window listing the compositions with previews, and "None".
#pragma once

#include "platform/filters/FilterImage.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

class QListView;
class QStandardItemModel;

namespace pw {

class CompositionRepository;

// The first row is "None" (identifier ""); then one row per composition of the repository, its
// preview the composition applied to the preview image. Choosing a row with the mouse or the
// keyboard announces its identifier; an emptied selection announces "". Selecting by program
// announces nothing.
class CompositionPicker : public QWidget {
    Q_OBJECT

public:
    static constexpr int PreviewSide = 96;

    explicit CompositionPicker(const CompositionRepository& repository, QWidget* parent = nullptr);

    // The image every preview starts from: working-space pixels, its top row at the highest y
    // (as a bitmap becomes one), and the aspect ratio the previews keep.
    void setPreviewImage(const pf::FilterImage& image, QSizeF aspectRatio);
    // Selects the row of `identifier`; "None" for "" or an identifier the repository lacks.
    void selectComposition(const QString& identifier);
    // The identifier of the selected row; "" for "None" or no selection.
    QString selectedIdentifier() const;

    QListView& listView() const { return *_list; }
    // The preview of a row, as shown.
    QImage previewOfRow(int row) const;
    int previewCount() const { return _previewCount; }

Q_SIGNALS:
    void compositionSelected(const QString& identifier);
    // The previews were drawn anew.
    void previewsChanged();

private:
    void rebuildPreviews();
    QImage previewOf(const QString& identifier) const;
    void selectionChanged();

    const CompositionRepository& _repository;
    QListView* _list;
    QStandardItemModel* _model;
    pf::FilterImage _image;
    QSizeF _aspectRatio{4, 3};
    int _previewCount = 0;
    bool _selecting = false;
};

} // namespace pw
