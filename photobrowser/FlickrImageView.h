// An image view that takes photos dragged out of the browser, downloaded at full size.
#pragma once

#include "platform/graphics/Image.h"

#include <QLabel>

#include <functional>

// Shows one image, fitted into the view. A drop of a browser photo is accepted at once; the
// full-size download sheet then opens on this view's window from a zero timer, and when it
// gives an image the view shows it and calls its action. A drop of plain image data is shown
// at once. Main thread only.
class FlickrImageView : public QLabel {
public:
    using Action = std::function<void(FlickrImageView&)>;

    explicit FlickrImageView(QWidget* parent = nullptr);

    // The image shown; the null image before any.
    const pf::Image& image() const { return _image; }
    void setImage(const pf::Image& image);
    // Called after a dropped image was taken.
    void setAction(Action action) { _action = std::move(action); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHighlighted(bool highlighted);
    void showImage();
    void tookImage(const pf::Image& image);

    pf::Image _image;
    Action _action;
};
