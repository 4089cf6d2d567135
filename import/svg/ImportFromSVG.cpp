// Reading the basic shapes of an SVG document.
#include "import/svg/ImportFromSVG.h"

#include "import/svg/SvgIntrinsicSize.h"

#include "platform/document/PackageReader.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Larger files are not read: the parser keeps every shape.
constexpr qint64 MaxFileBytes = qint64{64} << 20;

// A missing attribute reads as an empty string, for which toFloat gives 0, as it does for text
// that is not wholly a number. Callers can therefore leave out checks for optional geometry such
// as "x" or "cx".
float number(const QMap<QString, QString>& attributes, const char* name) {
    return attributes.value(QString::fromLatin1(name)).toFloat();
}

// Numbers and command letters of path data, over the separators "," and white space.
class PathScanner {
public:
    // Holds a reference to the text, not a copy: the string passed in has to outlive the scanner.
    explicit PathScanner(const QString& text) : _text(text) {}

    // Skips separators first, so trailing blanks or commas after the last number count as the end
    // and do not start another round in pathOfData.
    bool atEnd() {
        skipSeparators();
        return _position >= _text.size();
    }
    // Takes a whole run of adjacent letters, because a command without numbers can stand directly
    // before the next one: "M0 0h10zM20 20" yields "M", "h" and then "zM". Empty, with no letter
    // consumed, when something other than a known letter comes next.
    QString commandLetters() {
        skipSeparators();
        static const QString Commands = QStringLiteral("MmLlCcSsHhVvZz");
        const qsizetype start = _position;
        while (_position < _text.size() && Commands.contains(_text[_position]))
            ++_position;
        return _text.mid(start, _position - start);
    }
    // The next number, or nothing (and no move) where none can be read.
    std::optional<double> readNumber() {
        skipSeparators();
        static const QRegularExpression Number(
            QStringLiteral("[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
        // The match is anchored at the current position, so it cannot jump over a letter to a
        // later number. Numbers need no separator where the pattern ends by itself: "10-5" reads
        // as 10 and -5, and "1.5.5" as 1.5 and .5.
        const QRegularExpressionMatch match =
            Number.match(_text, _position, QRegularExpression::NormalMatch,
                         QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            return std::nullopt;
        _position = match.capturedEnd();
        return match.captured().toDouble();
    }
    // The second coordinate is tried only after the first was read. A lone last number is consumed
    // but gives no point.
    std::optional<pf::PointD> readPoint() {
        const std::optional<double> x = readNumber();
        const std::optional<double> y = x ? readNumber() : std::nullopt;
        if (!y)
            return std::nullopt;
        return pf::PointD{*x, *y};
    }
    // A number that cannot be read counts as 0.
    double number() { return readNumber().value_or(0.0); }
    pf::PointD point() {
        const double x = number();
        return {x, number()};
    }

private:
    // Runs of commas and blanks count as one separator, so "1, ,2" reads like "1 2".
    void skipSeparators() {
        while (_position < _text.size() && (_text[_position] == ',' || _text[_position].isSpace()))
            ++_position;
    }

    const QString& _text;
    qsizetype _position = 0;
};

pf::PointD plus(pf::PointD a, pf::PointD b) {
    return {a.x + b.x, a.y + b.y};
}

// One command with its one set of numbers; `previousControl` is the last curve's second
// control point, reflected by "S".
void carryOut(QChar command, PathScanner& scanner, pf::PlatformPath& path,
              std::optional<pf::PointD>& previousControl) {
    // Without a current point the origin stands in, so a leading "m" with relative numbers counts
    // from (0, 0).
    const pf::PointD current = path.currentPoint().value_or(pf::PointD{});
    const bool relative = command.isLower();
    // A lower-case command adds the current point to every coordinate it reads; an upper-case one
    // adds zero. The cases below can then share one formula for both forms.
    const pf::PointD origin = relative ? current : pf::PointD{};
    std::optional<pf::PointD> control;
    switch (command.toUpper().toLatin1()) {
    case 'M':
        path.moveTo(plus(origin, scanner.point()));
        break;
    case 'L':
        path.lineTo(plus(origin, scanner.point()));
        break;
    case 'H':
        // Only x comes from the data and takes the relative offset; y stays that of the current
        // point, which is already absolute. "V" mirrors this.
        path.lineTo({scanner.number() + origin.x, current.y});
        break;
    case 'V':
        path.lineTo({current.x, scanner.number() + origin.y});
        break;
    case 'C': {
        // The data lists first control, second control, end point, while curveTo takes the end
        // point first. Both controls are read in statements of their own, leaving a single read
        // inside the call, since C++ does not fix the order in which arguments are evaluated.
        const pf::PointD first = plus(origin, scanner.point());
        control = plus(origin, scanner.point());
        path.curveTo(plus(origin, scanner.point()), first, *control);
        break;
    }
    case 'S': {
        // With no curve just before, the current point stands in for the previous control, and its
        // reflection is the current point itself. Otherwise the control is mirrored through the
        // current point: current (10, 0) and previous control (8, 3) give (12, -3).
        const pf::PointD previous = previousControl.value_or(current);
        const pf::PointD first{2 * current.x - previous.x, 2 * current.y - previous.y};
        control = plus(origin, scanner.point());
        path.curveTo(plus(origin, scanner.point()), first, *control);
        break;
    }
    case 'Z':
        path.closePath();
        break;
    }
    // Commands other than "C" and "S" leave `control` empty, which clears the remembered point
    // here, so a later "S" does not reflect a control from before a line or move.
    previousControl = control;
}

// Each round takes at least one letter or leaves the loop, so the scan ends for whatever text it
// is given. What was built before the stop is returned.
pf::PlatformPath pathOfData(const QString& data) {
    pf::PlatformPath path;
    PathScanner scanner(data);
    std::optional<pf::PointD> previousControl;
    while (!scanner.atEnd()) {
        const QString commands = scanner.commandLetters();
        if (commands.isEmpty())
            break; // a number without its letter, or an unsupported command: the path ends
        for (const QChar command : commands) {
            // Path data begins with a move: a drawing command before one ends the path.
            if (path.isEmpty() && command.toUpper() != QLatin1Char('M'))
                return path;
            carryOut(command, scanner, path, previousControl);
        }
    }
    return path;
}

// Reads pairs until one fails: "0,0 10,0 10,10 5" gives three corners, and the unpaired 5 is
// dropped. The outline is closed back to the first corner.
pf::PlatformPath polygonOf(const QString& points) {
    pf::PlatformPath path;
    PathScanner scanner(points);
    // The list ends at the first point that cannot be read, as an SVG viewer draws it.
    while (const std::optional<pf::PointD> point = scanner.readPoint()) {
        if (path.isEmpty())
            path.moveTo(*point);
        else
            path.lineTo(*point);
    }
    path.closePath();
    return path;
}

// Turns a centre and full extents into a corner-based rectangle: centre (10, 10) with 4 by 2 gives
// the corner (8, 9). Callers double the SVG radii before passing them.
pf::Rect centredRect(float cx, float cy, float width, float height) {
    return pf::Rect(cx - width / 2, cy - height / 2, width, height);
}

} // namespace

// Nothing for an empty path, a file that could not be read within MaxFileBytes, or data that
// parseSVGData rejects.
std::optional<ImportFromSVG::Shapes> ImportFromSVG::parseSVGFile(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const pf::Result<QByteArray> data = pf::readChosenFile(path, MaxFileBytes);
    if (!data)
        return std::nullopt;
    return parseSVGData(data.value());
}

// Walks the XML once, handing each start tag to startElement, which fills `_paths`. Shapes, open
// groups and the user mapping are reset first, so nothing of these carries over from an earlier
// call on the same object.
std::optional<ImportFromSVG::Shapes> ImportFromSVG::parseSVGData(const QByteArray& data) {
    _paths.clear();
    _groupAttributes.clear();
    _userToCanvas = pf::AffineTransform();
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            Attributes attributes;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                attributes.insert(attribute.qualifiedName().toString(),
                                  attribute.value().toString());
            startElement(reader.name().toString(), std::move(attributes));
        } else if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("g") &&
                   !_groupAttributes.empty()) {
            // Pairs with the push in startElement, so the last entry belongs to the innermost
            // group still open.
            _groupAttributes.pop_back();
        }
    }
    _groupAttributes.clear();
    // Malformed XML discards the shapes already collected: the caller gets the whole document or
    // nothing.
    if (reader.hasError()) {
        _paths.clear();
        return std::nullopt;
    }
    // Flipping waits until the end because it needs the canvas height and points already mapped to
    // the canvas by addShape.
    if (_reverseCoords)
        flipPaths();
    // Hands the shapes over without copying them; the member is cleared again at the start of the
    // next parse.
    return std::move(_paths);
}

