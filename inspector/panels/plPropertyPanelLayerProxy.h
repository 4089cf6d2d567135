// plPropertyPanelLayerProxy: the Layers tab's table of the document's layers.
#pragma once

#include "model/core/Observer.h"

#include <QAbstractTableModel>
#include <QPointer>

class MyDocument;

// Rows are the document's layers in its order; the columns are: current layer, visible, name,
// layer of the selection, locked. Every edit goes through the document's layer commands (one
// named undo step each). Rows are reordered by dragging them between rows; only a drag from a
// layer table of this process is taken. With no document the table has no rows.
class plPropertyPanelLayerProxy : public QAbstractTableModel, public pw::Observer {
    Q_OBJECT

public:
    enum Column { CurrentColumn, VisibleColumn, NameColumn, SelectionColumn, LockedColumn };
    static constexpr const char* MimeType = "application/x-plotwright-layer-rows";

    explicit plPropertyPanelLayerProxy(QObject* parent = nullptr);
    ~plPropertyPanelLayerProxy() override;

    void setDocument(MyDocument* document);
    // Deletes the layer of `row` unless it is the current layer, which beeps; a row that is no
    // row does nothing.
    void removeCurrentLayer(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    void observeValueForKeyPath(QStringView keyPath, pw::Observable& object,
                                const pw::Change& change, void* context) override;

private:
    // The dragged row, when the data comes from a layer table of this process and names a row.
    std::optional<int> draggedRow(const QMimeData* data) const;
    // Tells the views that everything changed; from within setData, once control is back in the
    // event loop.
    void reload();
    void detach();

    QPointer<MyDocument> _document;
    bool _observing = false;
    bool _settingData = false;  // within setData, where the view may be committing an editor
    bool _reloadQueued = false; // a reload waits for the event loop
};
