// The page chooser and the error window of the import.
#include "import/pdf/KVPDFParserPanels.h"

#include "import/pdf/KVPDFParser.h"
#include "import/conversion/PdfImportSession.h"
#include "platform/services/Localization.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// The longer side of the page image in the chooser, in pixels.
constexpr int PageViewPixels = 480;

void centre(QWidget& window) {
    window.adjustSize();
    if (const QScreen* screen = window.screen() ? window.screen() : QApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

// A window that is not modal comes to the front only until the window manager maps a newer one:
// made transient for `over`'s window, it stays above it (a window that is gone drops the link).
// The window must be a dialog for that: on X11 Qt tells the window manager the transient parent
// of dialogs only, and a plain window comes up behind a drawing that is activated after it.
void keepAbove(QWidget& window, QWidget* over) {
    QWidget* const parent = over ? over->window() : nullptr;
    window.winId();
    if (parent)
        parent->winId();
    window.windowHandle()->setTransientParent(parent ? parent->windowHandle() : nullptr);
}

void bringToFront(QWidget& window) {
    centre(window);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

KVPDFParserPanels& KVPDFParserPanels::sharedParserPanels() {
    static KVPDFParserPanels* shared = new KVPDFParserPanels; // lives until the process ends
    return *shared;
}

KVPDFParserPanels::KVPDFParserPanels() : _limits(KVPDFParser::defaultProcessLimits()) {
    buildErrorsWindow();
    buildSelectPDFPageWindow();
}

void KVPDFParserPanels::buildErrorsWindow() {
    // Not modal, but a dialog, so that it can be kept above the drawing it speaks of.
    _errorsWindow = new QWidget(nullptr, Qt::Dialog);
    _errorsWindow->setObjectName(QStringLiteral("importErrorsWindow"));
    _errorsWindow->setWindowTitle(pf::localizedString("Import Errors"));
    _errorsTextView = new QTextEdit(_errorsWindow);
    _errorsTextView->setReadOnly(true);
    auto* layout = new QVBoxLayout(_errorsWindow);
    layout->addWidget(_errorsTextView);
    _errorsWindow->resize(420, 300);
}

void KVPDFParserPanels::buildSelectPDFPageWindow() {
    _selectPDFPageWindow = new QDialog(nullptr);
    _selectPDFPageWindow->setObjectName(QStringLiteral("selectPDFPageWindow"));
    _selectPDFPageWindow->setWindowTitle(pf::localizedString("Select Page"));
    _selectPDFPageWindow->setWindowModality(Qt::ApplicationModal);
    _pdfView = new QLabel(_selectPDFPageWindow);
    _pdfView->setObjectName(QStringLiteral("pdfView"));
    _pdfView->setAlignment(Qt::AlignCenter);
    _pdfView->setMinimumSize(PageViewPixels, PageViewPixels);
    _pageLabel = new QLabel(_selectPDFPageWindow);
    const auto button = [this](const char* title, const char* name, void (KVPDFParserPanels::*action)()) {
        auto* made = new QPushButton(pf::localizedString(title), _selectPDFPageWindow);
        made->setObjectName(QString::fromLatin1(name));
        made->setAutoDefault(false);
        connect(made, &QPushButton::clicked, this, action);
        return made;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button("Previous", "prevPage", &KVPDFParserPanels::prevPage));
    buttons->addWidget(_pageLabel);
    buttons->addWidget(button("Next", "nextPage", &KVPDFParserPanels::nextPage));
    buttons->addStretch();
    buttons->addWidget(button("Cancel", "cancel", &KVPDFParserPanels::cancel));
    QPushButton* importButton = button("Import", "import", &KVPDFParserPanels::import);
    importButton->setDefault(true);
    buttons->addWidget(importButton);
    auto* layout = new QVBoxLayout(_selectPDFPageWindow);
    layout->addWidget(_pdfView, 1);
    layout->addLayout(buttons);
}

void KVPDFParserPanels::displayErrors(const QStringList& errors, QWidget* over) {
    if (!errors.isEmpty())
        sharedParserPanels().displayErrorsAndShowWindow(errors, over);
}

void KVPDFParserPanels::displayErrorsAndShowWindow(const QStringList& errors, QWidget* over) {
    QFont font = QApplication::font();
    font.setPointSizeF(12.0);
    _errorsTextView->setFont(font);
    QString text;
    for (const QString& message : errors)
        text += message + QStringLiteral("\n\n");
    _errorsTextView->setPlainText(text);
    keepAbove(*_errorsWindow, over);
    bringToFront(*_errorsWindow);
}

int KVPDFParserPanels::selectPDFPage(const QByteArray& data) {
    return sharedParserPanels().selectPDFPageAndShowWindow(data);
}

int KVPDFParserPanels::selectPDFPageAndShowWindow(const QByteArray& data) {
    const auto session = std::make_shared<pw::PdfImportSession>(data, _limits);
    QString message;
    const std::optional<pw::PdfImportReply> reply = session->describe(&message);
    // Facts without pages and marked protected: no document could be made of the data.
    if (!reply || (reply->facts.isProtected && reply->facts.pageCount == 0))
        return -1;
    // An encrypted file is refused by the caller's protection check, not here.
    if (reply->facts.isProtected)
        return 0;
    return choosePage(session, reply->facts.pageCount);
}

int KVPDFParserPanels::choosePage(std::shared_ptr<pw::PdfImportSession> session, int pageCount) {
    if (pageCount == 1)
        return 0;
    _session = std::move(session);
    _pageCount = std::max(pageCount, 0);
    _currentPage = 0;
    setCurrentPage(1);
    centre(*_selectPDFPageWindow);
    // The dialog ends with the page number from 1; closing it ends with 0 (Rejected).
    const int chosen = _selectPDFPageWindow->exec() - 1;
    _session.reset(); // the import keeps its child for the scan; nothing else does
    return chosen;
}

void KVPDFParserPanels::setCurrentPage(unsigned page) {
    page = std::min<unsigned>(page, unsigned(std::max(_pageCount, 0)));
    page = std::max(page, 1u);
    const bool changed = page != _currentPage;
    _currentPage = page;
    showPage();
    if (changed)
        Q_EMIT currentPageChanged(_currentPage);
}

void KVPDFParserPanels::showPage() {
    _pageLabel->setText(_pageCount > 0 ? pf::localizedString("Page %1 of %2")
                                             .arg(_currentPage)
                                             .arg(_pageCount)
                                       : pf::localizedString("No pages"));
    if (_pageCount < int(_currentPage)) {
        _pdfView->clear();
        return;
    }
    QString message;
    std::optional<QImage> image =
        _session ? _session->pageImage(_currentPage - 1, PageViewPixels, &message) : std::nullopt;
    if (image)
        _pdfView->setPixmap(QPixmap::fromImage(std::move(*image))); // its pixels, not a copy
    else
        _pdfView->setText(message);
}

void KVPDFParserPanels::prevPage() {
    if (_currentPage > 1)
        setCurrentPage(_currentPage - 1);
}

void KVPDFParserPanels::nextPage() {
    setCurrentPage(_currentPage + 1);
}

void KVPDFParserPanels::cancel() {
    _selectPDFPageWindow->done(QDialog::Rejected);
}

void KVPDFParserPanels::import() {
    // A file without pages has nothing to import.
    _selectPDFPageWindow->done(_pageCount > 0 ? int(_currentPage) : QDialog::Rejected);
}
