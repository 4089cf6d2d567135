// The Encapsulated PostScript surface: cairo's PostScript surface in EPS mode, its bounding
// box set to the page.
#include "platform/graphics/EpsSurface.h"

#include "platform/graphics/CairoInterop.h"

#include <QFile>
#include <cairo-ps.h>
#include <cmath>

namespace pf {

namespace {

// Sets the header's bounding box comments to `box` and `hiResBox`, adding the high-resolution
// one after the other when cairo left it out.
void setBoundingBox(QByteArray& eps, const QByteArray& box, const QByteArray& hiResBox) {
    const QByteArray key = "\n%%BoundingBox:";
    const qsizetype header = eps.indexOf("%%EndComments");
    const qsizetype at = eps.indexOf(key);
    if (at < 0 || (header >= 0 && at > header))
        return;
    const qsizetype end = eps.indexOf('\n', at + key.size());
    if (end < 0)
        return;
    QByteArray lines = key + " " + box;
    if (!eps.contains("%%HiResBoundingBox:"))
        lines += "\n%%HiResBoundingBox: " + hiResBox;
    eps.replace(at, end - at, lines);
}

} // namespace

EpsSurface::EpsSurface(const std::string& path, Size pageSize) : _path(path) {
    create(pageSize);
}

EpsSurface::EpsSurface(Size pageSize) {
    create(pageSize);
}

EpsSurface::~EpsSurface() {
    finish();
}

void EpsSurface::create(Size pageSize) {
    if (!isValidPageSize(pageSize)) {
        fail("EPS page size must be positive");
        return;
    }
    _pageSize = pageSize;
    CairoSurfaceHandle surface(cairo_ps_surface_create_for_stream(&appendToByteArray, &_bytes,
                                                                  pageSize.width, pageSize.height));
    if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS)
        cairo_ps_surface_set_eps(surface.get(), true);
    attach(std::move(surface), pageSize.height, 1.0);
}

bool EpsSurface::finish() {
    if (_finished)
        return isValid();
    _finished = true;
    if (!finishSurface())
        return false;
    // cairo bounds an EPS by the ink drawn; placing programs expect the page.
    const QByteArray w = QByteArray::number(_pageSize.width, 'g', 9);
    const QByteArray h = QByteArray::number(_pageSize.height, 'g', 9);
    const QByteArray wi = QByteArray::number(static_cast<int>(std::ceil(_pageSize.width)));
    const QByteArray hi = QByteArray::number(static_cast<int>(std::ceil(_pageSize.height)));
    setBoundingBox(_bytes, "0 0 " + wi + " " + hi, "0 0 " + w + " " + h);
    if (_path.empty())
        return true;
    QFile file(QString::fromStdString(_path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(_bytes) != _bytes.size() || !file.flush()) {
        fail("Cannot write " + _path + ": " + file.errorString().toStdString());
        return false;
    }
    return true;
}

} // namespace pf