void ImportFromSVG::startElement(const QString& name, Attributes attributes) {
    const auto has = [&attributes](const char* key) {
        return attributes.contains(QString::fromLatin1(key));
    };
    if (name == QLatin1String("svg")) {
        // The canvas in points, as librsvg sizes the document; shapes map from the viewBox.
        const std::optional<pw::SvgIntrinsicSize> size = pw::SvgIntrinsicSize::of(
            attributes.value(QStringLiteral("width")), attributes.value(QStringLiteral("height")),
            attributes.value(QStringLiteral("viewBox")));
        // A size past what a float holds (a percentage of a huge viewBox) is no size.
        const auto finiteOrNone = [](double value) {
            return std::isfinite(float(value)) ? float(value) : 0.0f;
        };
        _canvasWidth = finiteOrNone(
            size ? size->width : (has("width") ? number(attributes, "width") : 0));
        _canvasHeight = finiteOrNone(
            size ? size->height : (has("height") ? number(attributes, "height") : 0));
        // addShape applies this mapping as each shape is added, so it affects only shapes read
        // after this tag.
        _userToCanvas = size ? size->userToPoints : pf::AffineTransform();
    } else if (name == QLatin1String("g")) {
        attributes.remove(QStringLiteral("d"));
        // The argument is evaluated before the push, so the enclosing group is still the last
        // entry and its attributes are merged into this one. Each entry thus already carries those
        // of its outer groups.
        _groupAttributes.push_back(processedAttributes(std::move(attributes)));
    } else if (name == QLatin1String("rect")) {
        // Geometry is read from the element's own attributes, before addShape merges in those of
        // the group.
        addShape(pf::PlatformPath::rect(pf::Rect(number(attributes, "x"), number(attributes, "y"),
                                                 number(attributes, "width"),
                                                 number(attributes, "height"))),
                 attributes);
    } else if (name == QLatin1String("line")) {
        pf::PlatformPath path;
        path.moveTo({number(attributes, "x1"), number(attributes, "y1")});
        path.lineTo({number(attributes, "x2"), number(attributes, "y2")});
        if (has("stroke-width"))
            path.setLineWidth(number(attributes, "stroke-width"));
        addShape(std::move(path), attributes);
    } else if (name == QLatin1String("circle")) {
        const float diameter = 2 * number(attributes, "r");
        addShape(pf::PlatformPath::oval(centredRect(number(attributes, "cx"),
                                                    number(attributes, "cy"), diameter, diameter)),
                 attributes);
    } else if (name == QLatin1String("ellipse")) {
        addShape(pf::PlatformPath::oval(
                     centredRect(number(attributes, "cx"), number(attributes, "cy"),
                                 2 * number(attributes, "rx"), 2 * number(attributes, "ry"))),
                 attributes);
    } else if (name == QLatin1String("polygon") && has("points")) {
        addShape(polygonOf(attributes.value(QStringLiteral("points"))), attributes);
    } else if (name == QLatin1String("path") && has("d")) {
        addShape(pathOfData(attributes.value(QStringLiteral("d"))), attributes);
    }
}

