// kvImageView: the inspector's image well, showing the selection's fill image and taking new ones.
#pragma once

#include "platform/graphics/Rect.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class KVImage;
class QMimeData;

// Takes drops of a browser photo (downloaded at full size first), of image data the image
// class reads, and of a local image file. The shown image is drawn fitted 8 points inside a
// sunken frame; an image without a picture shows only the frame.
class kvImageView : public QWidget {
    Q_OBJECT

public:
    static constexpr float Inset = 8.0f;

    // Where a dropped image goes: the object the well is bound to (a drop changes nothing
    // there once it is gone), the window a photo's download sheet opens on, and the setter.
    struct Binding {
        QPointer<QObject> observedObject;
        QPointer<QWidget> window;
        std::function<void(const std::shared_ptr<KVImage>& image)> set;
    };

    explicit kvImageView(QWidget* parent = nullptr);
    ~kvImageView() override;

    // The shown image; never null (a new well shows an empty image).
    const std::shared_ptr<KVImage>& kvImage() const { return _localImage; }
    // Shows `image` (null: an empty one); writes nothing to the binding.
    void setKVImage(const std::shared_ptr<KVImage>& image);

    void bind(Binding binding) { _binding = std::move(binding); }
    void unbind() { _binding = {}; }
    const Binding& binding() const { return _binding; }

    // Copy for a photo, image data or one local image file; else none.
    static Qt::DropAction draggingEntered(const QMimeData& data);
    // Takes the image of `data`: true when the well took it. A photo is taken at once and
    // shown only when its download ends with an image while the well, its window and the
    // bound object still stand; a photo wins over image data dragged with it.
    bool performDragOperation(const QMimeData& data);

    // The image's extent fitted into `bounds` inset by Inset on every side: scaled (up or
    // down) by the smaller ratio and centred. Single precision, as the well draws.
    static pf::Rect fittedImageRect(pf::Rect bounds, pf::Size extent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void takeImage(const std::shared_ptr<KVImage>& image, const Binding& binding);

    std::shared_ptr<KVImage> _localImage;
    bool _showsNoImage = true; // _localImage is the empty one made for no image
    Binding _binding;
};
