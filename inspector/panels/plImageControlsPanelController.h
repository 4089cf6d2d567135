// plImageControlsPanelController: the floating panel of the seven image controls.
#pragma once

#include "model/core/Observer.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

class QWidget;

namespace pw {
class NumberSlider;
}

class MyDocument;

// One slider per image control of the document's inspector style ("exposure", "gamma",
// "saturation", "contrast", "brightness", "sharpness", "sepia"); the document hands each
// change to the selection, and a drag is one undo step. A tool window shown without
// activating; it shows the values of whatever the selection brings into the style.
class plImageControlsPanelController : public QObject, public pw::Observer {
    Q_OBJECT

public:
    static constexpr std::size_t ControlCount = 7;
    static const std::array<const char*, ControlCount>& keys();

    plImageControlsPanelController();
    ~plImageControlsPanelController() override;

    QWidget* panel() const { return _panel.get(); }
    void showHide();
    void setDocument(MyDocument* document);
    pw::NumberSlider& slider(std::size_t index) const { return *_sliders[index]; }

    void observeValueForKeyPath(QStringView keyPath, pw::Observable& object,
                                const pw::Change& change, void* context) override;

private:
    void reload();
    void detach();

    std::unique_ptr<QWidget> _panel;
    std::array<pw::NumberSlider*, ControlCount> _sliders{};
    QPointer<MyDocument> _document;
    bool _observing = false;
    bool _loading = false;
};
