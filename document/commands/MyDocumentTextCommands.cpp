// The document's text commands: text on a path added, removed and adjusted; alignment, colour
// and font of the text selected elements hold.
#include "document/MyDocument.h"
#include "document/commands/TextOnPathCommands.h"
#include "document/text/FontPanelChoice.h"
#include "document/text/FontPanelSizeTyping.h"
#include "document/text/TextOnPathDocumentLink.h"

#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/database/plDatabaseManager.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/FontAndColorPanels.h"
#include "platform/services/Localization.h"

#include "text/AttributedStringEditing.h"
#include "text/TextOnPath.h"
#include "text/TextOnPathEditor.h"
#include "text/plTextView.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace {

// The range runs from 0 over the full length, so each run is passed to `change`; the result is a
// new text and the input stays as it was.
pf::AttributedString changingWholeText(const pf::AttributedString& text,
                                       const std::function<void(pf::TextAttributes&)>& change) {
    return pw::changingAttributes(text, {0, text.length()}, change);
}

// Applies `change` to the whole fill text of `style`, else to its text on path; false when the
// style holds neither.
bool changeHeldText(plAttribute& style, const std::function<void(pf::TextAttributes&)>& change) {
    // Fill text comes first, so a style holding both kinds has just its fill text changed.
    // heldText must test in the same order, or changeFont would examine one text and change the
    // other.
    if (pw::styleHasFillText(style)) {
        pw::setStyleFillText(style, changingWholeText(pw::styleFillText(style), change));
        return true;
    }
    auto* textOnPath = dynamic_cast<pw::TextOnPath*>(pw::styleTextOnPath(style).get());
    if (!textOnPath)
        return false;
    // The edit is made on a copy that then replaces the old object in the style, so whoever still
    // refers to the old one sees no change.
    std::unique_ptr<pw::TextOnPath> changed = textOnPath->copyTextOnPath();
    changed->setTextStorage(changingWholeText(changed->textStorage(), change));
    pw::setStyleTextOnPath(style, std::move(changed));
    return true;
}

// The pointer leads into the style's own text and holds just until that text is replaced, so it
// must not be used after changeHeldText.
const pf::AttributedString* heldText(const plAttribute& style) {
    if (pw::styleHasFillText(style))
        return &pw::styleFillText(style);
    if (auto* textOnPath = dynamic_cast<const pw::TextOnPath*>(pw::styleTextOnPath(style).get()))
        return &textOnPath->textStorage();
    return nullptr;
}

} // namespace

void MyDocument::registerTextCommands() {
    const auto on = [this](void (MyDocument::*command)()) {
        return [this, command](const pf::UserInterfaceItem&) { (this->*command)(); };
    };
    setActionHandler("addTextOnPath:", on(&MyDocument::addTextOnPath));
    setActionHandler("removeTextOnPath:", on(&MyDocument::removeTextOnPath));
    // The position in this array is the number changeAlignment casts to pf::TextAlignment, so the
    // order must follow that enumeration: "alignCenter:" sends 2.
    const char* alignments[] = {"alignLeft:", "alignRight:", "alignCenter:", "alignJustified:"};
    for (int alignment = 0; alignment < 4; ++alignment)
        setActionHandler(alignments[alignment], [this, alignment](const pf::UserInterfaceItem&) {
            changeAlignment(alignment);
        });
    // The text-on-path panel's controls: the value is the sender's represented object.
    setActionHandler("moveTextPosition:", [this](const pf::UserInterfaceItem& sender) {
        moveTextPosition(sender.representedObject().toFloat());
    });
    setActionHandler("reverseTextOnPath:", [this](const pf::UserInterfaceItem& sender) {
        // Just the value 1 reverses the text; any other number puts it in its normal direction.
        reverseTextOnPath(sender.representedObject().toInt() == 1);
    });
    setActionHandler("changeBaselineTextOnPath:", [this](const pf::UserInterfaceItem& sender) {
        // The float that changeBaselineTextOnPath returns is for direct callers and is dropped
        // here, as is the kerning one below.
        changeBaselineTextOnPath(sender.representedObject().toFloat());
    });
    setActionHandler("changeKernigTextOnPath:", [this](const pf::UserInterfaceItem& sender) {
        changeKernigTextOnPath(sender.representedObject().toFloat());
    });
}

// Null both when the document has no link and when the link has no editor open; callers treat the
// two alike and go on to the text view or the selection.
pw::TextOnPathEditor* MyDocument::textOnPathEditor() const {
    return _textOnPathLink ? _textOnPathLink->editor() : nullptr;
}

