// The layer table's rows, edits and row drags, all through the document's layer commands.
#include "inspector/panels/plPropertyPanelLayerProxy.h"

#include "model/style/plAttribute.h"
#include "model/database/plDatabase.h"
#include "model/database/plLayer.h"

#include "platform/services/Localization.h"
#include "platform/services/SystemBeep.h"
#include "document/MyDocument.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QScopedValueRollback>

namespace {

// Views expect a Qt::CheckState here. A plain true would convert to 1, which is
// Qt::PartiallyChecked, while Qt::Checked is 2.
QVariant checkState(bool ticked) {
    return ticked ? Qt::Checked : Qt::Unchecked;
}

const char* toolTip(int column) {
    switch (column) {
    case plPropertyPanelLayerProxy::CurrentColumn:
        return "Current Writing Layer";
    case plPropertyPanelLayerProxy::VisibleColumn:
        return "Visible";
    case plPropertyPanelLayerProxy::NameColumn:
        return "Name";
    case plPropertyPanelLayerProxy::SelectionColumn:
        return "Selected Element Layer";
    // The locked column has no tip, and callers turn the null into an empty QVariant.
    default:
        return nullptr;
    }
}

// The column's title above it: what the column's tick means.
const char* title(int column) {
    switch (column) {
    case plPropertyPanelLayerProxy::CurrentColumn:
        return "Current";
    case plPropertyPanelLayerProxy::VisibleColumn:
        return "Visible";
    case plPropertyPanelLayerProxy::NameColumn:
        return "Name";
    case plPropertyPanelLayerProxy::SelectionColumn:
        return "Selected";
    case plPropertyPanelLayerProxy::LockedColumn:
        return "Locked";
    default:
        return nullptr;
    }
}

// The drag's data: this process's id, then the row.
QByteArray encodedRow(int row) {
    // Row 2 in process 4711 becomes "4711:2", which draggedRow() takes apart again.
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(row);
}

} // namespace

// The table keeps no copy of the layers. Views read them from the document's database through
// data(), edits go out through setData() as document commands, and each change comes back as a
// model reset. Until setDocument() is called there are no rows.
plPropertyPanelLayerProxy::plPropertyPanelLayerProxy(QObject* parent)
    : QAbstractTableModel(parent) {}

plPropertyPanelLayerProxy::~plPropertyPanelLayerProxy() {
    // Without this the document would go on notifying a destroyed observer.
    detach();
}

// The switch happens inside one model reset, so views never see rows of the old document with the
// new one. The old document is let go before the pointer changes, because detach() works through
// _document.
void plPropertyPanelLayerProxy::setDocument(MyDocument* document) {
    beginResetModel();
    detach();
    _document = document;
    if (_document) {
        _document->database().addObserver(this, QStringLiteral("layers"), 0, nullptr);
        _document->inspectorAttribute().addObserver(this, QStringLiteral("layer"), 0, nullptr);
        _observing = true;
        // When the document closes, the table empties itself and drops its pointer.
        connect(_document, &pf::Document::closed, this, [this] { setDocument(nullptr); });
    }
    endResetModel();
}

// Undoes what setDocument() registered. The _observing flag makes a second call harmless, and
// _document itself is left for the caller to change.
void plPropertyPanelLayerProxy::detach() {
    if (_document && _observing) {
        _document->database().removeObserver(this, u"layers");
        _document->inspectorAttribute().removeObserver(this, u"layer");
        disconnect(_document, nullptr, this, nullptr);
    }
    _observing = false;
}

void plPropertyPanelLayerProxy::observeValueForKeyPath(QStringView, pw::Observable&,
                                                       const pw::Change&, void*) {
    // Which key changed makes no difference: either one can alter ticks in several rows, so
    // everything is read again.
    reload();
}

void plPropertyPanelLayerProxy::reload() {
    // A reset while the table commits an edit would close the name editor under the view,
    // which then closes it a second time: reload once the view is done with it.
    if (_settingData) {
        // One edit can ask for several reloads, from the observers and from setData() itself; only
        // the first queues a call.
        if (!_reloadQueued)
            QMetaObject::invokeMethod(this, [this] {
                // Cleared before reloading, so that a reload which finds another edit in progress
                // can queue itself again.
                _reloadQueued = false;
                reload();
            }, Qt::QueuedConnection);
        _reloadQueued = true;
        return;
    }
    // The reset has nothing between its two calls because no rows are stored here; it only makes
    // the views ask again.
    beginResetModel();
    endResetModel();
}

int plPropertyPanelLayerProxy::rowCount(const QModelIndex& parent) const {
    // A flat table: cells have no children, so any valid parent has no rows.
    if (parent.isValid() || !_document)
        return 0;
    return int(_document->database().layers().size());
}

int plPropertyPanelLayerProxy::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 5;
}

QVariant plPropertyPanelLayerProxy::data(const QModelIndex& index, int role) const {
    if (!_document || !index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::ToolTipRole) {
        const char* tip = toolTip(index.column());
        return tip ? QVariant(pf::localizedString(tip)) : QVariant();
    }
    const plDatabase& database = _document->database();
    const plLayer& layer = *database.layers()[std::size_t(index.row())];
    if (index.column() == NameColumn)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(layer.name()) : QVariant();
    if (role != Qt::CheckStateRole)
        return {};
    switch (index.column()) {
    case CurrentColumn:
        return checkState(layer.identifier() == database.currentLayer());
    case VisibleColumn:
        return checkState(layer.visible());
    case SelectionColumn:
        // Ticks the layer of the inspector style, but only while something is selected; with an
        // empty selection no row is ticked.
        return checkState(!database.selectedElements().empty() &&
                          _document->inspectorAttribute().layer() == layer.identifier());
    default:
        return checkState(layer.locked());
    }
}

