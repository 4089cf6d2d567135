// ImportFromSVG: the basic shapes of an SVG document as paths with their presentation attributes.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/PlatformPath.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

// Reads "rect", "line", "polygon", "circle", "ellipse" and "path" elements (paths with the
// commands M L H V C S Z in both cases), with the attributes of the enclosing groups and the
// "style" attribute expanded. Transforms are kept as text and not applied. The XML is read by
// QXmlStreamReader, which loads no external entities and limits entity expansion.
class ImportFromSVG {
public:
    struct Shape {
        pf::PlatformPath path; // in points: SVG user units mapped through the viewBox
        // "fill" and "stroke" with their opacities folded in; nothing for "none".
        std::optional<pf::Color> fill;
        std::optional<pf::Color> stroke;
        // Every other attribute, "d" and "style" aside, as text.
        QMap<QString, QString> attributes;
    };
    using Shapes = std::vector<Shape>;

    // Nothing for an unreadable file or an XML error.
    std::optional<Shapes> parseSVGFile(const QString& path);
    std::optional<Shapes> parseSVGData(const QByteArray& data);

    // The document's size in points, with its units and viewBox, as librsvg takes it ("width"
    // and "height" as plain numbers when neither they nor a viewBox give one; 0 when absent).
    float mCanvasWidth() const { return _canvasWidth; }
    float mCanvasHeight() const { return _canvasHeight; }
    // When set, every y becomes the canvas height - y after the parse.
    bool reverseCoords() const { return _reverseCoords; }
    void setReverseCoords(bool reverse) { _reverseCoords = reverse; }

    // Opaque black for what is not "none", rgb(r, g, b) or #rrggbb; nothing for "none".
    static std::optional<pf::Color> parseColor(const QString& text);
    // Up to six numbers after "(" into m11, m12, m21, m22, tX, tY; the function name is ignored.
    static pf::AffineTransform parseTransform(const QString& text);

private:
    using Attributes = QMap<QString, QString>;

    void startElement(const QString& name, Attributes attributes);
    void addShape(pf::PlatformPath path, Attributes attributes);
    Attributes processedAttributes(Attributes attributes) const;
    void flipPaths();

    Shapes _paths;
    std::vector<Attributes> _groupAttributes;
    float _canvasWidth = 0.0f;
    float _canvasHeight = 0.0f;
    pf::AffineTransform _userToCanvas; // the viewBox onto the canvas
    bool _reverseCoords = false;
};
