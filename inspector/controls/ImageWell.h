// An image well: shows one image in a grey bezel and takes new ones by drag and drop or paste.
#pragma once

#include "platform/graphics/Image.h"

#include <QFrame>

class QMimeData;

namespace pw {

// The well only offers what it receives: whoever owns it reads the data and shows the image it
// accepts. Copy puts the image on the clipboard; cut copies it and asks for the image to go.
class ImageWell : public QFrame {
    Q_OBJECT

public:
    explicit ImageWell(QWidget* parent = nullptr);

    const pf::Image& image() const { return _image; }
    // Shows `image`, scaled down to fit and centred (never scaled up); announces nothing.
    void setImage(const pf::Image& image);

    // Whether a drag or paste offering `data` is one the well takes: files or image data.
    static bool accepts(const QMimeData& data);

Q_SIGNALS:
    // The user dropped or pasted `data` (valid only during the call).
    void imageOffered(const QMimeData* data);
    // The user cut the image.
    void imageCut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void copy() const;

    pf::Image _image;
};

} // namespace pw
