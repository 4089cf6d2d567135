// The size an SVG document declares, with its units and viewBox, in points.
#include "import/svg/SvgIntrinsicSize.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace pw {

// Reads the width, height and viewBox texts into one size in points and a transform from user
// units onto it. SvgIntrinsicSize::of parses all three with the two free functions, which answer
// nothing for text they can't use, so a bad attribute counts as a missing one. The size is settled
// first, because the viewBox is then fitted to it.
std::optional<double> svgLengthInPoints(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*([a-z%]*)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(2);
    static const std::pair<const char*, double> units[] = {
        {"", 1.0},   {"px", 1.0},         {"pt", 1.0},         {"in", 72.0}, {"cm", 72.0 / 2.54},
        {"mm", 72.0 / 25.4}, {"pc", 12.0}, {"em", 12.0}, {"ex", 6.0},
    };
    for (const auto& [name, points] : units) {
        if (unit != QLatin1String(name))
            continue;
        const double length = match.captured(1).toDouble() * points;
        // An overflowing number such as 1e999 reads as infinity and is refused here, as are the
        // zero and negative lengths that the pattern lets through.
        return std::isfinite(length) && length > 0.0 ? std::optional<double>(length)
                                                      : std::nullopt;
    }
    return std::nullopt; // a percentage or an unknown unit
}

std::optional<std::array<double, 4>> svgViewBox(const QString& text) {
    const QStringList parts =
        text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    std::array<double, 4> box{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        box[size_t(i)] = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(box[size_t(i)]))
            return std::nullopt;
    }
    if (!(box[2] > 0.0 && box[3] > 0.0))
        return std::nullopt;
    return box;
}

std::optional<SvgIntrinsicSize> SvgIntrinsicSize::of(const QString& width, const QString& height,
                                                     const QString& viewBox) {
    const std::optional<double> w = svgLengthInPoints(width);
    const std::optional<double> h = svgLengthInPoints(height);
    const std::optional<std::array<double, 4>> box = svgViewBox(viewBox);
    SvgIntrinsicSize size;
    if (w && h) {
        size.width = *w;
        size.height = *h;
    } else if (box && w) {
        size.width = *w;
        // A width of 200 with a viewBox 100 by 50 gives 200 * 50 / 100 = 100; svgViewBox has ruled
        // out a zero divisor.
        size.height = *w * (*box)[3] / (*box)[2];
    } else if (box && h) {
        size.width = *h * (*box)[2] / (*box)[3];
        size.height = *h;
    } else if (box) {
        size.width = (*box)[2];
        size.height = (*box)[3];
    } else {
        return std::nullopt;
    }
    if (box) {
        // The smaller ratio keeps the whole viewBox inside: 100 by 50 on 200 by 200 gives min(2,
        // 4) = 2, which leaves (200 - 50 * 2) / 2 = 50 points above and below.
        const double scale = std::min(size.width / (*box)[2], size.height / (*box)[3]);
        // The viewBox's corner goes to the origin before scaling; the centring offset is in
        // points, so it comes last.
        size.userToPoints = pf::AffineTransform::translation(-(*box)[0], -(*box)[1]);
        size.userToPoints.append(pf::AffineTransform::scaling(scale, scale));
        size.userToPoints.append(pf::AffineTransform::translation(
            (size.width - (*box)[2] * scale) / 2.0, (size.height - (*box)[3] * scale) / 2.0));
    }
    return size;
}

} // namespace pw
