// PdfImportProcess: the two ends of the import child program plotwright-import.
#pragma once

#include "import/conversion/PdfImportReply.h"
#include "import/pdf/PdfPageScan.h"
#include "model/images/PdfPictureFlattener.h"
#include "platform/graphics/Size.h"
#include "platform/services/ProcessRunner.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pw {

// The parent writes the PDF data to the child's standard input with a command as arguments:
//   describe                      the file's facts
//   parse <index> <width> <height> the records of page <index> under that size hint
//   page-image <index> <pixels>    page <index> drawn within <pixels> on its longer side
//   svg-pdf <size> [<file>]        SVG data (located at <file>) drawn on a <size> square PDF page
//   picture-pdf                    page 1 of a picture drawn again into a PDF of its own
// and reads a PdfImportReply (for page-image: the image's pixels, for svg-pdf: PDF bytes, for
// picture-pdf: the page's size on a line, then the PDF bytes) from its standard output.
// Started with the one argument `session`, the child answers several such commands about one
// file in one run (PdfImportSession): it reads the data as one frame
// (pf::ProcessSession::framed), then one command a line, and writes each answer as a frame,
// until its input ends; picture-pdf is not one of them. The child reads with qpdf, libxml2 and
// the scanner in its own process, so a hostile file can at worst make it fail or be stopped.
class PdfImportProcess {
public:
    static constexpr int ExitReplied = 0;
    static constexpr int ExitUsage = 2;
    static constexpr int ExitOutOfMemory = 3;
    // Bytes of a command line of a session at most.
    static constexpr int MaxCommandBytes = 4096;
    // The argument of a picture copy.
    static constexpr QLatin1StringView PictureCommand{"picture-pdf"};
    // The page's scan ran out of a work budget (PdfPageScan): it is too complex to draw.
    static constexpr int ExitTooComplex = 4;

    // The program: $PLOTWRIGHT_IMPORT_PROGRAM when set, else "plotwright-import" beside the
    // running application, else the one the build made (outside a build tree: the one in PATH).
    static QString programPath();

    // --- The parent's end. Each runs the program once and gives its reply, or nothing with a
    // user-visible reason in *message (stopped at a limit, failed, or an unreadable reply).
    static std::optional<PdfImportReply>
    describe(const QByteArray& data, const pf::ProcessLimits& limits, QString* message);
    static std::optional<PdfImportReply>
    parse(const QByteArray& data, unsigned index, pf::Size sizeHint,
          const pf::ProcessLimits& limits, QString* message,
          PdfImportReply::RecordForm form = PdfImportReply::RecordForm::Decoded);

    // The arguments of `parse`.
    static QStringList parseCommand(unsigned index, pf::Size sizeHint);

    // Page `index` drawn on white, its longer side `pixels` long (1..MaxPageImagePixels).
    static constexpr int MaxPageImagePixels = 2048;
    static std::optional<QImage> pageImage(const QByteArray& data, unsigned index, int pixels,
                                           const pf::ProcessLimits& limits, QString* message);

    // The SVG data, located at `baseFile` for its references (empty: none), as one PDF page.
    static std::optional<QByteArray> svgPdf(const QByteArray& svg, const QString& baseFile,
                                            int size, const pf::ProcessLimits& limits,
                                            QString* message);

    // The first page of picture data drawn again, within the limits and the scan's work
    // budgets, into a PDF of one page of the same size. The page's size comes back even when
    // the drawing is then refused or stopped.
    static FlattenedPdfPicture picturePdf(const QByteArray& data, const pf::ProcessLimits& limits);

    // What a run of the child gives: its output when it replied, else nothing with the
    // user-visible reason in *message.
    static std::optional<QByteArray> outputOf(const pf::ProcessResult& result,
                                              const pf::ProcessLimits& limits, QString* message);
    // The child's output read as a reply (let go once its records are read out of it: a caller
    // that moves its only copy in has it freed before the records are decoded), or as a page
    // image.
    static std::optional<PdfImportReply>
    replyOf(QByteArray output, QString* message,
            PdfImportReply::RecordForm form = PdfImportReply::RecordForm::Decoded);
    static std::optional<QImage> pageImageOf(const QByteArray& pixels, QString* message);
    // The pixels of a page image as the child writes them: "<width> <height>\n", then its
    // rows of premultiplied ARGB words. Raw rather than PNG: neither end then loads Qt's image
    // plugins, nor spends time packing what a pipe carries in a moment.
    static QByteArray pageImageBytes(const QImage& image);
    // What the child's environment adds to ours.
    static QProcessEnvironment environment();

    // --- The child's end: the bytes it writes back for `arguments` about `data`, read in this
    // process and handed to `send` as pieces to be written one after another (a large reply's
    // records are not copied into one block), whose success it gives; nothing for arguments it
    // does not understand. What a scan built is let go only after its answer is sent: freeing
    // a large page's objects takes a tenth of its scan, which the parent need not wait for.
    using Send = std::function<bool(const QByteArrayList&)>;
    static std::optional<bool> answer(const QStringList& arguments, const QByteArray& data,
                                      const Send& send);
    // The same within a session: after the facts of a file of several pages, whose chooser
    // asks for page images next, what draws them starts loading in the background.
    static std::optional<bool> sessionAnswer(const QStringList& arguments, const QByteArray& data,
                                             const Send& send);
    // The reply to the `describe` and `parse` commands, a page scanned within `budgets`. Its
    // records are coded as the scan makes them (PdfImportReply::recordCoder) for the form
    // Coded, as the program replies, else kept in `operations`.
    static std::optional<PdfImportReply>
    reply(const QStringList& arguments, const QByteArray& data,
          const PdfPageScan::Budgets& budgets = {},
          PdfImportReply::RecordForm form = PdfImportReply::RecordForm::Decoded);
    // True for the arguments of a page image; its pageImageBytes (empty when the page cannot
    // be drawn) in *bytes.
    static bool pageImageReply(const QStringList& arguments, const QByteArray& data,
                               QByteArray* bytes);
    // True for the arguments of an SVG conversion; the PDF bytes (empty when librsvg cannot
    // load or draw the SVG) in *pdf.
    static bool svgPdfReply(const QStringList& arguments, const QByteArray& data, QByteArray* pdf);
    // For the arguments of a picture copy: writes the reply through `write` as it is made (the
    // size line before the drawing starts) and gives the exit code; nothing for other arguments.
    static std::optional<int> picturePdfReply(const QStringList& arguments, const QByteArray& data,
                                              const std::function<bool(const QByteArray&)>& write);
};

} // namespace pw
