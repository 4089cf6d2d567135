// Layout of an attributed text into a container, and glyph drawing as filled outlines.
#include "text/LayoutManager.h"

#include "text/ContainerTextLayout.h"
#include "text/GlyphOutlineCache.h"
#include "text/TextContainer.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformPath.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// The underline's centre below the baseline and its thickness, in the run's units: the font's
// own design ("post" table), or Qt's values, made for pixel grids, for a font without one.
struct Underline {
    double offset = 0.0;
    double thickness = 0.0;
};

Underline underlineOf(const QRawFont& font) {
    const QByteArray post = font.fontTable("post");
    const int unitsPerEm = int(font.unitsPerEm());
    if (post.size() < 12 || unitsPerEm <= 0)
        return {font.underlinePosition(), font.lineThickness()};
    auto fword = [&](int at) {
        return qint16(quint16(quint8(post[at])) << 8 | quint8(post[at + 1]));
    };
    const double scale = font.pixelSize() / unitsPerEm;
    // The table gives the line's top, above the baseline when positive (y up).
    const double thickness = fword(10) * scale;
    return {-fword(8) * scale + thickness / 2.0, thickness};
}

// The filled underline of a run: from the first glyph's origin to the last one's advance.
pf::Rect underlineRect(const LayoutManager::GlyphRun& run) {
    const QPointF first = run.positions.front();
    const QPointF last = run.positions.back();
    const QList<QPointF> advances = run.font.advancesForGlyphIndexes({run.glyphIndexes.back()});
    const Underline line = underlineOf(run.font);
    const double thickness = std::max(line.thickness, 0.05);
    const double right = last.x() + (advances.isEmpty() ? 0.0 : advances.front().x());
    return pf::Rect(float(first.x()), float(first.y() + line.offset - thickness / 2.0),
                    float(right - first.x()), float(thickness));
}

} // namespace