QVariant plPropertyPanelLayerProxy::headerData(int section, Qt::Orientation orientation,
                                               int role) const {
    if (orientation != Qt::Horizontal || (role != Qt::ToolTipRole && role != Qt::DisplayRole))
        return {};
    const char* text = role == Qt::DisplayRole ? title(section) : toolTip(section);
    return text ? QVariant(pf::localizedString(text)) : QVariant();
}

Qt::ItemFlags plPropertyPanelLayerProxy::flags(const QModelIndex& index) const {
    // The invalid index stands for the space between and around rows. Rows themselves lack the
    // drop flag, so a layer can't be dropped onto another.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled; // between rows only
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    return flags | (index.column() == NameColumn ? Qt::ItemIsEditable : Qt::ItemIsUserCheckable);
}

// Turns an edited cell into a document command. Visibility, name and lock are changed on a copy
// and handed over by changeLayer(); the current and selection columns act at once and return.
bool plPropertyPanelLayerProxy::setData(const QModelIndex& index, const QVariant& value,
                                        int role) {
    if (!_document || !index.isValid() || index.row() >= rowCount())
        return false;
    // While this is set, reload() only queues itself, so the calls below run after the view has
    // finished its edit. The old value comes back on each return path.
    const QScopedValueRollback settingData(_settingData, true);
    plDatabase& database = _document->database();
    const unsigned row = unsigned(index.row());
    // Holding a shared pointer keeps the layer alive even if a command below replaces it in the
    // database.
    const std::shared_ptr<plLayer> layer = database.layers()[row];
    const bool ticked = value.toInt() == Qt::Checked;
    std::shared_ptr<plLayer> changed = layer->copy();
    switch (index.column()) {
    case CurrentColumn:
        // The tick's new state is not looked at: clicking a row makes it the current layer, and
        // clicking the current one again leaves it current.
        _document->changeCurrentLayer(layer->identifier());
        reload();
        return true;
    case VisibleColumn:
        changed->setVisible(ticked);
        break;
    case NameColumn:
        if (role != Qt::EditRole)
            return false;
        changed->setName(value.toString());
        break;
    case SelectionColumn:
        _document->inspectorAttribute().setValueForKey(u"layer", pw::Value(layer->identifier()));
        reload();
        return true;
    default:
        // The current layer's lock can't be changed from here; the click only beeps.
        if (layer->identifier() == database.currentLayer()) {
            pf::beep();
            return false;
        }
        changed->setLocked(ticked);
        break;
    }
    _document->changeLayer(row, changed);
    reload();
    return true;
}

// Removes the layer shown in the given row, which must not be the current layer: that one is
// refused with a beep. A row out of range, such as -1 for no selection, is ignored.
void plPropertyPanelLayerProxy::removeCurrentLayer(int row) {
    if (!_document || row < 0 || row >= rowCount())
        return;
    const plDatabase& database = _document->database();
    const uint32_t identifier = database.layers()[std::size_t(row)]->identifier();
    if (identifier == database.currentLayer()) {
        pf::beep();
        return;
    }
    _document->removeLayerId(identifier);
    reload();
}

QStringList plPropertyPanelLayerProxy::mimeTypes() const {
    return {QString::fromLatin1(MimeType)};
}

QMimeData* plPropertyPanelLayerProxy::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // The view passes an index for each selected cell; the first one's row is all that is sent, so
    // one layer moves per drag.
    data->setData(QString::fromLatin1(MimeType), encodedRow(indexes.first().row()));
    return data;
}

Qt::DropActions plPropertyPanelLayerProxy::supportedDropActions() const {
    // All three actions are accepted, so holding a modifier key doesn't block the drop;
    // dropMimeData() moves the layer whichever it is.
    return Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
}

// Gives the row only for a drag begun in this process, since a row number means nothing in another
// one. The row is checked against the present count: with three layers "4711:2" gives 2 and
// "4711:3" gives nothing.
std::optional<int> plPropertyPanelLayerProxy::draggedRow(const QMimeData* data) const {
    if (!data || !data->hasFormat(QString::fromLatin1(MimeType)))
        return std::nullopt;
    const QList<QByteArray> parts = data->data(QString::fromLatin1(MimeType)).split(':');
    if (parts.size() != 2 || parts[0] != QByteArray::number(QCoreApplication::applicationPid()))
        return std::nullopt;
    bool isNumber = false;
    const int row = parts[1].toInt(&isNumber);
    if (!isNumber || row < 0 || row >= rowCount())
        return std::nullopt;
    return row;
}

bool plPropertyPanelLayerProxy::canDropMimeData(const QMimeData* data, Qt::DropAction, int row,
                                                int, const QModelIndex& parent) const {
    // A drop onto a row comes with the row as parent; between rows, with the row to go before.
    return _document && !parent.isValid() && row >= 0 && row <= rowCount() &&
           draggedRow(data).has_value();
}

// Repeats the test made while dragging, which also guarantees that draggedRow() has a value to
// dereference below.
bool plPropertyPanelLayerProxy::dropMimeData(const QMimeData* data, Qt::DropAction action,
                                             int row, int column, const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The target is the gap's number, counted with the dragged layer still in place: moving the
    // first of three layers to the end passes 0 and 3.
    _document->dragLayerPosition(unsigned(*draggedRow(data)), row);
    reload();
    return true;
}