// --- Text on a path ---

void MyDocument::addTextOnPath() {
    pw::TextOnPathCommands(*this).addTextOnPath();
}
void MyDocument::removeTextOnPath() {
    pw::TextOnPathCommands(*this).removeTextOnPath();
}
void MyDocument::moveTextPosition(float position) {
    pw::TextOnPathCommands(*this).moveTextPosition(position);
}
void MyDocument::reverseTextOnPath(bool reverse) {
    pw::TextOnPathCommands(*this).reverseTextOnPath(reverse);
}
float MyDocument::changeBaselineTextOnPath(float offset) {
    return pw::TextOnPathCommands(*this).changeBaselineTextOnPath(offset);
}
float MyDocument::changeKernigTextOnPath(float kerning) {
    return pw::TextOnPathCommands(*this).changeKernigTextOnPath(kerning);
}
void MyDocument::setTextOnPathForElement(const pf::AttributedString& text, int index) {
    pw::TextOnPathCommands(*this).setTextOnPathForElement(text, index);
}

// --- Alignment, colour and font ---

// A new paragraph style holding only the alignment replaces the earlier one.
void MyDocument::changeAlignment(int alignment) {
    // Checked before the cast to the enumeration: -1 or 4 ends here, before any style is touched
    // or an undo name is set.
    if (alignment < 0 || alignment > 3)
        return;
    const auto align = [alignment](pf::TextAttributes& a) {
        a.alignment = pf::TextAlignment(alignment);
        a.lineSpacing = 0.0;
    };
    changeSelectedStyles(pf::localizedString("Change Alignment"),
                         [&align](plAttribute& style) { return changeHeldText(style, align); });
}

void MyDocument::setCurrentTextColor(const QColor& color) {
    // Stored before a target is looked for, so the colour is remembered even if nothing selected
    // holds text.
    _currentTextColor = color;
    // A QColor may be held in another model, such as HSV or CMYK; it is converted once, before its
    // components are read.
    const QColor rgb = color.toRgb();
    const pf::Color colour(float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()),
                           float(rgb.alphaF()));
    // One target gets the colour: the open text-on-path editor, else the open text view, else the
    // texts of the selected elements. The early returns keep an edit in progress from also
    // changing the selection. changeFont follows the same order.
    if (pw::TextOnPathEditor* editor = textOnPathEditor()) {
        editor->changeColor(colour);
        return;
    }
    if (_textView) {
        _textView->setSelectionColor(color);
        return;
    }
    changeSelectedStyles(pf::localizedString("Change Text Color"), [&colour](plAttribute& style) {
        return changeHeldText(style, [&colour](pf::TextAttributes& a) { a.color = colour; });
    });
}

void MyDocument::changeFont(
    const std::function<pf::TextAttributes(pf::TextAttributes)>& convertFont) {
    if (pw::TextOnPathEditor* editor = textOnPathEditor()) {
        editor->changeFont(convertFont);
        return;
    }
    // The open editor holds the text being typed: the font goes there, as the colour does, and
    // reaches the drawing with the editor's commit.
    if (_textView) {
        _textView->setSelectionFont(convertFont);
        return;
    }
    // Each run's font is converted on its own, so that a new family leaves every run its own
    // face and size.
    changeSelectedStyles(pf::localizedString("Change Font"), [&convertFont](plAttribute& style) {
        // Empty text must be turned away here, because changeHeldText returns true for any text it
        // finds, even one without characters, and would report a change where there is none.
        const pf::AttributedString* text = heldText(style);
        if (!text || text->isEmpty())
            return false;
        return changeHeldText(style, [&convertFont](pf::TextAttributes& a) {
            const pf::TextAttributes font = convertFont(a);
            // Just family, face and size are taken over, so colour, alignment and the other
            // attributes of the run survive whatever convertFont returns for them.
            a.fontFamily = font.fontFamily;
            a.fontFace = font.fontFace;
            a.fontSize = font.fontSize;
        });
    });
}

// --- The shared font and colour panels ---

namespace {

// The document the shared font panel's choices go to, and the font the panel shows: a choice
// changes only what differs from it.
struct FontPanelLink {
    // A QPointer turns null when its document is destroyed, so the link, which lives longer, never
    // holds a dangling address.
    QPointer<MyDocument> document;
    QFont shown;
};

// One link for the whole program, since the font panel is shared by the documents too.
FontPanelLink& fontPanelLink() {
    static FontPanelLink link;
    return link;
}

} // namespace

