// The document as its rulers see it: a double click on one asks for a guide along it.
#pragma once

#include "document/MyDocument.h"

#include "canvas/kvRuler.h"

class MyDocument::RulerLink : public kvRulerDocument {
public:
    explicit RulerLink(MyDocument& document) : _document(document) {}

    // The new-guide sheet, for a vertical guide from the vertical ruler.
    void newGuide(kvRuler& sender) override;

private:
    MyDocument& _document;
};
