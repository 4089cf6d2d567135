// SharedMediaPanels: the process's camera window and effects picker, following the front
// document.
#pragma once

#include "document/window/MediaPanels.h"

#include <QObject>
#include <QPointer>

class MyDocument;

namespace pf {
class DocumentController;
class FrontDocumentTracker;
} // namespace pf

namespace pw {

// Makes each shared panel on first use and hands it the front document from then on.
class SharedMediaPanels : public QObject, public MediaPanels {
    Q_OBJECT

public:
    // Follows the controller's front document and installs the panels for the document's
    // commands; the compositions reach the shape drawing too.
    static void install(pf::DocumentController& documents);

    void showHideCamera() override;
    bool isCameraVisible() const override;
    void showHideEffects() override;

    void setDocument(MyDocument* document);

private:
    QPointer<MyDocument> _document;
    bool _cameraMade = false;
    bool _effectsMade = false;
};

} // namespace pw
