// KVBezierPath: writing and reading the path string.
#include "geometry/KVBezierPath.h"

#include "geometry/PathString.h"

std::string KVBezierPath::stringPathDescription() const {
    std::string text;
    text.reserve(_pathElements.size() * 24);
    auto appendPoint = [&text](pf::Point p) {
        appendPathNumber(text, p.x);
        text += ' ';
        appendPathNumber(text, p.y);
        text += ' ';
    };
    for (const KVPathElement& element : _pathElements) {
        switch (element.type) {
        case KVMoveToElement:
            text += "M ";
            appendPoint(element.points[0]);
            break;
        case KVLineToElement:
            text += "L ";
            appendPoint(element.points[0]);
            break;
        case KVCurveToElement:
            text += "C ";
            appendPoint(element.points[0]);
            appendPoint(element.points[1]);
            appendPoint(element.points[2]);
            break;
        case KVClosePathElement:
            text += "Z ";
            break;
        }
    }
    return text;
}

KVBezierPath KVBezierPath::bezierPathFromStringPathDescrition(std::string_view text) {
    KVBezierPath path;
    const auto error = readPathString(text, path, [](float x, float y) { return pf::Point{x, y}; });
    if (error)
        logPathStringError(*error);
    return path;
}
