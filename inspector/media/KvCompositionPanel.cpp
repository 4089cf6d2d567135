// The composition panel: the picker's preview image and selection, and choices sent on.
#include "inspector/media/KvCompositionPanel.h"

#include "inspector/media/CompositionPicker.h"
#include "inspector/media/CompositionRepository.h"

#include "document/MyDocument.h"

#include "model/images/KVImage.h"
#include "model/style/plAttribute.h"

#include "platform/graphics/Image.h"
#include "platform/services/TimerSource.h"

#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QPainterPath>

namespace {

// Keeps a composition picker and a document's style in step, both ways. Changes of the style
// arrive in observeValueForKeyPath, which refreshes the preview after a delay and the selection at
// once; a choice in the picker comes back as a signal and goes to the document. Both refreshes
// return early while the picker is hidden, so show reads the style afresh. The shared panel sits
// behind a reference to a static pointer, which lets the calls that make and unload it rewrite
// that pointer.
KvCompositionPanel*& sharedPanel() {
    static KvCompositionPanel* panel = nullptr;
    return panel;
}

// The "shape" picture: a lit blob on a pale ground, asymmetric so that a flip shows.
QImage drawnShapePicture() {
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 240, 246));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient light(0, 0, 0, 120);
    light.setColorAt(0, QColor(255, 196, 64));
    light.setColorAt(1, QColor(214, 60, 40));
    QPainterPath blob;
    blob.moveTo(30, 100);
    blob.cubicTo(10, 40, 70, 0, 110, 20);
    blob.cubicTo(160, 40, 150, 100, 100, 105);
    blob.closeSubpath();
    painter.fillPath(blob, light);
    painter.setBrush(QColor(40, 90, 200));
    painter.setPen(Qt::NoPen);
    // The disc near the top right gives orientation away: turned upside down in the 120 high image
    // its centre would move from y = 30 to y = 90.
    painter.drawEllipse(QPointF(122, 30), 14, 14);
    return image;
}

} // namespace

KvCompositionPanel::KvCompositionPanel()
    : _picker(std::make_unique<pw::CompositionPicker>(pw::CompositionRepository::shared())),
      _emptyImage(emptyImage()) {
    connect(_picker.get(), &pw::CompositionPicker::compositionSelected, this,
            &KvCompositionPanel::setComposition);
}

KvCompositionPanel::~KvCompositionPanel() {
    // The style was given a pointer to this observer, so it has to be taken back before the object
    // goes.
    detach();
}

KvCompositionPanel* KvCompositionPanel::sharedCompositionPanel() {
    if (!sharedPanel())
        sharedPanel() = new KvCompositionPanel;
    return sharedPanel();
}

void KvCompositionPanel::unloadSharedCompositionPanel() {
    delete sharedPanel();
    sharedPanel() = nullptr;
}

QImage KvCompositionPanel::emptyImage() {
    static const QImage picture = drawnShapePicture();
    return picture;
}

void KvCompositionPanel::setDocument(MyDocument* document) {
    if (document == _document)
        return;
    // Runs while _document still points to the old document, because detach reaches the style
    // through it.
    detach();
    _document = document;
    if (_document) {
        _document->inspectorAttribute().addAttributeObserver(this, 0, nullptr);
        _observing = true;
        // A document that is destroyed takes its style along; with the flag cleared, detach does
        // not try to unregister from it.
        connect(_document, &QObject::destroyed, this, [this] { _observing = false; });
    }
    // Another document is another style: both keys may have changed.
    fillImageChanged();
    compositionChanged();
}

void KvCompositionPanel::detach() {
    if (_document && _observing) {
        _document->inspectorAttribute().removeAttributeObserver(this);
        // This also drops the destroyed connection, or the old document's end would later clear
        // _observing while a new one is observed.
        disconnect(_document, nullptr, this, nullptr);
    }
    _observing = false;
}

void KvCompositionPanel::show() {
    // The preview is set at once, without the delay, so the picker opens on the current picture.
    // compositionChanged has to follow the picker's show, since it returns while the picker is
    // hidden.
    setPreviewFromStyle();
    _picker->show();
    compositionChanged();
}

void KvCompositionPanel::hide() {
    // Drops a preview still waiting; the next show reads the fill image again.
    _timer.reset();
    _picker->hide();
}

void KvCompositionPanel::showHide() {
    if (isVisible())
        hide();
    else
        show();
}

bool KvCompositionPanel::isVisible() const {
    return _picker->isVisible();
}

void KvCompositionPanel::setComposition(const QString& identifier) {
    if (_document)
        _document->setComposition(identifier.isNull() ? QStringLiteral("") : identifier);
}

void KvCompositionPanel::observeValueForKeyPath(QStringView keyPath, pw::Observable&,
                                                const pw::Change&, void*) {
    if (keyPath == u"fillImage")
        fillImageChanged();
    if (keyPath == u"composition")
        compositionChanged();
}

// The candidate is taken now; the picker gets the last one once the burst is over.
void KvCompositionPanel::fillImageChanged() {
    if (!isVisible())
        return;
    const std::shared_ptr<KVImage> fill =
        _document ? _document->inspectorAttribute().fillImage() : nullptr;
    const pf::FilterImage candidate = fill ? fill->CIImage() : pf::FilterImage();
    // Replacing the timer drops the one still waiting: changes at 0, 0.1 and 0.15 s give one
    // update at 0.35 s, with the third candidate.
    _timer = pf::TimerSource::current().makeOneShotTimer();
    _timer->start(PreviewDelay, [this, candidate] {
        if (candidate.isEmpty())
            setCompositonImage(_emptyImage);
        else
            setCompositonImage(candidate);
        _timer.reset();
    });
}

void KvCompositionPanel::compositionChanged() {
    if (!isVisible())
        return;
    _picker->selectComposition(_document ? _document->inspectorAttribute().composition()
                                         : QString());
}

void KvCompositionPanel::setPreviewFromStyle() {
    const std::shared_ptr<KVImage> fill =
        _document ? _document->inspectorAttribute().fillImage() : nullptr;
    const pf::FilterImage image = fill ? fill->CIImage() : pf::FilterImage();
    if (image.isEmpty())
        setCompositonImage(_emptyImage);
    else
        setCompositonImage(image);
}

void KvCompositionPanel::setCompositonImage(const pf::FilterImage& image) {
    const pf::FilterRect extent = image.extent();
    // An infinite extent has no height to flip within and no shape for the previews to take, so it
    // falls back to the shape picture just as an empty image does.
    if (image.isEmpty() || extent.isInfinite()) {
        setCompositonImage(_emptyImage);
        return;
    }
    // y' = 2 y0 + h - y: the extent stays where it is.
    const pf::AffineTransform flip =
        pf::concatenated(pf::AffineTransform::scaling(1, -1),
                         pf::AffineTransform::translation(0, extent.y * 2 + extent.height));
    // With extent.y = 10 and a height of 100 the shift is 120, so y = 10 goes to 110 and y = 110
    // to 10: the same range, upside down.
    _picker->setPreviewImage(image.transformed(flip), QSizeF(extent.width, extent.height));
}

void KvCompositionPanel::setCompositonImage(const QImage& image) {
    _picker->setPreviewImage(pf::FilterImage::fromImage(pf::Image(image)), QSizeF(image.size()));
}
