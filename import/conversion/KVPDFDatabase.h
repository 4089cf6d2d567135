// KVPDFDatabase: what one scan of a PDF content stream produces: the named resources, the live
// graphics state with its save stack, and the ordered list of recorded operations.
#pragma once

#include "import/conversion/KVPDFGraphicState.h"
#include "import/pdf/PdfOperationRecord.h"
#include "import/pdf/PdfPageScan.h"
#include "import/pdf/PdfParameterDictionary.h"
#include "import/pdfresources/PdfCodeSet.h"
#include "import/pdfresources/PdfColorSpace.h"
#include "import/pdfresources/PdfGlyphWidths.h"
#include "import/pdfresources/PdfToUnicodeMap.h"
#include "import/pdfresources/PdfPaintedFont.h"
#include "platform/graphics/Image.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

// One store per page, and one for each form XObject or pattern cell, whose records are then
// copied into the page's. Every store of a page shares one PdfPageScan: its error list and its
// budget of PdfPageScan::MaxReplyBytes of records. Past the budget, or when a `gsave` would hold
// more than MaxSavedStates states, recording stops for the whole page: the records made so far
// stay, and the error list gets "The page is too complex: part of it was not imported." once.
// The same message reports clips beyond a state's bound (KVPDFGraphicState::MaxClippingPaths),
// which are ignored.
//
// Nothing here throws; a name without an entry leaves the state as it is.
class KVPDFDatabase {
public:
    // Text encodings of the current font: a platform string encoding number, or codes decoded
    // through the font's ToUnicode map.
    static constexpr int EncodingMacRoman = 30;
    static constexpr int EncodingWindowsLatin1 = 12;
    static constexpr int EncodingToUnicodeMap = -1;
    static constexpr int MaxSavedStates = 1024;

    // A page's store with a scan of its own.
    KVPDFDatabase();
    // A store that shares `pageScan` with the page's other stores (a form, a pattern cell).
    explicit KVPDFDatabase(std::shared_ptr<pw::PdfPageScan> pageScan);
    KVPDFDatabase(const KVPDFDatabase&) = delete;
    KVPDFDatabase& operator=(const KVPDFDatabase&) = delete;

    int encoding() const { return _currentFont.encoding; }
    const std::shared_ptr<pw::PdfPageScan>& pageScan() const { return _pageScan; }
    // The page's error list: every problem met while scanning goes there.
    const QStringList& errors() const { return _pageScan->errors(); }
    void addError(const QString& message) { _pageScan->addError(message); }

    // Debugging text: the image and colour-space names and the operations.
    QString description() const;

    // --- Resources, each stored once per name (a later entry replaces an earlier one). ---
    void appendImage(const pf::Image& image, const QString& name);
    // `rereadBytes`: what each later use of the name costs the page's resource budget (a
    // profile that failed to load is read again by a drawing program at every use).
    void appendColorSpace(const pw::PdfColorSpace& space, const QString& name,
                          int64_t rereadBytes = 0);
    int64_t colorSpaceRereadBytes(const QString& name) const;
    // A resource name that stands for the pattern space ([/Pattern] or [/Pattern base]): `cs`
    // with it marks the pattern state as "Pattern" does.
    void appendPatternColorSpace(const QString& name) { _patternSpaceNames.insert(name); }
    void appendExtGState(const pw::PdfParameterDictionary& parameters, const QString& name);
    // The font named `baseFontName` (a subset tag "ABCDEF+" dropped) under the resource name,
    // with its encoding name and code map (the text of its codes). A font the platform lacks is
    // listed as substituted and the standard font of its kind stored instead (by its name and
    // descriptor flags, FontLocator::standardFontStandingFor); an "Identity-H" or "Identity-V"
    // font without a map is listed as unsupported.
    void appendFont(const QString& baseFontName, const QString& name, const QString& encoding,
                    std::optional<pw::PdfToUnicodeMap> cmap, int descriptorFlags = 0);
    // A font painted as shapes under the resource name (a Type 3 font's glyph procedures, an
    // embedded font's outlines): `Tf` with it makes it paint the shown strings
    // (currentPaintedFont) in place of text.
    void appendPaintedFont(std::shared_ptr<const pw::PdfPaintedFont> font, const QString& name);
    const pw::PdfPaintedFont* currentPaintedFont() const { return _currentFont.painted.get(); }
    // The outlines of a text font under the resource name (appended before), which sets its
    // codes of `settable` alone as text: a string with any other code, and any string stroked
    // or clipping, is painted by `outlines`.
    void appendOutlinesOfText(const QString& name,
                              std::shared_ptr<const pw::PdfPaintedFont> outlines,
                              pw::PdfCodeSet settable);
    // The font that paints the string `codes` in place of text: the painted current font, or
    // the outlines of a text font that cannot set the string (appendOutlinesOfText); null for
    // text.
    const pw::PdfPaintedFont* paintedFontFor(std::string_view codes) const;
    // The advances the page gives the codes of the font under the resource name, kept until
    // the font is appended again.
    void appendFontWidths(const QString& name, pw::PdfGlyphWidths widths);
    bool isImageNamedLoaded(const QString& name) const;
    bool isColorspaceNamedLoaded(const QString& name) const;
    bool isExtGStateNamedLoaded(const QString& name) const;
    bool isFontNamedLoaded(const QString& name) const;