QFont LayoutManager::documentDefaultFont() {
    QFont font = QGuiApplication::font();
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

LayoutManager::LayoutManager() : _document(std::make_unique<QTextDocument>()) {
    _document->setUndoRedoEnabled(false);
    _layout = new ContainerTextLayout(_document.get());
    _document->setDocumentLayout(_layout);
}

LayoutManager::~LayoutManager() {
    if (_container)
        _container->setLayoutManager(nullptr);
    // Once the application is gone, so are Qt's font caches that the document's layouts hold
    // engines of: a manager that lives on into the end of the process lets the document go
    // without destroying it.
    if (!QCoreApplication::instance())
        (void)_document.release();
}

void LayoutManager::setTextStorage(const pf::AttributedString& text) {
    if (_hasText && text == _text)
        return;
    _text = text;
    _hasText = true;
    _documentFontScale = 0.0;
}

void LayoutManager::removeTextStorage() {
    if (!_hasText)
        return;
    _text = pf::AttributedString();
    _hasText = false;
    _documentFontScale = 0.0;
}

void LayoutManager::addTextContainer(TextContainer* container) {
    if (_container)
        _container->setLayoutManager(nullptr);
    _container = container;
    if (_container)
        _container->setLayoutManager(this);
    _layout->setTextContainer(_container);
}

void LayoutManager::textContainerChangedGeometry(TextContainer&) {
    _layout->invalidate();
}

QTextDocument& LayoutManager::document() {
    rebuildDocumentIfStale();
    return *_document;
}

const ContainerTextLayout& LayoutManager::containerLayout() {
    rebuildDocumentIfStale();
    return *_layout;
}

void LayoutManager::rebuildDocumentIfStale() {
    const double scale = ContainerTextLayout::layoutFontScale();
    if (scale == _documentFontScale)
        return;
    bool whole = true;
    double largest = 0.0;
    for (const pf::AttributedString::Run& run : _text.runs()) {
        whole = whole && run.attributes.fontSize == std::round(run.attributes.fontSize);
        largest = std::max(largest, double(run.attributes.fontSize));
    }
    const double units = ContainerTextLayout::unitsPerPointFor(whole, largest);
    _layout->setUnitsPerPoint(units);
    _text.toTextDocument(*_document, scale, units);
    // The document's first block outlives its clearing, and Qt's layout of it keeps the font
    // of its first run: a text of the same length at another size would be laid out with it.
    _document->markContentsDirty(0, _document->characterCount());
    _document->setDefaultFont(documentDefaultFont());
    _documentFontScale = scale;
    _layout->invalidate();
}

TextRange LayoutManager::glyphRangeForTextContainer(TextContainer& container) {
    if (&container != _container)
        return {};
    rebuildDocumentIfStale();
    return {0, _layout->laidOutLength()};
}

std::vector<pf::Rect> LayoutManager::lineFragmentRects() {
    rebuildDocumentIfStale();
    std::vector<pf::Rect> rects;
    for (const ContainerTextLayout::Line& line : _layout->lines())
        rects.push_back(line.fragment);
    return rects;
}

void LayoutManager::drawGlyphsForGlyphRange(TextRange range, pf::Point origin,
                                            pf::GraphicsContext* context) {
    rebuildDocumentIfStale();
    for (const ContainerTextLayout::Line& line : _layout->lines())
        drawLine(line.block, line.lineNumber, range, origin, context);
}

// Each run of the text that meets the line is drawn as Qt's glyph runs for its characters, so
// that every glyph gets the exact colour and baseline offset of its run.
void LayoutManager::drawLine(const QTextBlock& block, int lineNumber, TextRange range,
                             pf::Point origin, pf::GraphicsContext* context) {
    const QTextLine line = block.layout()->lineAt(lineNumber);
    const int lineStart = block.position() + line.textStart();
    const int from = std::max(lineStart, range.location);
    const int to = std::min(lineStart + line.textLength(), range.location + range.length);
    int runStart = 0;
    for (const pf::AttributedString::Run& run : _text.runs()) {
        const int start = std::max(from, runStart);
        const int end = std::min(to, runStart + run.length);
        runStart += run.length;
        if (start >= end)
            continue;
        const QPointF offset(origin.x, origin.y - run.attributes.baselineOffset);
        const QList<QGlyphRun> runs = line.glyphRuns(start - block.position(), end - start);
        // Which glyphs show which characters is known only for a range Qt draws in one run.
        const QString text =
            runs.size() == 1 ? block.text().mid(start - block.position(), end - start) : QString();
        for (const QGlyphRun& glyphs : runs) {
            GlyphRun placed{_layout->fontInPoints(glyphs.rawFont()),
                            glyphs.glyphIndexes(),
                            glyphs.positions(),
                            run.attributes.color,
                            run.attributes.underline,
                            text,
                            glyphs.isRightToLeft()};
            if (placed.glyphIndexes.isEmpty())
                continue;
            for (QPointF& position : placed.positions)
                position = _layout->toPoints(position) + offset;
            showPackedGlyphs(placed, context);
        }
    }
}

void LayoutManager::showPackedGlyphs(const GlyphRun& run, pf::GraphicsContext* context) {
    if (!context)
        return;
    context->setFillColor(run.color);
    const bool shown = context->showGlyphs(
        run.font, std::span(run.glyphIndexes.constData(), size_t(run.glyphIndexes.size())),
        std::span(run.positions.constData(), size_t(run.positions.size())), run.text,
        run.rightToLeft);
    if (run.underline)
        context->fillRect(underlineRect(run));
    if (shown)
        return;
    GlyphOutlineCache& outlines = GlyphOutlineCache::forThisThread();
    for (qsizetype i = 0; i < run.glyphIndexes.size(); ++i) {
        const pf::PlatformPath& outline = outlines.outline(run.font, run.glyphIndexes[i]);
        if (outline.isEmpty())
            continue;
        const QPointF at = run.positions[i];
        context->fill(outline.transformed(pf::AffineTransform::translation(at.x(), at.y())));
    }
}

} // namespace pw
