// Plotwright's entry point: the program's start-up and its first window.
#include "program/ProgramStart.h"

#include <QApplication>
#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A session without a runtime directory (a root shell, a container) makes Qt warn at start-up
// before it falls back to a private folder of its own. Make that folder here, as Qt would, so
// that the program starts quietly; a folder not safely ours is left for Qt to report.
void ensureRuntimeDirectory() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray dir =
        QFile::encodeName(QDir::tempPath()) + "/runtime-" + QByteArray::number(getuid());
    mkdir(dir.constData(), 0700);
    struct stat info {};
    if (lstat(dir.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return;
    if ((info.st_mode & 0777) != 0700 && chmod(dir.constData(), 0700) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", dir);
}

} // namespace

int main(int argc, char** argv) {
    ensureRuntimeDirectory();
    QApplication app(argc, argv);
    pw::ProgramStart program;
    // A desktop starts the program with the files to open as its arguments (Qt has taken its
    // own options out of them).
    if (!program.openFirstWindow(QApplication::arguments().mid(1)))
        return 1;
    return QApplication::exec();
}