void ImportFromSVG::addShape(pf::PlatformPath path, Attributes attributes) {
    attributes = processedAttributes(std::move(attributes));
    Shape shape;
    // The transform is skipped for an identity mapping, which lets the path be moved instead of
    // rebuilt.
    shape.path = _userToCanvas.isIdentity() ? std::move(path) : path.transformed(_userToCanvas);
    const auto colour = [&attributes](const QString& name, const QString& opacityName) {
        // take removes the colour entry, so "fill" and "stroke" end up only in the shape's own
        // fields, while the opacity entries are merely read and stay among its attributes. Both
        // calls must come before the attributes are moved into the shape.
        std::optional<pf::Color> color = parseColor(attributes.take(name));
        const float opacity = attributes.value(opacityName).toFloat();
        if (color && opacity != 1.0f)
            color->alpha = opacity;
        return color;
    };
    shape.fill = colour(QStringLiteral("fill"), QStringLiteral("fill-opacity"));
    shape.stroke = colour(QStringLiteral("stroke"), QStringLiteral("stroke-opacity"));
    shape.attributes = std::move(attributes);
    _paths.push_back(std::move(shape));
}

// "d" removed, "style" expanded over the element's own attributes, then the open group's
// attributes and the defaults for what is still missing.
ImportFromSVG::Attributes ImportFromSVG::processedAttributes(Attributes attributes) const {
    attributes.remove(QStringLiteral("d"));
    for (const QString& declaration : attributes.take(QStringLiteral("style")).split(';')) {
        const QStringList pieces = declaration.split(':');
        // A declaration counts only if it splits into exactly a name and a value, which also skips
        // the empty piece after a final ";". insert replaces an existing key, so a style value
        // wins over the attribute of the same name.
        if (pieces.size() == 2)
            attributes.insert(pieces[0].trimmed(), pieces[1].trimmed());
    }
    // Never overwrites, so the order of the calls below sets the priority: the element itself,
    // then the group, then the defaults.
    const auto addMissing = [&attributes](const Attributes& from) {
        for (auto entry = from.begin(); entry != from.end(); ++entry)
            if (!attributes.contains(entry.key()))
                attributes.insert(entry.key(), entry.value());
    };
    // The innermost entry is enough, because it was merged with its outer groups when it was
    // pushed.
    if (!_groupAttributes.empty())
        addMissing(_groupAttributes.back());
    // addShape relies on these entries: a missing opacity would convert to 0 and make the colour
    // fully transparent, and "none" is what gives an unstroked shape no stroke colour.
    addMissing({{"fill", "#000000"},
                {"fill-opacity", "1"},
                {"stroke", "none"},
                {"stroke-width", "1"},
                {"stroke-opacity", "1"}});
    return attributes;
}

