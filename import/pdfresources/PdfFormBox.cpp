// Form XObjects cut at their box, as every viewer draws them.
#include "import/pdfresources/PdfFormBox.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pw {

namespace {

using Box = std::array<double, 4>; // minX, minY, maxX, maxY

// Boxes compared within this many units: a form drawn exactly to its box needs no mask.
constexpr double BoxTolerance = 0.5;

std::optional<Box> boxOf(const pf::PlatformPath& path) {
    return path.boundsD();
}

Box intersection(const Box& a, const Box& b) {
    return {std::max(a[0], b[0]), std::max(a[1], b[1]), std::min(a[2], b[2]),
            std::min(a[3], b[3])};
}

bool isInside(const Box& inner, const Box& outer) {
    return inner[0] >= outer[0] - BoxTolerance && inner[1] >= outer[1] - BoxTolerance &&
           inner[2] <= outer[2] + BoxTolerance && inner[3] <= outer[3] + BoxTolerance;
}

// Where the record paints in the store's space before its clips; nothing for what paints
// nowhere or cannot be measured.
std::optional<Box> paintedBox(const PdfOperationRecord& record) {
    const KVPDFGraphicState& state = record.graphicState;
    switch (record.operation) {
    case PdfOperationKind::fill:
        return boxOf(state.bp().transformed(state.currentMatrix()));
    case PdfOperationKind::stroke: {
        std::optional<Box> box = boxOf(state.bp().transformed(state.currentMatrix()));
        if (!box)
            return std::nullopt;
        const pf::AffineTransform& m = state.currentMatrix();
        // Half the width through the matrix, generously: miters reach further still.
        const double reach = std::fabs(state.lineWidth()) *
                             std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21)) * 2.0;
        return Box{(*box)[0] - reach, (*box)[1] - reach, (*box)[2] + reach, (*box)[3] + reach};
    }
    case PdfOperationKind::image:
        return boxOf(pf::PlatformPath::rect(pf::Rect(0, 0, 1, 1)).transformed(state.currentMatrix()));
    default:
        return std::nullopt;
    }
}

// A box turned by its matrix is a parallelogram, which its bounds describe too loosely.
bool isUpright(const pf::PlatformPath& box, const Box& bounds) {
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    for (const pf::PathElement& element : box.elements()) {
        if (element.type == pf::PathElementType::ClosePath)
            continue;
        const pf::PointD& p = element.points[0];
        if (!(near(p.x, bounds[0]) || near(p.x, bounds[2])) ||
            !(near(p.y, bounds[1]) || near(p.y, bounds[3])))
            return false;
    }
    return true;
}

} // namespace

std::optional<pf::PlatformPath> formBoxPath(QPDFObjectHandle form,
                                            const pf::AffineTransform& formMatrix) {
    QPDFObjectHandle box = form.getDict().getKey("/BBox");
    if (!box.isArray() || box.getArrayNItems() != 4)
        return std::nullopt;
    double n[4];
    for (int i = 0; i < 4; ++i)
        if (!box.getArrayItem(i).getValueAsNumber(n[i]) || !std::isfinite(n[i]))
            return std::nullopt;
    const double x0 = std::min(n[0], n[2]);
    const double y0 = std::min(n[1], n[3]);
    pf::PlatformPath path = pf::PlatformPath::rect(pf::Rect(
        float(x0), float(y0), float(std::max(n[0], n[2]) - x0), float(std::max(n[1], n[3]) - y0)));
    return path.transformed(formMatrix);
}

bool isTransparencyGroup(QPDFObjectHandle form) {
    QPDFObjectHandle group = form.getDict().getKey("/Group");
    return group.isDictionary() && group.getKey("/S").isNameAndEquals("/Transparency");
}

PdfOperationRecord clippedToFormBox(PdfOperationRecord record, const pf::PlatformPath& box) {
    const std::optional<Box> painted = paintedBox(record);
    const std::optional<Box> limit = boxOf(box);
    if (!painted || !limit)
        return record;
    Box visible = *painted;
    for (const auto& clip : record.graphicState.clippingPaths())
        if (const std::optional<Box> clipBox = boxOf(*clip))
            visible = intersection(visible, *clipBox);
    if (isUpright(box, *limit) && isInside(visible, *limit))
        return record;
    KVPDFGraphicState::ClippingPaths clips{std::make_shared<const pf::PlatformPath>(box)};
    for (const auto& clip : record.graphicState.clippingPaths())
        clips.push_back(clip);
    record.graphicState.setClippingPathArray(std::move(clips));
    return record;
}

} // namespace pw
