// KvCIFilterUI: the control view of one filter chain entry, built from the filter's input
// descriptions: sliders, vector fields, colour and image wells, labels, and the enable switch
// with the button that restores the defaults.
#pragma once

#include "platform/filters/FilterDescription.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class KvFilter;
class KvUiImage;
class KvUiItem;
class KvUiVector;
class QMimeData;

namespace pw {
class FilterChainDocument;
class ImageWell;
} // namespace pw

// Rows are placed by arithmetic from the bottom of the view upwards: the inputs in reverse
// order (the chain's own "inputImage" left out), so that the first input is at the top, under
// the row of the enable switch and the "default" button. Each input gets, by its attribute type
// and class: a slider with a number field and a stepper (distances, angles, scalars, times), two
// or three number fields with steppers (positions, offsets, 3-D positions), four in two rows
// (rectangles: size below, position above), a colour well (colours), an image well with a
// "choose..." button (images), or only its label (anything else).
//
// Sliders map their range onto 1000 steps; the number fields keep the full value. Angles are
// kept in radians and shown in degrees. Vector fields are lengths in the default unit.
//
// Edits go to the document's chain entry when a document is set (each an undoable edit; a
// slider's drag one step); without one they change the entry this view was built for. Errors
// (an image that does not load) are told to the user and change nothing.
class KvCIFilterUI : public QObject {
    Q_OBJECT

public:
    // How the view asks the user for an image file, and tells why something failed.
    struct Interaction {
        // The chosen file; empty when the user cancels.
        std::function<QString(QWidget* parent)> chooseImageFile;
        std::function<void(QWidget* parent, const QString& message, const QString& reason)>
            presentError;
    };
    // An open dialog for the readable image types, and a warning box.
    static Interaction dialogInteraction();

    // The views are built at the mini control size.
    static int controlSize();
    // Row height and spacing of the control size: 22/10 regular, 19/8 small, 16/6 mini.
    static int lineHeight();
    static int lineSpace();

    static std::unique_ptr<KvCIFilterUI> filterUiWithFilter(std::shared_ptr<KvFilter> filter);
    explicit KvCIFilterUI(std::shared_ptr<KvFilter> filter = nullptr);
    // The view goes too. Whoever replaces a view from one of its own controls deletes the
    // object later (deleteLater).
    ~KvCIFilterUI() override;

    void setFilter(std::shared_ptr<KvFilter> filter);
    const std::shared_ptr<KvFilter>& filter() const { return _kvfilter; }
    // The entry's enable flag.
    bool enabled() const;
    // Edits from now on go to the entry at `index` of the document's chain; nullptr: to the
    // entry itself. Not owned.
    void setDocument(pw::FilterChainDocument* document, unsigned index);
    // Stops every edit for good and closes a slider drag still open (the view is being
    // replaced, or its document goes).
    void retire();
    void setInteraction(Interaction interaction) { _interaction = std::move(interaction); }

    // Builds the view `width` wide (its height follows from the rows); the caller shows it.
    QWidget* createUserInterfaceViewWithWidth(float width);
    QWidget* view() const { return _view; }

public Q_SLOTS:
    // The "default" button: the entry's inputs back to the filter's defaults.
    void setDefaults();
    // The enable switch: the entry on or off; every other control of the view follows.
    void enable(bool on);
    // The "choose..." button of an image row: an image file chosen by the user becomes the
    // input.
    void setImage(KvUiImage* item);

private:
    struct Placement {
        QWidget* widget;
        QRect frame; // y up from the view's bottom edge
    };

    int addDescriptionText(const QString& name, int y);
    int addSliderControl(const pf::FilterInputAttribute& attributes, const QString& key, int y);
    int addAttributeVector2(const pf::FilterInputAttribute& attributes, const QString& key, int y);
    int addAttributeVector3(const pf::FilterInputAttribute& attributes, const QString& key, int y);
    int addAttributeVector4(const pf::FilterInputAttribute& attributes, const QString& key, int y);
    int addAttributeColor(const pf::FilterInputAttribute& attributes, const QString& key, int y);
    int addAttributeImage(const pf::FilterInputAttribute& attributes, const QString& key, int y);
    int addInputRow(const pf::FilterInputAttribute& attributes, int y);
    void addVectorComponent(const std::shared_ptr<KvUiVector>& vector, int component, int x, int y);
    void addButtonRow(int y);

    template <class Control> Control* place(Control* control, const QRect& frame);
    void bindItem(const std::shared_ptr<KvUiItem>& item, const QString& key);
    void edit(const std::function<void(KvFilter&)>& change);
    void applyInput(const QString& key, const pf::FilterValue& value);
    void imageOffered(KvUiImage& item, const QMimeData& data);
    void showImage(KvUiImage& item, const pf::Image& image);
    void beginGesture();
    void endGesture();
    void reloadControls();

    std::shared_ptr<KvFilter> _kvfilter;
    float _leftWidth = 0.0f;
    float _width = 0.0f;
    QPointer<QWidget> _view;
    std::vector<std::shared_ptr<KvUiItem>> _objectManagers;

    pw::FilterChainDocument* _document = nullptr;
    unsigned _index = 0;
    bool _retired = false;
    int _openGestures = 0;
    Interaction _interaction;
    QWidget* _enableSwitch = nullptr;
    std::vector<Placement> _placements;            // while building
    std::vector<std::function<void()>> _reloaders; // show the entry's values again
    std::map<const KvUiImage*, QPointer<pw::ImageWell>> _imageWells;
};
