// libFuzzer target: a document package on disk whose entries are arbitrary bytes, opened as the
// program opens it. The first byte of the input is the length of the preview at its end; the
// archive lies between, so that a whole archive (whatever bytes it holds) is one input. Reading
// must end without a crash or a hang, and a document that refuses the package must say why.
#include "document/MyDocument.h"
#include "platform/document/PackageReader.h"
#include "tests/fuzz/FuzzApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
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
    pwfuzz::startDocumentApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    static const QString package = folder.filePath(QStringLiteral("Fuzzed.plotdoc"));
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype previewSize = std::min<qsizetype>(data[0], bytes.size());
    QDir().mkpath(package + QStringLiteral("/QuickLook"));
    write(package + '/' + MyDocument::ArchiveEntry, bytes.left(bytes.size() - previewSize));
    write(package + '/' + MyDocument::PreviewEntry, bytes.right(previewSize));

    MyDocument document;
    const pf::Result<void> read = document.readFromFile(package, MyDocument::documentType());
    if (!read && read.error().isEmpty())
        std::abort();
    return 0;
}