void MyDocument::followFontPanel(QFontDialog& panel) {
    // Cuts off every receiver of the signal, so the document followed before stops getting
    // choices. It also makes a repeated call harmless: without it, one choice would be applied
    // twice.
    QObject::disconnect(&panel, &QFontDialog::currentFontChanged, nullptr, nullptr);
    fontPanelLink().document = this;
    pw::FontPanelSizeTyping* sizeTyping = pw::FontPanelSizeTyping::of(panel);
    auto apply = [this](const QFont& font) {
        // Stores the new font and hands back the one shown before, so the conversion compares old
        // with new: going from 12 to 18 points in the same family leaves just the size to change.
        // The swap must happen for each choice, or the next would be compared with an outdated
        // font.
        const QFont shown = std::exchange(fontPanelLink().shown, font);
        changeFont(pw::fontPanelConversion(shown, font));
    };
    connect(&panel, &QFontDialog::currentFontChanged, this,
            [apply, sizeTyping = QPointer(sizeTyping)](const QFont& font) {
                // While a size is being typed, the panel's intermediate fonts are passed over; the
                // connection to `committed` applies the final one. Without a typing helper, each
                // change applies at once.
                if (!sizeTyping || !sizeTyping->isTyping())
                    apply(font);
            });
    if (sizeTyping) {
        QObject::disconnect(sizeTyping, &pw::FontPanelSizeTyping::committed, nullptr, nullptr);
        connect(sizeTyping, &pw::FontPanelSizeTyping::committed, this,
                [apply, panel = QPointer(&panel)] {
                    // The signal brings no font, so it is read from the panel, provided the panel
                    // still exists.
                    if (panel)
                        apply(panel->currentFont());
                });
    }
    // Comes last so that the panel starts from the selection's font and `shown` holds a matching
    // base before the first choice arrives.
    showSelectionFont(panel);
}

void MyDocument::showSelectionFontInFontPanel() {
    QFontDialog* panel = pf::sharedFontPanel();
    // The panel is left alone when it doesn't exist, is hidden, or currently follows another
    // document, whose font it must go on showing.
    if (!panel || !panel->isVisible() || fontPanelLink().document != this)
        return;
    // A size being typed stays as the user types it.
    const pw::FontPanelSizeTyping* sizeTyping = pw::FontPanelSizeTyping::of(*panel);
    if (!sizeTyping || !sizeTyping->isTyping())
        showSelectionFont(*panel);
}

void MyDocument::showSelectionFont(QFontDialog& panel) {
    if (const std::optional<pf::TextAttributes> font = selectionFont()) {
        // setCurrentFont would otherwise emit currentFontChanged, and merely showing the
        // selection's font would apply it to the selection as if the user had chosen it.
        const QSignalBlocker quiet(panel);
        panel.setCurrentFont(pw::panelFont(*font));
    }
    // Read back from the panel and done even when the selection has no font, so the next choice is
    // compared with what the panel really shows.
    fontPanelLink().shown = panel.currentFont();
}

std::optional<pf::TextAttributes> MyDocument::selectionFont() const {
    // An open text view decides alone: if it is empty there is no font, and the selected elements
    // aren't consulted.
    if (_textView) {
        const pf::AttributedString text = _textView->attributedString();
        if (text.isEmpty())
            return std::nullopt;
        // With the caret at the end there is no character after it, so the last one is used: in a
        // text of 5 characters, position 5 becomes 4. The empty text was ruled out above, so the
        // index can't fall to -1.
        const int at = std::min(_textView->textCursor().selectionStart(), text.length() - 1);
        return text.attributesAtIndex(at);
    }
    // The first live element with text that isn't empty decides, by its first character; later
    // elements and other runs have no say.
    for (int index : _database->selectedElements()) {
        if (!isLiveElement(index))
            continue;
        const plAttribute* style = _database->getElement(index)->attribute().get();
        const pf::AttributedString* text = style ? heldText(*style) : nullptr;
        if (text && !text->isEmpty())
            return text->attributesAtIndex(0);
    }
    return std::nullopt;
}

void MyDocument::followColorPanel(QColorDialog& panel) {
    // Takes the colour panel over from whichever receiver had it, and keeps a repeated call from
    // applying each colour twice.
    QObject::disconnect(&panel, &QColorDialog::currentColorChanged, nullptr, nullptr);
    connect(&panel, &QColorDialog::currentColorChanged, this,
            [this](const QColor& color) { setCurrentTextColor(color); });
}
