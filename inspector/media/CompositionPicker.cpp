// The composition picker: a list view of previews over the repository.
#include "inspector/media/CompositionPicker.h"

#include "inspector/media/CompositionRepository.h"

#include "platform/filters/FilterContext.h"
#include "platform/services/Localization.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace pw {

namespace {

// Fills an icon list with a "None" row and one row per composition, each carrying its identifier
// under IdentifierRole. That identifier drives both the drawing of the preview and the report of
// the choice. setPreviewImage stores a new image and redraws every icon, while selectComposition
// raises _selecting so that selectionChanged stays silent. The repository is held by reference and
// must outlive the picker.
constexpr int IdentifierRole = Qt::UserRole + 1;

// The largest size of `aspect` inside a square of `side`.
QSize fittedSize(QSizeF aspect, int side) {
    // The negated test also catches NaN, which fails every comparison, and falls back to the full
    // square.
    if (!(aspect.width() > 0 && aspect.height() > 0))
        return {side, side};
    const QSizeF scaled = aspect.scaled(side, side, Qt::KeepAspectRatio);
    // An aspect of 4:3 in a side of 96 gives 96 by 72. An aspect of 1000:1 gives a height of about
    // 0.1, which would round to 0 and make a null image, hence the minimum of 1.
    return {std::max(1, qRound(scaled.width())), std::max(1, qRound(scaled.height()))};
}

} // namespace

CompositionPicker::CompositionPicker(const CompositionRepository& repository, QWidget* parent)
    : QWidget(parent, Qt::Tool), _repository(repository), _list(new QListView(this)),
      _model(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("CompositionPicker"));
    setWindowTitle(pf::localizedString("Effects"));
    // The window opens without taking the keyboard focus from the window being worked in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    _list->setViewMode(QListView::IconMode);
    _list->setResizeMode(QListView::Adjust);
    _list->setMovement(QListView::Static);
    _list->setIconSize({PreviewSide, PreviewSide});
    _list->setGridSize({PreviewSide + 28, PreviewSide + 30});
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* none = new QStandardItem(pf::localizedString("None"));
    // The empty identifier makes this row read the same as an empty selection in
    // selectedIdentifier, and makes previewOf show the plain image.
    none->setData(QString(), IdentifierRole);
    _model->appendRow(none);
    for (const Composition& composition : _repository.compositions()) {
        auto* item = new QStandardItem(pf::localizedString(composition.name.toUtf8().constData()));
        item->setData(composition.identifier, IdentifierRole);
        _model->appendRow(item);
    }
    _list->setModel(_model);
    // setModel gives the view a new selection model, so the connection has to come after it.
    connect(_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CompositionPicker::selectionChanged);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_list);
    // Room for three by three grid cells plus 24 pixels: 3 * 124 + 24 = 396 wide and 3 * 126 + 24
    // = 402 high.
    resize(3 * (PreviewSide + 28) + 24, 3 * (PreviewSide + 30) + 24);
    rebuildPreviews();
}

void CompositionPicker::setPreviewImage(const pf::FilterImage& image, QSizeF aspectRatio) {
    _image = image;
    // An unusable ratio leaves the former one in place, which is 4:3 at the start.
    if (aspectRatio.width() > 0 && aspectRatio.height() > 0)
        _aspectRatio = aspectRatio;
    rebuildPreviews();
}

void CompositionPicker::rebuildPreviews() {
    for (int row = 0; row < _model->rowCount(); ++row) {
        QStandardItem* item = _model->item(row);
        item->setIcon(QIcon(QPixmap::fromImage(previewOf(item->data(IdentifierRole).toString()))));
    }
    ++_previewCount;
    Q_EMIT previewsChanged();
}

// The composed image scaled into the preview's box; a neutral grey without a picture.
QImage CompositionPicker::previewOf(const QString& identifier) const {
    const QSize size = fittedSize(_aspectRatio, PreviewSide);
    QImage preview(size, QImage::Format_ARGB32_Premultiplied);
    preview.fill(QColor(200, 200, 200));
    // An infinite extent has no pixel size to render, so it is treated like a missing picture.
    if (_image.isEmpty() || _image.extent().isInfinite())
        return preview;
    const pf::FilterImage composed =
        identifier.isEmpty() ? _image : _repository.applyComposition(identifier, _image);
    // The source extent is rendered, not the composed one, so all rows show the same region of the
    // picture.
    const std::optional<pf::Image> pixels = pf::FilterContext::createImage(composed, _image.extent());
    if (!pixels)
        return preview;
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the box, so its shape follows _aspectRatio even where the extent
    // has other proportions.
    painter.drawImage(QRect(QPoint(0, 0), size), pixels->qImage());
    return preview;
}

QImage CompositionPicker::previewOfRow(int row) const {
    const QStandardItem* item = _model->item(row);
    return item ? item->icon().pixmap(fittedSize(_aspectRatio, PreviewSide)).toImage() : QImage();
}

void CompositionPicker::selectComposition(const QString& identifier) {
    int row = 0;
    for (int candidate = 1; candidate < _model->rowCount(); ++candidate)
        if (!identifier.isEmpty() &&
            _model->item(candidate)->data(IdentifierRole).toString() == identifier)
            row = candidate;
    // The selection signal is delivered during setCurrentIndex, so the flag needs to be up for
    // this one call only.
    _selecting = true;
    _list->selectionModel()->setCurrentIndex(_model->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect);
    _selecting = false;
}

QString CompositionPicker::selectedIdentifier() const {
    const QModelIndexList selected = _list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.front().data(IdentifierRole).toString();
}

void CompositionPicker::selectionChanged() {
    if (!_selecting)
        Q_EMIT compositionSelected(selectedIdentifier());
}

} // namespace pw
