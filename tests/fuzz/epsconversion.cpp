// libFuzzer target: what ghostscript gives back for an EPS picture, from a ghostscript that
// answers with the input (it may have been fed a hostile program): its exit status, its chatter
// and the PDF file it writes. The picture is refused with a reason, or keeps the PDF it was given
// and has a size.
//
// The input: a byte of flags (bit 0: ghostscript fails, bit 1: it writes no file), a byte giving
// the chatter's length, the chatter, then the PDF.
#include "model/images/KVImage.h"

#include "tests/fuzz/FuzzApplication.h"
#include "tests/fuzz/RefusingFlattener.h"
#include "tests/support/ResultValue.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir* const made = new QTemporaryDir; // never destroyed, as the application
    return *made;
}

// A "gs" first on the PATH that copies the files this run left for it.
void installFakeGhostscript() {
    const QString dir = folder().path();
    QFile script(folder().filePath(QStringLiteral("gs")));
    if (!script.open(QIODevice::WriteOnly))
        std::abort();
    script.write(QStringLiteral("#!/bin/sh\n"
                                "for argument; do\n"
                                "  case \"$argument\" in -sOutputFile=*) out=\"${argument#-sOutputFile=}\";; esac\n"
                                "done\n"
                                "cat '%1/chatter'\n"
                                "[ -f '%1/pdf' ] && cp '%1/pdf' \"$out\"\n"
                                "exit $(cat '%1/status')\n")
                     .arg(dir)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", dir.toUtf8() + ':' + qgetenv("PATH"));
}

void leave(const QString& name, const QByteArray& bytes) {
    QFile file(folder().filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

const QByteArray Eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\nshowpage\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    pw::setPdfPictureFlattener(std::make_unique<pwfuzz::RefusingFlattener>());
    installFakeGhostscript();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int flags = data[0];
    const size_t chatterEnd = std::min(size, size_t(2) + data[1]);
    const auto part = [data](size_t from, size_t to) {
        return QByteArray(reinterpret_cast<const char*>(data) + from, qsizetype(to - from));
    };
    const QByteArray pdf = part(chatterEnd, size);
    leave(QStringLiteral("status"), flags & 1 ? "1" : "0");
    leave(QStringLiteral("chatter"), part(2, chatterEnd));
    QFile::remove(folder().filePath(QStringLiteral("pdf")));
    if (!(flags & 2))
        leave(QStringLiteral("pdf"), pdf);

    QString error;
    const std::shared_ptr<KVImage> image =
        pwtest::objectOrNull(KVImage::imageWithData(Eps), &error);
    if (!image) {
        if (error.isEmpty())
            std::abort(); // a refusal says why
        return 0;
    }
    const pf::Size pictureSize = image->originalSize();
    if (image->imageData() != pdf || !image->isPdf() || !(pictureSize.width >= 1) ||
        !(pictureSize.height >= 1))
        std::abort();
    return 0;
}
