// Helpers of the drawing tests: a page drawn through the database at a resolution, pixel probes
// in document units, a picture with a told-apart quarter and shape makers.
#pragma once

#include "tests/model/ElementFixtures.h"
#include "tests/platform/PixelProbe.h"
#include "tests/support/TestSupport.h"

#include "model/style/dashPatternTable.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"

#include <QImage>

#include <cmath>
#include <memory>

class KVImage;
class plDatabase;

namespace pwtest {

inline void setUpDrawing() {
    registerElementClasses();
    fillDashPatternTableFromResource();
}

// A white page of `width` x `height` document units at `dpi`, whose context draws in document
// space (y down, (0, 0) the top-left pixel).
class Page {
public:
    Page(int width, int height, double dpi = 72.0)
        : _width(width), _height(height), _scale(dpi / 72.0),
          _surface(int(std::lround(width * _scale)), int(std::lround(height * _scale)), dpi) {
        pf::GraphicsContext& c = _surface.context();
        c.setFillColor(pf::Color::white());
        c.fillRect(pf::Rect(0, 0, float(width), float(height)));
        c.translateCTM(0.0, height);
        c.scaleCTM(1.0, -1.0);
    }
    pf::GraphicsContext& context() { return _surface.context(); }
    // The whole page through the database's drawing loop, the view being the document.
    void draw(plDatabase& database, bool printing = false);
    // The colour at document point (x, y), un-premultiplied for opaque pixels.
    Rgba at(double x, double y) {
        return premultiplied(
            _surface.pixelAt(int(std::floor(x * _scale)), int(std::floor(y * _scale))));
    }
    QImage image() { return _surface.image().qImage().copy(); }
    void save(const std::string& name) {
        ASSERT_TRUE(
            _surface.image().qImage().save(QString::fromStdString(outputPath(name + ".png"))));
    }

private:
    int _width;
    int _height;
    double _scale;
    pf::BitmapSurface _surface;
};

inline Rgba rgba(int r, int g, int b, int a = 255) {
    return {r, g, b, a};
}
inline Rgba rgba(const pf::Color& c) {
    const auto v = [](float x) { return int(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); };
    return {v(c.red), v(c.green), v(c.blue), v(c.alpha)};
}
inline const Rgba White = {255, 255, 255, 255};
inline const Rgba Cyan = {0, 255, 255, 255};
inline const Rgba Red = {255, 0, 0, 255};
inline const Rgba Green = {0, 255, 0, 255};
inline const Rgba Blue = {0, 0, 255, 255};
inline const Rgba Yellow = {255, 255, 0, 255};

// The colour of the test picture at pixel (u, v) of its 40 x 20, v counted from its top row:
// the left quarter cyan, then red over blue on the left and green over yellow on the right.
inline Rgba pictureColor(int u, int v) {
    if (u < 10)
        return Cyan;
    if (u < 20)
        return v < 10 ? Red : Blue;
    return v < 10 ? Green : Yellow;
}

// A 40 x 20 picture coloured as pictureColor says.
std::shared_ptr<KVImage> testPicture();

// A rectangle shape over `box` with a style the caller adjusts.
inline std::shared_ptr<plDatabaseShape> rectangleShape(pf::Rect box) {
    return std::shared_ptr<plDatabaseShape>(
        plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle, box, nullptr, nullptr));
}

inline std::shared_ptr<plDatabaseShape> pathShape(const KVBezierPath& path) {
    return std::shared_ptr<plDatabaseShape>(
        plDatabaseShape::shapeCreateWithKVBezierPath(path, nullptr));
}

} // namespace pwtest
