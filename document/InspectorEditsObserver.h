// The document's watch over the inspector objects it shows: an edit of the shape parameters or
// of the filter chain goes to the selection.
#pragma once

#include "document/MyDocument.h"

class MyDocument::InspectorEditsObserver : public pw::Observer {
public:
    explicit InspectorEditsObserver(MyDocument& document) : _document(document) {}

    // The shape parameters go to the one selected element; the chain to every selected one.
    void observeValueForKeyPath(QStringView keyPath, pw::Observable& object,
                                const pw::Change& change, void* context) override;

private:
    MyDocument& _document;
};
