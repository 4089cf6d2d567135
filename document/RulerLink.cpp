// A ruler's double click.
#include "document/RulerLink.h"

void MyDocument::RulerLink::newGuide(kvRuler& sender) {
    _document.newGuide(&sender == _document._verticalRuler);
}
