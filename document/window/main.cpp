// Plotwright's entry point: the application's delegate and documents, and a new drawing.
#include "document/MyDocument.h"
#include "document/window/SnapgroveDefaults.h"
#include "document/text/TextOnPathDocumentLink.h"
#include "document/window/plApplicationController.h"
#include "import/tracing/PotraceImageTracer.h"
#include "inspector/filters/FilterBrowserSheets.h"
#include "inspector/media/CompositionRepository.h"
#include "inspector/media/SharedMediaPanels.h"
#include "inspector/panels/plMultiPropertyPanel.h"
#include "inspector/panels/plShapePropertyPanelController.h"
#include "import/conversion/plPDFImport.h"
#include "model/core/ProcessInitialiser.h"
#include "photobrowser/Snapgrove.h"
#include "platform/document/DocumentController.h"
#include "platform/services/UserDefaults.h"
#include "text/TextServicesInstallation.h"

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
    QApplication::setApplicationName("Plotwright");
    QApplication::setApplicationVersion(QStringLiteral(PLOTWRIGHT_VERSION));
    pw::initialiseProcess();
    pw::installTextServices();
    pw::TextOnPathDocumentLink::installEditorFactory();
    static pw::PotraceImageTracer tracer;
    pw::ImageTracer::setSharedTracer(&tracer);
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    // The library keeps its own copy of the platform layer: it is handed its configuration,
    // never reads the program's defaults.
    Snapgrove::setConfiguration(pw::snapgroveConfigurationFromDefaults(defaults));
    Snapgrove::sharedSnapgrove();
    plApplicationController::initialize(defaults);
    plApplicationController application(defaults);
    application.applicationWillFinishLaunching();
    application.applicationDidFinishLaunching();

    pf::DocumentController documents;
    documents.registerDocumentType(MyDocument::documentType());
    for (pf::DocumentType& type : MyDocument::importDocumentTypes())
        documents.registerDocumentType(std::move(type));
    plPDFImport::install();
    plShapePropertyPanelController::install();
    pw::FilterBrowserSheets::install();
    pw::CompositionRepository::installRenderer();
    if (!documents.openUntitledDocument())
        return 1;
    plMultiPropertyPanel::install(documents);
    pw::SharedMediaPanels::install(documents);
    return QApplication::exec();
}
