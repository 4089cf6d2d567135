// KVPDFParserPanels: the import's page chooser and its error window.
#pragma once

#include "platform/services/ProcessRunner.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <memory>

namespace pw {
class PdfImportSession;
}

class QDialog;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

// One instance for the process, made on first use; its windows live until the process ends.
// The chooser shows one page of a multi-page file at a time (the page image is drawn by the
// import process, so a hostile file cannot reach this one) and runs application-modal; the
// error window is not modal. Main thread only.
class KVPDFParserPanels : public QObject {
    Q_OBJECT
    Q_PROPERTY(unsigned currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)

public:
    static KVPDFParserPanels& sharedParserPanels();

    // Shows the messages when there are any; an empty list shows nothing.
    static void displayErrors(const QStringList& errors, QWidget* over = nullptr);
    // The messages replace the window's text, each followed by an empty line, in the system
    // font of 12 points; the window comes to the front, centred. With `over` (the drawing the
    // messages are about), the window manager keeps the window above that drawing's window,
    // even when the drawing's window is shown after it.
    void displayErrorsAndShowWindow(const QStringList& errors, QWidget* over = nullptr);

    // The zero-based page the user chose: 0 without asking for a one-page file, -1 for data
    // that are no PDF (nothing shown) or when the user cancels.
    static int selectPDFPage(const QByteArray& data);
    int selectPDFPageAndShowWindow(const QByteArray& data);
    // The same for a document already known to have `pageCount` pages, whose import program
    // draws the pages shown.
    int choosePage(std::shared_ptr<pw::PdfImportSession> session, int pageCount);

    // The page shown, from 1; setting lowers it to the page count, raises 0 to 1 and shows it.
    unsigned currentPage() const { return _currentPage; }
    void setCurrentPage(unsigned page);
    int pageCount() const { return _pageCount; }

    // The chooser's actions.
    void prevPage();
    void nextPage();
    void cancel();
    void import();

    QWidget* errorsWindow() const { return _errorsWindow; }
    QTextEdit* errorsTextView() const { return _errorsTextView; }
    QDialog* selectPDFPageWindow() const { return _selectPDFPageWindow; }
    // The limits of the import process of selectPDFPage (lowered by tests).
    void setProcessLimits(const pf::ProcessLimits& limits) { _limits = limits; }

Q_SIGNALS:
    void currentPageChanged(unsigned page);

private:
    KVPDFParserPanels();
    void buildErrorsWindow();
    void buildSelectPDFPageWindow();
    void showPage();

    QTextEdit* _errorsTextView = nullptr;
    QWidget* _errorsWindow = nullptr;
    QDialog* _selectPDFPageWindow = nullptr;
    QLabel* _pdfView = nullptr;
    QLabel* _pageLabel = nullptr;
    unsigned _currentPage = 1;
    int _pageCount = 0;
    std::shared_ptr<pw::PdfImportSession> _session; // of the document being chosen from, while shown
    pf::ProcessLimits _limits;
};
