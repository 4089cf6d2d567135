// plPdfRenderingView: a view that draws the first page of the PDF bytes it holds.
#pragma once

#include <QByteArray>
#include <QWidget>

namespace pf {
class GraphicsContext;
}

// The bytes are opened anew on every draw; nothing is cached. Data that does not open, or
// opens with no page, draws nothing.
class plPdfRenderingView : public QWidget {
    Q_OBJECT

public:
    explicit plPdfRenderingView(QWidget* parent = nullptr);

    const QByteArray& pdfData() const { return _pdfData; }
    // Keeps `data`; does not ask for a redraw (the caller sets the data before drawing).
    void setPdfData(const QByteArray& data) { _pdfData = data; }

    // Draws page 0 with its media box at (0, 0) of the context's y-up user space; false when
    // nothing was drawn.
    bool drawRect(pf::GraphicsContext& context) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray _pdfData;
};
