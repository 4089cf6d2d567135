// Text on a path as the text subsystem will provide it: a string whose one "glyph" is a fixed
// box beside the path, a count of the cache drops it was asked for, and visible drawing.
#pragma once

#include "model/services/KVTextOnPath.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/GraphicsContext.h"

#include <QString>

namespace pwtest {

class FakeTextOnPath : public KVTextOnPath {
public:
    explicit FakeTextOnPath(QString text, pf::Rect glyphBox = {0, -20, 30, 10})
        : text(std::move(text)), glyphBox(glyphBox) {}
    explicit FakeTextOnPath(pf::KeyedUnarchiver& coder) : text(coder.decodeStringForKey("Text")) {}
    void encodeWithCoder(pf::KeyedArchiver& coder) const override {
        coder.encodeString(text, "Text");
    }
    std::unique_ptr<KVTextOnPath> copy() const override {
        return std::make_unique<FakeTextOnPath>(text, glyphBox);
    }
    void invalidateCache() override { ++invalidations; }

    bool onPathAtPoint(pf::Point point) override { return pf::pointInRect(point, glyphBox); }
    std::vector<KVBezierPath> extractBezierPath(const KVBezierPath&) override {
        return {KVBezierPath::bezierPathWithRect(glyphBox)};
    }
    void drawRect(pf::Rect, const KVBezierPath& onPath, pf::GraphicsContext& context,
                  const std::shared_ptr<KVColorProfile>&) override {
        onPath.stroke(context);
        context.fillRect(glyphBox);
    }
    void drawOrigin(float viewScale) override {
        if (pf::GraphicsContext* context = pf::GraphicsContext::current())
            context->fillRect(
                {-2.0f / viewScale, -2.0f / viewScale, 4.0f / viewScale, 4.0f / viewScale});
    }

    QString text;
    pf::Rect glyphBox{0, -20, 30, 10}; // the laid-out text, in the element's own coordinates
    int invalidations = 0;
};

} // namespace pwtest