    // --- The live state. ---
    KVPDFGraphicState& graphicState() { return _currentGraphicState; }
    const KVPDFGraphicState& graphicState() const { return _currentGraphicState; }
    // Records "saveGraphicState" and pushes a copy of the state (with the text spacings and the
    // current font).
    void gsave();
    // Records "restoreGraphicState", then takes back the last saved state, text spacings and
    // font; with nothing saved the state stays as it is.
    void grestore();
    int savedStateCount() const { return static_cast<int>(_graphicStateArray.size()); }
    // A form painted by `Do` starts in `outer`'s state where it sets nothing itself: its
    // colours and line style, and its whole text state (render mode, spacings, horizontal
    // scaling, rise, leading and the current font, which the form may show without naming it).
    void inheritStateAtDo(const KVPDFDatabase& outer);

    // The fill colour space chosen by `cs`: "Pattern" (or a name appended as the pattern space)
    // marks the pattern state and leaves the
    // state alone; another name clears the mark and sets the stored space, if any.
    void setColorspace(const QString& name);
    bool isPatternColorspace() const { return _patternColorspace; }
    // `g`, `rg` and `k` choose a device space: the pattern mark ends.
    void endPatternColorspace() { _patternColorspace = false; }
    void setPatternColorspaceName(const QString& name) { _patternColorspaceName = name; }
    const QString& patternColorspaceName() const { return _patternColorspaceName; }
    void setStrokeColorSpace(const QString& name);
    // The state's image becomes the stored image of that name (the null image when none).
    void setImage(const QString& name);
    // The font stored under the resource name becomes current (encoding, map, name, size);
    // nothing for an unknown name. The character spacing stays: PDF keeps it across fonts.
    void setFont(const QString& name, float size);
    // Merges the stored parameter set of that name into the live one: each key it holds
    // replaces only its own entry; its "LW", "LC", "LJ" and "ML" set the line style.
    void setExtGSpace(const QString& name);
    void setCharSpacing(float spacing) { _textSpacing.character = spacing; }
    float charSpacing() const { return _textSpacing.character; }
    // `Tw`: text-space units added after each one-byte code 32 (a word space).
    void setWordSpacing(float spacing) { _textSpacing.word = spacing; }
    float wordSpacing() const { return _textSpacing.word; }
    // `Tz`: the factor text is stretched by along its line (PDF gives it in percent).
    void setHorizontalScaling(float factor) { _textSpacing.horizontal = factor; }
    float horizontalScaling() const { return _textSpacing.horizontal; }
    // `Ts`: text-space units the baseline is raised by (a superscript's), not stretched.
    void setTextRise(float rise) { _textSpacing.rise = rise; }
    float textRise() const { return _textSpacing.rise; }
    // The current font's code map (its ToUnicode map, with a one-byte font's encoding); null for
    // none.
    const pw::PdfToUnicodeMap* currentCmap() const { return _currentFont.cmap.get(); }
    // The current one-byte font's advances; null for none.
    const pw::PdfGlyphWidths* currentWidths() const { return _currentFont.widths.get(); }

