// The Graphic tab's fill-image well, bound to the document's inspector style.
#include "inspector/panels/plPropertyPanel.h"

#include "inspector/controls/kvImageView.h"

#include "document/MyDocument.h"

#include "model/style/plAttribute.h"

#include "platform/services/Localization.h"

#include <QFormLayout>

// Adds an image well to the form and ties it to the current document, so that an image set there
// becomes the fill image of the document's inspector style.
void plPropertyPanel::addFillImageWell(QFormLayout& form) {
    _controls.fillImageWell = new kvImageView;
    _controls.fillImageWell->setFixedSize(96, 72);
    _controls.fillImageWell->setToolTip(pf::localizedString("Drop an image here"));
    form.addRow(QString(), _controls.fillImageWell);
}

void plPropertyPanel::bindFillImageWell() {
    kvImageView& well = *_controls.fillImageWell;
    if (!_document) {
        well.unbind();
        well.setKVImage(nullptr);
        return;
    }
    // The callback captures this local pointer and not the panel, so it keeps writing to the
    // document it was bound for until the well is bound again or unbound.
    MyDocument* document = _document;
    well.bind({document, document->window(), [document](const std::shared_ptr<KVImage>& image) {
                   document->inspectorAttribute().setValueForKey(u"fillImage", pw::Value(image));
               }});
}
