// LayoutManager: lays an attributed text out into its text container and draws the glyphs.
#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/services/AttributedString.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>

#include <memory>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace pf {
class GraphicsContext;
}

namespace pw {

class ContainerTextLayout;
class TextContainer;

// The characters [location, location + length) of the laid-out text.
struct TextRange {
    int location = 0;
    int length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Holds a copy of the text it lays out (its text storage) and one container. The layout is
// made on demand by ContainerTextLayout and kept until the text, the container's geometry or
// Qt's font resolution changes. Glyphs are drawn as filled outlines, each glyph one fill in its
// run's colour, through the showPackedGlyphs primitive that a subclass may replace.
class LayoutManager {
public:
    // One run of glyphs of one font and colour as the layout placed them.
    struct GlyphRun {
        QRawFont font; // at the run's size in points
        QList<quint32> glyphIndexes;
        QList<QPointF> positions; // baseline origins, container coordinates plus the origin
        pf::Color color;
        bool underline = false;
        QString text;             // the characters the glyphs show; empty when not known
        bool rightToLeft = false; // the glyphs run against the characters' order
    };

    LayoutManager();
    virtual ~LayoutManager();
    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

    // Attaches a copy of `text`; an equal text keeps the layout made for it.
    void setTextStorage(const pf::AttributedString& text);
    // Detaches the text: nothing is laid out until the next one.
    void removeTextStorage();
    const pf::AttributedString& textStorage() const& { return _text; }
    const pf::AttributedString& textStorage() && = delete;

    // Makes `container` the only container (nullptr: none); the container tells this manager
    // when its geometry changes. The container must outlive its use here.
    void addTextContainer(TextContainer* container);
    TextContainer* textContainer() const { return _container; }
    // Called by the container: the layout is redone on next use.
    void textContainerChangedGeometry(TextContainer& container);

    // Lays out when needed and answers the characters whose glyphs found room: [0, n).
    TextRange glyphRangeForTextContainer(TextContainer& container);
    // The placed line fragments in text order (container coordinates); lays out when needed.
    std::vector<pf::Rect> lineFragmentRects();
    // The document the text is laid out from (its layout is a ContainerTextLayout).
    QTextDocument& document();
    // The layout of the attached text (made when first asked).
    const ContainerTextLayout& containerLayout();
    // The font of runs without a family: the application's, unhinted, so that outlines and
    // advances are the font's design at every size. An editor's document takes it too.
    static QFont documentDefaultFont();

    // Draws the glyphs of the characters in `range` with the container's origin at `origin` of
    // `context` (y down); with no context the runs still go to showPackedGlyphs.
    void drawGlyphsForGlyphRange(TextRange range, pf::Point origin, pf::GraphicsContext* context);

protected:
    // Draws one run: each glyph's outline filled in the run's colour, and the underline.
    // Nothing is drawn without a context.
    virtual void showPackedGlyphs(const GlyphRun& run, pf::GraphicsContext* context);

private:
    void rebuildDocumentIfStale();
    void drawLine(const QTextBlock& block, int lineNumber, TextRange range, pf::Point origin,
                  pf::GraphicsContext* context);

    pf::AttributedString _text;
    bool _hasText = false;
    TextContainer* _container = nullptr; // not owned
    std::unique_ptr<QTextDocument> _document;
    ContainerTextLayout* _layout = nullptr; // owned by _document
    double _documentFontScale = 0.0;        // the scale _document was filled with; 0: stale
};

} // namespace pw