    // --- Recording. ---
    // A "fill" of the current path with the parameter set applied, unless the path is the
    // page's rectangle (the usual background); the path is cleared in both cases.
    void appendFill();
    // `sh`: a "fill" of the last clip (the page without one), which leaves the record's clips,
    // painted with the gradient, given in user space.
    void appendGradientFill(const pw::PdfGradient& gradient);
    // What an `sh` without a clip paints, in the store's page space: a form's box; the page
    // when none is set.
    void setShadingArea(pf::PlatformPath area) { _shadingArea = std::move(area); }
    // A "stroke" with the parameter set applied; with a stroke gradient, a "fill" of the
    // stroke's outline painted with it. The path is cleared.
    void appendStroke();
    // An "image" of the state's image with the parameter set applied; the image is cleared.
    void appendImage();
    // A "text" record of the state's attributed string, which gets the font (at the font
    // scale), the character spacing as kerning and the word spacing on its spaces. The record's
    // text matrix maps the string's layout (y-up points of that font, origin at the line's
    // bottom left) onto user space, stretched by the horizontal scaling, the CTM following. The
    // live text matrix then moves past the string; the path is cleared.
    // `codesAdvance`: the string's advance the page's font gives it, in units of the font
    // size, which the string is spaced to fill (its font may be a wider or narrower stand-in).
    // `wordSpaces`: how many of its codes take the word spacing. `pairKerns`: space after
    // single characters of the string, in units of the font size, beyond that advance.
    void appendText(std::optional<double> codesAdvance = std::nullopt, int wordSpaces = 0,
                    std::vector<pw::PdfAttributedString::PairKern> pairKerns = {});
    // The current path becomes a clip, the path is cleared, and a "clipping" record (the
    // parameter set not applied) is made.
    void appendClipping();
    // Glyph outlines (in user space) shown in a render mode that clips: at the end of the text
    // object they become one clip (appendTextClipping), which a text object without them
    // leaves alone.
    // Past MaxTextClipElements path elements more glyphs are left out of it, and the page is
    // reported too complex.
    static constexpr int MaxTextClipElements = 200'000;
    void addToTextClip(const pf::PlatformPath& glyphs);
    void appendTextClipping();
    // Text kept as text cannot clip: the message says that what it clips comes in whole.
    void reportTextThatCannotClip();
    // A record of a form's store, merged into the page: its matrix maps first, then the live
    // CTM; its clips, mapped by the live CTM, follow the live ones; its parameters fall back on
    // the live ones, whose alphas apply where it set none. A transparency group is composited
    // as a whole: the live alphas then apply to everything in it, on top of its own. It was
    // counted against the page's budget when it was made, so it is kept even after recording
    // stopped.
    void appendOperationFromXForm(pw::PdfOperationRecord record, bool transparencyGroup = false);

    // A record of a tiling pattern's cell, merged as a form's is, but mapped by `cellToStore`
    // (the cell's place in the pattern, the pattern matrix and the default matrix) in place of
    // the live CTM. Each copy is a new record of the page's budget.
    void appendOperationFromPattern(pw::PdfOperationRecord record,
                                    const pf::AffineTransform& cellToStore);

    // The CTM this store's content started in: the space a pattern's matrix maps into.
    const pf::AffineTransform& defaultMatrix() const { return _defaultMatrix; }
    void setDefaultMatrix(const pf::AffineTransform& matrix) { _defaultMatrix = matrix; }

    // A record made by another scan of this page (the reply of the import process), kept as it
    // is, within the page's budget.
    void appendRecordedOperation(pw::PdfOperationRecord record);
    // A record counted against the budgets already: one of a reply taken whole.
    void appendCountedOperation(pw::PdfOperationRecord record) { keep(std::move(record)); }

    // Each record made from now on goes to `sink`, in place of operations(): the page's store
    // in the import program codes its records as they are made, so that a large page's
    // records are never all held.
    using RecordSink = std::function<void(const pw::PdfOperationRecord&)>;
    void setRecordSink(RecordSink sink) { _recordSink = std::move(sink); }
    // Whether a record made fills with a gradient that comes in as a picture (a PdfGradient
    // that is not twoColourGradient()).
    bool fillsWithGradientPictures() const { return _fillsWithGradientPictures; }

    const std::vector<pw::PdfOperationRecord>& operations() const { return _operations; }
    // The records, moved out: the store is left without any.
    std::vector<pw::PdfOperationRecord> takeOperations() { return std::exchange(_operations, {}); }

