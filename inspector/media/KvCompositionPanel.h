// KvCompositionPanel: keeps the composition picker in step with the front document's style.
#pragma once

#include "model/core/Observer.h"

#include "platform/filters/FilterImage.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <memory>

class MyDocument;

namespace pf {
class OneShotTimer;
}

namespace pw {
class CompositionPicker;
}

// While the picker is shown, it previews the compositions on the inspector style's fill image
// (on the "shape" picture when there is none) and selects the style's composition; a hidden
// picker follows nothing and catches up when shown. A choice in the picker goes to the
// document's setComposition, "" for "None". Main thread only.
class KvCompositionPanel : public QObject, public pw::Observer {
    Q_OBJECT

public:
    // A burst of fill-image changes updates the preview once, this long after the last one.
    static constexpr double PreviewDelay = 0.2;

    KvCompositionPanel();
    ~KvCompositionPanel() override;

    // The process's panel, made hidden on first call.
    static KvCompositionPanel* sharedCompositionPanel();
    // Deletes the process's panel; a later sharedCompositionPanel makes a new one.
    static void unloadSharedCompositionPanel();

    // The document whose style the panel follows and to which choices go (the front one).
    void setDocument(MyDocument* document);

    void show();
    void hide();
    void showHide();
    bool isVisible() const;

    // Sends the identifier to the document; "" when none.
    void setComposition(const QString& identifier);
    void removeComposition() { setComposition(QString()); }
    // The preview from a working-space image laid out top down (as a fill image's CIImage is):
    // flipped upright within its extent, whose shape the previews take.
    void setCompositonImage(const pf::FilterImage& image);
    // The preview from an upright bitmap, in its own shape.
    void setCompositonImage(const QImage& image);

    pw::CompositionPicker& picker() const { return *_picker; }
    // The preview used when the style has no fill image.
    static QImage emptyImage();

    void observeValueForKeyPath(QStringView keyPath, pw::Observable& object,
                                const pw::Change& change, void* context) override;

private:
    void fillImageChanged();
    void compositionChanged();
    void setPreviewFromStyle();
    void detach();

    std::unique_ptr<pw::CompositionPicker> _picker;
    std::unique_ptr<pf::OneShotTimer> _timer;
    QImage _emptyImage;
    QPointer<MyDocument> _document;
    bool _observing = false;
};
