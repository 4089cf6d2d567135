// PdfPageScan: what every store of one page's scan shares: the error list and the budgets of
// record bytes and content bytes.
#pragma once

#include "import/pdf/PdfRecordCoding.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace pw {

// The page's store and the stores of its forms and pattern cells hold the same scan, so one
// budget bounds every record the page makes (a form's records where the form makes them, each
// copy of a pattern cell again), one budget bounds the bytes its
// content streams decode to (a form drawn a thousand times is decoded a thousand times), and
// the page's problems gather in one list. The work a page may cost is bounded as well, so that a
// hostile page ends in a few seconds rather than at the import process's time limit: the
// operators run, the forms and pattern cells entered (a form drawing ten forms drawing ten
// forms...) and the bytes resources such as colour profiles inflate to. A page over any budget
// stops recording and is reported as too complex.
//
// The records' budget is the bytes they take in the import program's reply (PdfRecordCoding),
// the largest thing the program sends back and most of what it holds: it codes each record as
// the scan makes it. At the budget a page of the smallest records (two million `q Q`) peaks at
// 420 MB, under the program's 3 GiB of address space; real pages stay far below it: a cairo
// page of 100,000 filled and stroked shapes (200,550 records) takes 66 MiB. Images go deflated in the reply, so their pixels are
// held apart by PdfRecordCoding::MaxImagePixels: with the records at their budget the program
// stays under its address space. A page of 100,000 drawn shapes, a tenth of them gradients
// drawn as 10,000 images (87 megapixels, 330 MiB as pixels), comes in whole in a reply of
// 110 MiB.
//
// A page the scan reads within its budgets may still cost a drawing program far more: it
// decodes each image at the size the image declares, every time the image is drawn, whether or
// not the scan could read it (an image claiming 100,000 pixels a side, or a small one in each
// cell of a pattern). Those pixels are counted apart, as the drawing's work: they do not cut the
// import, whose scan reads each image once and leaves out those too large, but a page over them
// is not handed to a drawing program. So are the operators of a pattern whose cells overlap,
// which a drawing program runs again in every cell (where cells do not overlap, it draws one
// and repeats its pixels): a cell that paints itself, or a form that fills with the pattern
// it is drawn in, over a page of such cells costs minutes.
class PdfPageScan {
public:
    static constexpr int64_t MaxReplyBytes = int64_t{160} << 20;
    static constexpr int64_t MaxContentBytes = int64_t{128} << 20;
    static constexpr int64_t MaxOperators = 4000000;
    static constexpr int MaxNestedContents = 20000;
    static constexpr int64_t MaxResourceBytes = int64_t{256} << 20;
    // About 2.5 s of decoding in the picture child: a page of a few large photographs draws,
    // a claimed image of a gigapixel does not.
    static constexpr int64_t MaxDrawnImagePixels = int64_t{128} << 20;
    // About 2.5 s of drawing cell by cell in the picture child: 20,000 cells of one filled
    // rectangle (each cell's own setting up counts as one operator).
    static constexpr int64_t MaxRedrawnOperators = 64000;

    // What one page may cost. The defaults are the import program's; a fuzzer, which reads
    // thousands of pages a minute under sanitizers, gives smaller budgets of the same kinds.
    struct Budgets {
        int64_t replyBytes = MaxReplyBytes;
        int64_t contentBytes = MaxContentBytes;
        int64_t operators = MaxOperators;
        int nestedContents = MaxNestedContents;
        int64_t resourceBytes = MaxResourceBytes;
        int64_t imagePixels = PdfRecordCoding::MaxImagePixels;
    };

