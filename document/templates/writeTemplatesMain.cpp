// The build's template writer: writes the predefined templates into the folder it is given.
#include "document/templates/PredefinedTemplates.h"
#include "model/core/ProcessInitialiser.h"
#include "text/TextServicesInstallation.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plotwright-templates <folder>\n");
        return 2;
    }
    // No display is needed, nor wanted, at build time.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    pw::initialiseProcess();
    pw::installTextServices();
    const pf::Result<void> written = pw::writePredefinedTemplates(QString::fromLocal8Bit(argv[1]));
    if (!written) {
        std::fprintf(stderr, "plotwright-templates: %s\n", qPrintable(written.error()));
        return 1;
    }
    return 0;
}
