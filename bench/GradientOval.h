// An oval filled with a two-stop linear gradient along its diagonal, its colours varied by
// `index`: the gradient fill the export benchmarks draw by the thousand.
#pragma once

#include "model/elements/plDatabaseShape.h"
#include "model/style/StyleAccess.h"

#include <memory>

namespace pwbench {

inline std::shared_ptr<plDatabaseShape> linearGradientOval(int index, pf::Rect box) {
    auto style = pw::newStyle();
    pw::setStyleDashStyle(*style, pw::StyleCode::DashNone);
    pw::setStyleFillMode(*style, pw::StyleCode::FillGradient);
    pw::setStyleGradientType(*style, 0);
    pw::setStyleGradientColor1(*style, {float(index % 7) / 7, 0.4f, 0.8f, 1});
    pw::setStyleGradientColor2(*style, {0.9f, float(index % 5) / 5, 0.2f, 1});
    pw::setStyleGradientStartPoint(*style, {0, 0});
    pw::setStyleGradientEndPoint(*style, {1, 1});
    std::shared_ptr<plDatabaseShape> oval =
        plDatabaseShape::shapeCreate(plDatabaseShape::ShapeOval, box, style, nullptr);
    oval->setPathAttribute();
    return oval;
}

} // namespace pwbench