// Mirrors each point vertically within the canvas: at height 100, y 30 becomes 70. A second run
// would undo the first, so it runs once per parse.
void ImportFromSVG::flipPaths() {
    for (Shape& shape : _paths) {
        for (int index = 0; index < shape.path.elementCount(); ++index) {
            // This is a copy of the element's points; the change reaches the path only through
            // setAssociatedPoints below.
            std::array<pf::PointD, 3> points = shape.path.elementAt(index).points;
            for (pf::PointD& point : points)
                point.y = _canvasHeight - point.y;
            shape.path.setAssociatedPoints(index, points);
        }
    }
}

// Nothing means "do not paint". Text in neither of the two forms handled below comes out as black.
std::optional<pf::Color> ImportFromSVG::parseColor(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.contains(QLatin1String("none"), Qt::CaseInsensitive))
        return std::nullopt;
    pf::Color color = pf::Color::black();
    const auto fromBytes = [](int red, int green, int blue) {
        return pf::Color(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
    };
    if (trimmed.contains(QLatin1String("rgb"), Qt::CaseInsensitive)) {
        const qsizetype open = trimmed.indexOf('(');
        const QStringList parts = trimmed.mid(open + 1).split(',');
        const auto part = [&parts](int index) {
            // The last part still carries the closing bracket, hence the removal: "rgb(255, 128,
            // 0)" splits into "255", "128" and "0)". A missing part counts as 0.
            return index < parts.size() ? parts[index].trimmed().remove(')').toInt() : 0;
        };
        color = fromBytes(part(0), part(1), part(2));
    }
    if (trimmed.size() == 7 && trimmed.contains('#')) {
        const auto byte = [&trimmed](int offset) {
            return trimmed.mid(offset, 2).toInt(nullptr, 16);
        };
        // Offsets 1, 3 and 5 skip the "#" and take two hexadecimal digits each: "#ff8000" gives
        // 255, 128 and 0.
        color = fromBytes(byte(1), byte(3), byte(5));
    }
    return color;
}

// Reads up to six numbers separated by white space after the opening bracket, in the order of
// `entries`: "matrix(2 0 0 2 5 7)" sets m11 and m22 to 2, tX to 5 and tY to 7. Without a bracket,
// indexOf gives -1 and reading starts at the beginning of the text.
pf::AffineTransform ImportFromSVG::parseTransform(const QString& text) {
    pf::AffineTransform matrix;
    double* const entries[] = {&matrix.m11, &matrix.m12, &matrix.m21,
                               &matrix.m22, &matrix.tX,  &matrix.tY};
    const QStringList numbers =
        text.mid(text.indexOf('(') + 1)
            .split(QRegularExpression(QStringLiteral("[\\s)]+")), Qt::SkipEmptyParts);
    for (int index = 0; index < 6 && index < numbers.size(); ++index) {
        bool ok = false;
        const double value = numbers[index].toDouble(&ok);
        // Stops at the first piece that is not a number; entries set before it are kept, and the
        // rest stay as the matrix was constructed.
        if (!ok)
            break;
        *entries[index] = value;
    }
    return matrix;
}
