// libFuzzer target: a document package on disk whose entries are arbitrary bytes (the input cut
// in two at its first 0xff byte: the archive, then the preview), opened as the program opens
// it. Reading must end without a crash or a hang, and a document that refuses the package must
// say why.
#include "document/MyDocument.h"
#include "document/window/plApplicationController.h"
#include "platform/document/PackageReader.h"
#include "platform/services/UserDefaults.h"
#include "tests/fuzz/FuzzApplication.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort(); // the fuzzer's own folder must take the input
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    plApplicationController::initialize(pf::UserDefaults::standardUserDefaults());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    static const QString package = folder.filePath(QStringLiteral("Fuzzed.plotdoc"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\xff');
    QDir().mkpath(package + QStringLiteral("/QuickLook"));
    write(package + QStringLiteral("/Plotwright"), cut < 0 ? bytes : bytes.left(cut));
    write(package + QStringLiteral("/QuickLook/Preview.pdf"), cut < 0 ? QByteArray() : bytes.mid(cut + 1));

    MyDocument document;
    QString error;
    if (!document.readFromFile(package, MyDocument::documentType(), &error) && error.isEmpty())
        std::abort();
    return 0;
}
