// Hatch patterns: reading pattern files and drawing the line families.
#include "model/style/plHatchPat.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Logging.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/Rect.h"

#include <QFile>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <numbers>

namespace {

constexpr double PatternScale = 10.0; // drawing units per pattern unit

// A family never draws more path elements than this: a spacing or dash cycle tiny against the
// rectangle would otherwise take minutes and gigabytes for lines no device can show apart.
constexpr double MaximumElementsPerFamily = 4.0e6;

// The leading number of a piece (white space and a "+" skipped), or 0 when it has none.
double leadingNumber(QStringView piece) {
    QByteArray text = piece.trimmed().toLatin1();
    if (text.startsWith('+'))
        text.remove(0, 1);
    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(text.constData(), text.constData() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

std::vector<double> numbersOfLine(QStringView line) {
    QStringView content = line.trimmed();
    if (const qsizetype comment = content.indexOf(u';'); comment >= 0)
        content = content.left(comment);
    std::vector<double> numbers;
    for (QStringView piece : content.split(u','))
        numbers.push_back(leadingNumber(piece));
    return numbers;
}

pf::Failure refused(const QString& path, const QString& reason) {
    return {QStringLiteral("Cannot read the hatch pattern %1: %2").arg(path, reason)};
}

// The dash lengths of a family that drawing uses, in drawing units.
std::vector<float> drawnDashes(const plHatchPat::Family& family) {
    std::vector<float> dashes;
    for (size_t i = 5; i < family.size() && dashes.size() < plHatchPat::MaximumDashCount; ++i)
        dashes.push_back(float(family[i] * PatternScale));
    return dashes;
}

double dashCycleLength(const std::vector<float>& dashes) {
    double length = 0.0;
    for (float dash : dashes)
        length += std::fabs(dash);
    return length;
}

} // namespace

const pw::PropertyTable& plHatchPat::properties() {
    static const pw::PropertyTable table;
    return table;
}

plHatchPat::plHatchPat(const QString& name, std::vector<Family> hatch)
    : _commands(std::move(hatch)), _name(name) {}

std::unique_ptr<kvObject> plHatchPat::copyObject() const {
    return std::make_unique<plHatchPat>(_name, _commands);
}

bool plHatchPat::isDrawableFamily(const Family& family) {
    if (family.size() < 5)
        return false;
    for (double number : family)
        if (!std::isfinite(number))
            return false;
    if (!(family[4] > 0.0))
        return false;
    return family.size() == 5 || dashCycleLength(drawnDashes(family)) > 0.0;
}

pf::Result<std::unique_ptr<plHatchPat>> plHatchPat::loadHatchFromPatFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(path, file.errorString());
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    if (decoder.hasError())
        return refused(path, QStringLiteral("the file is not UTF-8 text"));

    const QStringList lines = text.split(u'\n');
    if (lines.size() < 2)
        return refused(path, QStringLiteral("the file has no line after the name"));

    const QString nameLine = lines.first().trimmed();
    const QString name = nameLine.left(nameLine.indexOf(u','));

    std::vector<Family> families;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        std::vector<double> numbers = numbersOfLine(lines[i]);
        if (numbers.size() <= 3)
            continue;
        // A family of four numbers has no spacing and is kept undrawn; from five numbers on,
        // a family that drawing could never finish is an error in the file.
        if (numbers.size() >= 5 && !isDrawableFamily(numbers))
            return refused(
                path,
                QStringLiteral("line %1 has no positive spacing or no dash length").arg(i + 1));
        families.push_back(std::move(numbers));
    }
    if (families.empty())
        return refused(path, QStringLiteral("the file has no line family"));
    return std::make_unique<plHatchPat>(name, std::move(families));
}

pf::PlatformPath plHatchPat::familyPath(const Family& family, double diagonal) {
    pf::PlatformPath path;
    if (!isDrawableFamily(family) || !(diagonal > 0.0))
        return path;
    const double angle = family[0] / 360.0 * 2.0 * std::numbers::pi;
    const pf::PointD along{std::cos(angle), std::sin(angle)};
    // Each next line is moved across the lines, to their left.
    const pf::PointD across{-along.y, along.x};
    pf::PointD start{family[1] * PatternScale, family[2] * PatternScale};
    const double shift = family[3] * PatternScale;
    const double spacing = family[4] * PatternScale;
    const std::vector<float> dashes = drawnDashes(family);

    const double lines = std::ceil(diagonal / spacing);
    const double elementsPerLine =
        dashes.empty()
            ? 2.0
            : 1.0 + std::ceil(diagonal / dashCycleLength(dashes)) * double(dashes.size());
    if (lines * elementsPerLine > MaximumElementsPerFamily) {
        pf::logMessage(QStringLiteral("A hatch line family is too fine to draw"));
        return path;
    }

    double travelled = 0.0;
    do {
        pf::PointD point = start;
        path.moveTo(point);
        if (dashes.empty()) {
            path.lineTo({point.x + along.x * diagonal, point.y + along.y * diagonal});
        } else {
            for (double length = 0.0; length < diagonal;) {
                for (float dash : dashes) {
                    const double step = std::fabs(dash);
                    point = {point.x + along.x * step, point.y + along.y * step};
                    if (dash > 0.0f)
                        path.lineTo(point);
                    else
                        path.moveTo(point);
                    length += step;
                }
            }
        }
        start = {start.x + along.x * shift + across.x * spacing,
                 start.y + along.y * shift + across.y * spacing};
        travelled += spacing;
    } while (travelled < diagonal);
    return path;
}

void plHatchPat::drawInRect(const pf::Rect& rect) const {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context)
        return;
    const double diagonal = std::hypot(double(rect.size.width), double(rect.size.height));
    context->setStrokeColor(pf::Color::black());
    context->setLineWidth(0.0);
    // The families draw their own dashes; a dash left in the context would cut them up.
    context->setLineDash(0.0, {});
    for (const Family& family : _commands) {
        const pf::PlatformPath path = familyPath(family, diagonal);
        if (!path.isEmpty())
            context->strokePath(path);
    }
}