    // The page's XMP metadata packet; none until the parser sets one.
    const std::optional<QByteArray>& metadata() const { return _metadata; }
    void setMetadata(const QByteArray& metadata) { _metadata = metadata; }

private:
    // Whether another record may be made (false once recording stopped or the budget is spent).
    bool takeOperation(const KVPDFGraphicState& snapshot) {
        return _pageScan->takeOperation(snapshot);
    }
    void record(pw::PdfOperationKind kind, KVPDFGraphicState snapshot);
    // Every record made ends here.
    void keep(pw::PdfOperationRecord record);
    void pushResolvingSoftMask(pw::PdfOperationRecord record,
                               const std::shared_ptr<const pw::PdfSoftMask>& mask);
    void recordWithParameters(pw::PdfOperationKind kind);
    void appendGradientStroke(const pw::PdfGradient& gradient);
    void reportIgnoredClip(KVPDFGraphicState::ClippingOutcome outcome);
    void appendMergedOperation(pw::PdfOperationRecord record, const pf::AffineTransform& outer,
                               bool transparencyGroup);

    std::map<QString, pw::PdfParameterDictionary> _extGStateDictionary;
    std::map<QString, QString> _fontDictionary;
    std::map<QString, QString> _encodingDictionary;
    // Each image deflated once as it is loaded (kept as pixels when it cannot be): the records
    // drawing it share it, and the reply carries it as it is, so that a page's pictures are
    // not all held as pixels until the reply is made.
    struct LoadedImage {
        pf::Image pixels;
        std::shared_ptr<const pf::DeflatedImage> deflated;
    };
    std::map<QString, LoadedImage> _imageDictionary;
    std::map<QString, pw::PdfColorSpace> _colorSpaceDictionary;
    std::set<QString> _patternSpaceNames;
    std::map<QString, int64_t> _colorSpaceRereadBytes; // only names whose use costs bytes
    std::map<QString, std::shared_ptr<const pw::PdfToUnicodeMap>> _cmapsDictionary;
    std::map<QString, std::shared_ptr<const pw::PdfGlyphWidths>> _widthsDictionary;
    std::map<QString, std::shared_ptr<const pw::PdfPaintedFont>> _paintedFonts;
    struct TextOutlines {
        std::shared_ptr<const pw::PdfPaintedFont> outlines;
        pw::PdfCodeSet settable;
    };
    std::map<QString, std::shared_ptr<const TextOutlines>> _textOutlines;
    KVPDFGraphicState _currentGraphicState;
    std::vector<KVPDFGraphicState> _graphicStateArray; // at most MaxSavedStates
    struct TextSpacing {
        float character = 0.0f;
        float word = 0.0f;
        float horizontal = 1.0f;
        float rise = 0.0f;
    };
    std::vector<TextSpacing> _savedTextSpacing; // beside _graphicStateArray
    std::optional<pf::PlatformPath> _shadingArea;
    pf::PlatformPath _textClip; // of the text object, in user space
    std::vector<std::pair<bool, QString>> _savedPatternColorspace; // beside _graphicStateArray
    std::vector<pw::PdfOperationRecord> _operations;
    RecordSink _recordSink; // none: records are kept in _operations
    bool _fillsWithGradientPictures = false;
    std::optional<QByteArray> _metadata;
    TextSpacing _textSpacing; // the text state PDF saves with the graphics state
    // What `Tf` made current, which PDF saves with the graphics state too.
    struct CurrentFont {
        int encoding = EncodingMacRoman;
        std::shared_ptr<const pw::PdfToUnicodeMap> cmap;   // shared with _cmapsDictionary
        std::shared_ptr<const pw::PdfGlyphWidths> widths;  // shared with _widthsDictionary
        std::shared_ptr<const pw::PdfPaintedFont> painted; // shared with _paintedFonts
        std::shared_ptr<const TextOutlines> textOutlines;  // shared with _textOutlines
    };
    CurrentFont _currentFont;
    std::vector<CurrentFont> _savedFonts;       // beside _graphicStateArray
    std::shared_ptr<pw::PdfPageScan> _pageScan; // never null
    pf::AffineTransform _defaultMatrix;
    bool _patternColorspace = false;
    QString _patternColorspaceName;
};
