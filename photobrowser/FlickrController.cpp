// The browser window's controller.
#include "photobrowser/FlickrController.h"

#include "photobrowser/GroupDownloader.h"
#include "photobrowser/GroupListFile.h"
#include "photobrowser/PhotoColorDb.h"
#include "photobrowser/PhotoFilter.h"
#include "photobrowser/PhotoView.h"
#include "photobrowser/SnapgroveResources.h"
#include "platform/services/Localization.h"
#include "platform/services/Logging.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QToolButton>

// Keeps the chosen group, its photo list and the filters in step with the browser's controls.
// setOutlets must run before awakeFromNib, because nearly everything else uses the controls
// without a check. Choosing a group reads its list from disk or starts a download, whose pages
// come back through updatedGroupList and whose end comes through endDownloadGroup. Group lists
// reach the grid through setUpdatedGroupList, which filters the full list kept in _groupArray, so
// changing a filter needs neither disk nor network.
FlickrController::FlickrController(const pw::SnapgroveConfiguration& configuration,
                                   const QString& dirPath, PhotoColorDb* colorDb, QObject* parent)
    : QObject(parent), _configuration(configuration), _colorDb(colorDb),
      _groupDownloader(std::make_unique<GroupDownloader>(configuration)), _dirPath(dirPath),
      _reloadImage(QPixmap::fromImage(pw::bundledImage(QStringLiteral("Reload.tif")))),
      _reloadPressedImage(
          QPixmap::fromImage(pw::bundledImage(QStringLiteral("ReloadPressed.tif")))),
      _stopImage(QPixmap::fromImage(pw::bundledImage(QStringLiteral("Stop.tif")))),
      _stopPressedImage(QPixmap::fromImage(pw::bundledImage(QStringLiteral("StopPressed.tif")))) {
    _groupDownloader->setDelegate(this);
}

FlickrController::~FlickrController() {
    // The downloader is a member and is destroyed after this body, so it must forget the
    // controller before then.
    _groupDownloader->setDelegate(nullptr);
}

void FlickrController::setOutlets(const Outlets& outlets) {
    _outlets = outlets;
    connect(_outlets.searchField, &QLineEdit::textChanged, this,
            &FlickrController::changeSearchField);
    // The toggled state is not passed on: changeSearchField reads the button itself, so text and
    // colour changes share one path.
    connect(_outlets.colorButton, &QAbstractButton::toggled, this,
            &FlickrController::changeSearchField);
    connect(_outlets.refreshButton, &QToolButton::clicked, this, &FlickrController::reloadButton);
    // The pressed face shows while the button is held down.
    connect(_outlets.refreshButton, &QToolButton::pressed, this, [this] {
        // The icon alone changes here. The "face" property keeps its value, so the release handler
        // can tell which normal icon to restore.
        _outlets.refreshButton->setIcon(refreshFace() == u"stop" ? _stopPressedImage
                                                                 : _reloadPressedImage);
    });
    // Qt emits released before clicked, so the normal icon is back before reloadButton switches
    // the face.
    connect(_outlets.refreshButton, &QToolButton::released, this,
            [this] { showRefreshFaces(refreshFace() == u"stop"); });
    _outlets.refreshButton->setIconSize(_reloadImage.size());
    _outlets.progressIndicator->setRange(0, 0); // turns while shown
    startProgress(false);
    // Also sets the "face" property for the first time, which the pressed and released handlers
    // read.
    showRefreshFaces(false);
}

void FlickrController::awakeFromNib() {
    if (!QDir().mkpath(_dirPath))
        pf::logMessage(QStringLiteral("Photo list folder %1 cannot be created").arg(_dirPath));
    std::vector<Group> groups;
    for (const auto& group : pw::bundledGroups())
        groups.push_back(
            {group.value(QStringLiteral("id")), group.value(QStringLiteral("name")), std::nullopt});
    // Fills the chooser while _selectedIndex is still -1, so no group is chosen or loaded yet.
    setGroupArray(std::move(groups));
    _outlets.photoView->setImageArray(pw::bundledDemoPhotos());
    // Replaces the demo photos with the first group's list or an empty grid. With no bundled
    // groups it returns at once and the demo photos stay.
    setSelectedIndex(0);
}

