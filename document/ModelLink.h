// The document as its settings and its element database see it: the canvas's scale, and the
// rulers to redisplay when the unit changes.
#pragma once

#include "document/MyDocument.h"

#include "model/services/DocumentServices.h"

class MyDocument::ModelLink : public pw::DocumentServices {
public:
    explicit ModelLink(MyDocument& document) : _document(document) {}

    float viewScale() const override;
    void changedUnit() override;

private:
    MyDocument& _document;
};
