// PdfImportSession: one run of plotwright-import that answers every question of one import.
#pragma once

#include "import/conversion/PdfImportReply.h"
#include "platform/graphics/Size.h"
#include "platform/services/ProcessSession.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace pw {

// The file's facts, the previews of the page chooser and the scan of the chosen page come from
// the same child, started on the first question (see PdfImportProcess for the commands). Each
// answer, or its failure with a user-visible reason in *message, is as PdfImportProcess's
// one-run calls give it; after a failure the child is gone and every later question fails the
// same way. The limits' time counts per question, their address space for the whole run.
class PdfImportSession {
public:
    PdfImportSession(QByteArray data, const pf::ProcessLimits& limits);

    const QByteArray& data() const { return _data; }
    const pf::ProcessLimits& limits() const { return _limits; }

    // Starts the child before the first question, so that it gets ready meanwhile.
    void start() { _process.start(); }
    // The data the first question sends, for a session started before they were made; later
    // calls change nothing.
    void setData(QByteArray data) {
        if (!_dataSent)
            _data = std::move(data);
    }

    std::optional<PdfImportReply> describe(QString* message);
    std::optional<PdfImportReply>
    parse(unsigned index, pf::Size sizeHint, QString* message,
          PdfImportReply::RecordForm form = PdfImportReply::RecordForm::Decoded);
    std::optional<QImage> pageImage(unsigned index, int pixels, QString* message);

    // No question follows: the child is stopped now and ends while the caller goes on.
    void finish() { _process.stop(); }

private:
    std::optional<QByteArray> ask(const QStringList& command, QString* message);

    QByteArray _data;
    pf::ProcessLimits _limits;
    pf::ProcessSession _process;
    bool _dataSent = false;
};

} // namespace pw