    explicit PdfPageScan(const Budgets& budgets)
        : _replyBytesLeft(budgets.replyBytes), _contentBytesLeft(budgets.contentBytes),
          _operatorsLeft(budgets.operators), _nestedContentsLeft(budgets.nestedContents),
          _resourceBytesLeft(budgets.resourceBytes), _imagePixels(budgets.imagePixels) {}
    explicit PdfPageScan(int64_t maxReplyBytes = MaxReplyBytes,
                         int64_t maxContentBytes = MaxContentBytes)
        : PdfPageScan(Budgets{maxReplyBytes, maxContentBytes}) {}

    // The user-visible problems, each listed once, in the order met.
    const QStringList& errors() const { return _errors; }
    // Lists `message` unless it is listed already.
    void addError(const QString& message);

    // Counts one more record of that state; false, with the too-complex message, once the
    // budget of reply bytes or of image pixels cannot hold it or recording has stopped.
    bool takeOperation(const KVPDFGraphicState& snapshot);
    // Counts `count` records whose reply took `bytes`, kept coded; false, counting nothing,
    // when the budgets might not hold them all: they are then taken one at a time.
    bool takeCodedRecords(int64_t count, int64_t bytes);
    int operationCount() const { return _operationCount; }
    // The bytes the records taken take in the reply.
    int64_t replyBytes() const { return _replyBytes; }
    // Nothing more is recorded for the page; the too-complex message is listed.
    void stopRecording();
    bool isRecordingStopped() const { return _recordingStopped; }
    // Lists "The page is too complex: part of it was not imported." (once).
    void reportTooComplex();

    // Counts one more operator run; false, with recording stopped, once the budget is spent.
    bool takeOperator();
    // Counts one more form or pattern cell entered; false, with recording stopped, once the
    // budget is spent.
    bool enterNestedContent();
    // Bytes the page's resources (colour profiles) may still inflate to, and their count.
    int64_t resourceBytesLeft() const { return _resourceBytesLeft; }
    void spendResourceBytes(int64_t bytes) { _resourceBytesLeft -= bytes; }

    // Counts an image drawn at the size it declares (any number of pixels a side, as read from
    // the file: a size that is not a finite positive number counts nothing).
    void countDrawnImage(double width, double height);
    // Counts the images drawn since `pixelsBefore` (a drawnImagePixels() value) `times` more.
    void repeatDrawnImages(int64_t pixelsBefore, double times);
    int64_t drawnImagePixels() const { return _drawnImagePixels; }
    // The operators a drawing program runs: those the scan ran (each cell's setting up
    // included) and those it runs again.
    int64_t drawnOperators() const { return _operatorsRun + _redrawnOperators; }
    // Counts the operators drawn since `operatorsBefore` (a drawnOperators() value) `times`
    // more, each time with one more for the cell's setting up.
    void repeatDrawnOperators(int64_t operatorsBefore, double times);
    // The page costs a drawing program more than its budgets allow.
    bool isOverDrawingBudget() const {
        return _drawnImagePixels > MaxDrawnImagePixels ||
               _redrawnOperators > MaxRedrawnOperators;
    }

    // Content bytes the page's streams may still decode to.
    int64_t contentBytesLeft() const { return _contentBytesLeft; }
    // Counts `bytes` decoded content bytes against the budget.
    void spendContentBytes(int64_t bytes) { _contentBytesLeft -= bytes; }

private:
    QStringList _errors;
    QSet<QString> _listed; // the entries of _errors, for the look-up
    PdfRecordCoding::Measure _measure;
    int64_t _replyBytesLeft;
    int64_t _replyBytes = 0;
    int _operationCount = 0;
    int64_t _contentBytesLeft;
    int64_t _operatorsLeft;
    int _nestedContentsLeft;
    int64_t _resourceBytesLeft;
    int64_t _imagePixels; // the budget of the images' pixels the records hold
    int64_t _drawnImagePixels = 0; // saturates above MaxDrawnImagePixels
    int64_t _operatorsRun = 0;
    int64_t _redrawnOperators = 0; // saturates above MaxRedrawnOperators
    bool _recordingStopped = false;
};

} // namespace pw