void FlickrController::setGroupArray(std::vector<Group> groups) {
    _groupArray = std::move(groups);
    fillGroupChooser();
}

void FlickrController::fillGroupChooser() {
    QComboBox* chooser = _outlets.groupChooser;
    if (!chooser)
        return;
    // Clearing a combo box and adding its first item change the current index. While connected,
    // that would call setSelectedIndex and could load or download a group in the middle of the
    // refill.
    disconnect(chooser, nullptr, this, nullptr);
    chooser->clear();
    for (const Group& group : _groupArray)
        chooser->addItem(group.name);
    chooser->setCurrentIndex(_selectedIndex);
    connect(chooser, &QComboBox::currentIndexChanged, this, &FlickrController::setSelectedIndex);
}

// Uses the id as a file name: "g1" in folder "/data" gives "/data/g1.pdb". Callers must have
// passed the id through isGroupId first; updatedGroupList relies on downloads being started only
// for ids that did.
QString FlickrController::groupListPath(const QString& groupId) const {
    return QDir(_dirPath).filePath(groupId + QStringLiteral(".pdb"));
}

// Tries the stored list first, then refuses an unusable id, then checks the configuration, and
// only then downloads. A group with a readable file is therefore not fetched again until the user
// reloads it.
void FlickrController::setSelectedIndex(int index) {
    if (index < 0 || index >= int(_groupArray.size()))
        return;
    _selectedIndex = index;
    if (_outlets.groupChooser) {
        // The chooser's signal is connected to this method, so setting its index unblocked would
        // enter it a second time.
        const QSignalBlocker blocker(_outlets.groupChooser);
        _outlets.groupChooser->setCurrentIndex(index);
    }
    Group& group = _groupArray[size_t(index)];
    std::optional<std::vector<pw::PhotoDictionary>> stored;
    // The id is checked before it becomes part of a path; a refused id leaves `stored` empty and
    // falls to the refusal branch below.
    if (pw::isGroupId(group.id))
        stored = pw::readGroupList(groupListPath(group.id));
    bool unconfigured = false;
    if (stored) {
        // Must come before setUpdatedGroupList, which reads the list from the group and not from
        // `stored`.
        group.groupList = std::move(stored);
        setUpdatedGroupList();
        pw::writeCurrentList(QDir(_dirPath).filePath(QStringLiteral("current.plist")),
                             *group.groupList);
    } else if (!pw::isGroupId(group.id)) {
        pf::logMessage(QStringLiteral("Group id %1 refused").arg(group.id));
        _outlets.photoView->setImageArray({});
    } else if (!_configuration.canQuery()) {
        unconfigured = true;
        _outlets.photoView->setImageArray({});
    } else {
        _groupDownloader->downloadGroupList(group.id);
        startProgress(true);
        _outlets.photoView->setImageArray({});
        showRefreshFaces(true);
        _downloading = true;
    }
    _outlets.photoView->update();
    _outlets.photoView->resetScrollToTop();
    _outlets.photoView->changeSelectedPhoto(0);
    if (unconfigured)
        _outlets.photoView->showStatusMessage(
            pf::localizedString("No photo service is configured."));
}

// Receives the whole list gathered so far, not just the latest page, so file and memory are
// replaced rather than extended. Pages of a group that is no longer chosen are neither stored nor
// shown.
void FlickrController::updatedGroupList(const QString& groupId,
                                        const std::vector<pw::PhotoDictionary>& groupList) {
    if (_selectedIndex < 0 || groupId != _groupArray[size_t(_selectedIndex)].id)
        return;
    // Writing after every page means that a download stopped or failing later still leaves its
    // earlier pages on disk.
    pw::writeGroupList(groupListPath(groupId), groupList);
    _groupArray[size_t(_selectedIndex)].groupList = groupList;
    setUpdatedGroupList();
    _outlets.photoView->update();
}

