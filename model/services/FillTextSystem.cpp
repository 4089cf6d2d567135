// The model's stand-in for the fill text system.
#include "model/services/FillTextSystem.h"

#include "model/services/TextServices.h"

#include "platform/graphics/GraphicsContext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>

namespace pw {

namespace {

// Font metrics are taken at this many units per em and scaled to the run's size, as the
// stand-in text drawing does, so they do not depend on the screen.
constexpr int MetricsEm = 100;

// The size the plain string's lines take when drawn by TextServices' stand-in.
pf::Size standInExtent(const pf::AttributedString& text) {
    const pf::TextAttributes& attributes = text.attributesAtIndex(0);
    QFont font =
        attributes.fontFamily.isEmpty() ? QGuiApplication::font() : QFont(attributes.fontFamily);
    font.setPixelSize(MetricsEm);
    const QFontMetricsF metrics(font);
    const QStringList lines = text.string().split(QLatin1Char('\n'));
    qreal width = 0.0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const qreal height =
        metrics.ascent() + metrics.descent() + metrics.lineSpacing() * qreal(lines.size() - 1);
    const qreal scale = attributes.fontSize / MetricsEm;
    return pf::Size(float(width * scale), float(height * scale));
}

class StandInFillTextSystem final : public FillTextSystem {
public:
    void setContainerSize(pf::Size size) override { _size = size; }
    void setBezierPath(const pf::PlatformPath& path) override {
        _overlap = false;
        _path = path;
    }
    void drawText(pf::GraphicsContext& context, const pf::AttributedString& text) override {
        if (text.isEmpty())
            return;
        const pf::Size extent = standInExtent(text);
        _overlap = extent.width > _size.width || extent.height > _size.height;
        context.saveGState();
        if (!_path.isEmpty())
            context.addClip(_path);
        TextServices::drawAttributedText(context, text, pf::Rect(pf::ZeroPoint, _size));
        context.restoreGState();
    }
    bool overlap() const override { return _overlap; }

private:
    pf::Size _size;
    pf::PlatformPath _path;
    bool _overlap = false;
};

} // namespace

std::unique_ptr<FillTextSystem> FillTextSystem::standIn() {
    return std::make_unique<StandInFillTextSystem>();
}

namespace {

std::unique_ptr<FillTextSystem>& installedTextSystem() {
    static std::unique_ptr<FillTextSystem> system;
    return system;
}

} // namespace

FillTextSystem& sharedTextSystem() {
    std::unique_ptr<FillTextSystem>& system = installedTextSystem();
    if (!system)
        system = FillTextSystem::standIn();
    return *system;
}

void setSharedTextSystem(std::unique_ptr<FillTextSystem> textSystem) {
    installedTextSystem() = std::move(textSystem);
}

} // namespace pw
