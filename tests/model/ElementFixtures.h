// Small helpers shared by the element tests: registration, element kinds, document outlines and
// a y-down canvas to draw them on.
#pragma once

#include "tests/support/DocumentCanvas.h"

#include "tests/model/FakeTextOnPath.h"

#include "model/elements/plDatabaseShape.h"

#include "geometry/KVBezierPath.h"

#include "platform/archives/CodingRegistry.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "tests/support/ResultValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace pwtest {

inline void registerElementClasses() {
    pf::CodingRegistry::registerClass<FakeTextOnPath>(KVTextOnPath::ClassName);
}

// The element read back from its own archive (or nullptr, with the reason in *error).
template <class T = plDatabaseElement>
std::shared_ptr<T> readBack(const QByteArray& data, QString* error = nullptr) {
    return pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<T>(data), error);
}

// Every point of the shape's outline mapped into the document, in element order.
inline std::vector<pf::PointD> documentOutline(const plDatabaseShape& shape) {
    std::vector<pf::PointD> points;
    const pf::AffineTransform t = shape.transformation();
    for (const KVPathElement& element : shape.bezierPath().elements()) {
        const int used = element.type == KVCurveToElement     ? 3
                         : element.type == KVClosePathElement ? 0
                                                              : 1;
        for (int i = 0; i < used; ++i)
            points.push_back(t.transformPoint(pf::PointD(element.points[size_t(i)])));
    }
    return points;
}

inline void expectSameOutline(const std::vector<pf::PointD>& actual,
                              const std::vector<pf::PointD>& expected, double tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

// True when every used coordinate of the path is finite.
inline bool isFinitePath(const KVBezierPath& path) {
    for (const KVPathElement& element : path.elements())
        for (const pf::Point& p : element.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
    return true;
}


} // namespace pwtest