// Runs for every kind of end, but only a failed or refused download gives a message. Photos from
// pages already reported stay in the grid.
void FlickrController::endDownloadGroup() {
    startProgress(false);
    showRefreshFaces(false);
    _downloading = false;
    const GroupDownloader::End end = _groupDownloader->lastEnd();
    if (end == GroupDownloader::End::Failed || end == GroupDownloader::End::Refused)
        _outlets.photoView->showStatusMessage(
            pf::localizedString("The photos could not be loaded: %1")
                .arg(_groupDownloader->lastProblem()));
}

// Filters a copy and leaves the group's own list whole, so clearing the search or the colour
// brings all photos back. A group without a list yet gives an empty one.
void FlickrController::setUpdatedGroupList() {
    if (_selectedIndex < 0)
        return;
    const Group& group = _groupArray[size_t(_selectedIndex)];
    std::optional<pw::RgbColor> color;
    if (_outlets.colorButton->isChecked())
        color = pw::RgbColor{_red, _green, _blue};
    _outlets.photoView->setImageArray(
        pw::filteredPhotos(group.groupList.value_or(std::vector<pw::PhotoDictionary>{}),
                           _searchString, color, _colorDb));
}

void FlickrController::changeSearchField() {
    if (_outlets.colorButton->isChecked()) {
        if (!_colorDialog) {
            // The browser window owns the dialog. The QPointer turns null if the window deletes
            // it, and the next use then builds a new one.
            _colorDialog = new QColorDialog(_outlets.photoView->window());
            _colorDialog->setModal(false);
            // colorSelected comes only when the user confirms, so trying out colours in the dialog
            // does not refilter the grid.
            connect(_colorDialog, &QColorDialog::colorSelected, this,
                    &FlickrController::changedColor);
        }
        _colorDialog->setCurrentColor(QColor::fromRgbF(_red, _green, _blue));
        _colorDialog->show();
        _colorDialog->raise();
    }
    _searchString = pw::capitalizedSearchText(_outlets.searchField->text());
    setUpdatedGroupList();
    _outlets.photoView->resetScrollToTop();
}

// Keeps the components as fractions, the form in which changeSearchField hands them back to the
// dialog. If the colour button is off by now, the colour is only remembered for its next use.
void FlickrController::changedColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    _red = rgb.redF();
    _green = rgb.greenF();
    _blue = rgb.blueF();
    setUpdatedGroupList();
    _outlets.photoView->resetScrollToTop();
}

void FlickrController::reloadButton() {
    if (_downloading) {
        // _downloading stays true until endDownloadGroup reports the end, although the button
        // already shows the reload face. A click in between asks for the stop again instead of
        // starting a new download.
        _groupDownloader->setNeedToStop(true);
        startProgress(false);
        showRefreshFaces(false);
        return;
    }
    if (_selectedIndex < 0)
        return;
    const QString id = _groupArray[size_t(_selectedIndex)].id;
    if (!pw::isGroupId(id) || !_configuration.canQuery()) {
        // Choosing the group again covers the cases that cannot download: it shows the stored list
        // if there is one, otherwise an empty grid.
        setSelectedIndex(_selectedIndex);
        return;
    }
    // The list shown and stored stays until the new one arrives: a reload that fails keeps it.
    _groupDownloader->downloadGroupList(id);
    startProgress(true);
    showRefreshFaces(true);
    _downloading = true;
}

// The button's property is the only record of the face, so showRefreshFaces must stay the only
// place that sets it.
QString FlickrController::refreshFace() const {
    return _outlets.refreshButton->property("face").toString();
}

void FlickrController::showRefreshFaces(bool stop) {
    QToolButton* button = _outlets.refreshButton;
    button->setProperty("face", stop ? QStringLiteral("stop") : QStringLiteral("reload"));
    button->setIcon(stop ? _stopImage : _reloadImage);
    button->setToolTip(stop ? pf::localizedString("Stop") : pf::localizedString("Reload"));
}

void FlickrController::startProgress(bool running) {
    _outlets.progressIndicator->setVisible(running);
}
