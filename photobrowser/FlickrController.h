// The browser window's controller: the groups, each group's photo list, and the filters.
#pragma once

#include "photobrowser/GroupDownloaderDelegate.h"
#include "photobrowser/PhotoDictionary.h"
#include "photobrowser/SnapgroveConfiguration.h"

#include <QColorDialog>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class GroupDownloader;
class PhotoColorDb;
class PhotoView;
class QAbstractButton;
class QColor;

class QComboBox;
class QLineEdit;
class QProgressBar;
class QToolButton;

// Chooses a group, shows its stored list or downloads it page by page (storing each page's
// list as "<group id>.pdb" in the support folder, the list shown as "current.plist"), filters
// it by the search text and the colour, and drives the refresh button: the stop face while a
// group downloads, the reload face otherwise. Main thread only.
class FlickrController : public QObject, public GroupDownloaderDelegate {
public:
    struct Group {
        QString id;
        QString name;
        std::optional<std::vector<pw::PhotoDictionary>> groupList; // once known
    };

    // The window's controls; none owned, all required but the group chooser.
    struct Outlets {
        PhotoView* photoView = nullptr;
        QProgressBar* progressIndicator = nullptr;
        QLineEdit* searchField = nullptr;
        QAbstractButton* colorButton = nullptr; // checkable: checked = colour filter on
        QToolButton* refreshButton = nullptr;
        QComboBox* groupChooser = nullptr;
    };

    FlickrController(const pw::SnapgroveConfiguration& configuration, const QString& dirPath,
                     PhotoColorDb* colorDb, QObject* parent = nullptr);
    ~FlickrController() override;

    void setOutlets(const Outlets& outlets);
    // Creates the support folder, loads the bundled groups into the chooser, shows the demo
    // photos and chooses the first group.
    void awakeFromNib();

    const std::vector<Group>& groupArray() const { return _groupArray; }
    void setGroupArray(std::vector<Group> groups);
    int selectedIndex() const { return _selectedIndex; }
    // Chooses group `index` (ignored outside the list).
    void setSelectedIndex(int index);
    // Filters the chosen group's list and hands the result to the grid.
    void setUpdatedGroupList();

    void updatedGroupList(const QString& groupId,
                          const std::vector<pw::PhotoDictionary>& groupList) override;
    void endDownloadGroup() override;

    // The colour dialog's choice.
    void changedColor(const QColor& color);
    // The search field or the colour button changed.
    void changeSearchField();
    // Stops a running download after its current page, or downloads the chosen group anew.
    void reloadButton();

    bool isDownloading() const { return _downloading; }
    QString searchString() const { return _searchString; }
    // "stop" or "reload": the refresh button's face.
    QString refreshFace() const;
    QColorDialog* colorDialog() const { return _colorDialog; }

private:
    QString groupListPath(const QString& groupId) const;
    void showRefreshFaces(bool stop);
    void startProgress(bool running);
    void fillGroupChooser();

    pw::SnapgroveConfiguration _configuration;
    Outlets _outlets;
    PhotoColorDb* _colorDb;
    std::unique_ptr<GroupDownloader> _groupDownloader;
    std::vector<Group> _groupArray;
    int _selectedIndex = -1;
    QString _searchString;
    float _red = 1, _green = 0, _blue = 0;
    QString _dirPath;
    QPixmap _reloadImage, _reloadPressedImage, _stopImage, _stopPressedImage;
    bool _downloading = false;
    QPointer<QColorDialog> _colorDialog;
};
