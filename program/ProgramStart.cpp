// The program's start-up, in the order its parts depend on each other.
#include "program/ProgramStart.h"

#include "document/MyDocument.h"
#include "document/text/TextOnPathDocumentLink.h"
#include "document/window/HelpLinks.h"
#include "document/window/PanelCommandKeys.h"
#include "document/window/SnapgroveDefaults.h"
#include "document/window/plApplicationController.h"
#include "import/conversion/plPDFImport.h"
#include "import/tracing/PotraceImageTracer.h"
#include "inspector/filters/FilterBrowserSheets.h"
#include "inspector/media/CompositionRepository.h"
#include "inspector/media/SharedMediaPanels.h"
#include "inspector/panels/plMultiPropertyPanel.h"
#include "inspector/panels/plShapePropertyPanelController.h"
#include "model/core/ProcessInitialiser.h"
#include "photobrowser/Snapgrove.h"
#include "platform/document/DocumentController.h"
#include "platform/services/UserDefaults.h"
#include "text/TextServicesInstallation.h"

#include <QApplication>
#include <QFileInfo>

namespace pw {

// Brings the process up in stages, then opens windows. The constructor installs the process-wide
// services, builds both controllers in one Parts object, runs the launch callbacks and registers
// document types and hooks. After that, openFirstWindow opens files or an untitled drawing and
// attaches the panels to the documents. The accessors return references into Parts, which are
// valid only while the ProgramStart lives.
struct ProgramStart::Parts {
    explicit Parts(pf::UserDefaults& defaults) : application(defaults) {}
    // Members are destroyed in reverse order, so the document controller goes while this one still
    // exists.
    plApplicationController application;
    pf::DocumentController documents;
};

namespace {

// Services every document relies on, installed once for the process.
void installProcessServices(pf::UserDefaults& defaults) {
    QApplication::setApplicationName("Plotwright");
    QApplication::setApplicationVersion(QStringLiteral(PLOTWRIGHT_VERSION));
    initialiseProcess();
    installTextServices();
    TextOnPathDocumentLink::installEditorFactory();
    // Static, so that the address handed on stays valid after this function returns.
    static PotraceImageTracer tracer;
    ImageTracer::setSharedTracer(&tracer);
    // The library keeps its own copy of the platform layer: it is handed its configuration,
    // never reads the program's defaults.
    Snapgrove::setConfiguration(snapgroveConfigurationFromDefaults(defaults));
    Snapgrove::sharedSnapgrove();
    plApplicationController::initialize(defaults);
}

} // namespace

ProgramStart::ProgramStart() {
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    // Runs before Parts is built, because it calls plApplicationController::initialize ahead of
    // the first controller's construction.
    installProcessServices(defaults);
    parts_ = std::make_unique<Parts>(defaults);
    parts_->application.setTutorialFeedUrl(urlForDefaultsKey(defaults, kTutorialFeedKey));
    parts_->application.applicationWillFinishLaunching();
    parts_->application.applicationDidFinishLaunching();

    pf::DocumentController& documents = parts_->documents;
    documents.registerDocumentType(MyDocument::documentType());
    for (pf::DocumentType& type : MyDocument::importDocumentTypes())
        documents.registerDocumentType(std::move(type));
    plPDFImport::install();
    plShapePropertyPanelController::install();
    FilterBrowserSheets::install();
    CompositionRepository::installRenderer();
}

// Defaulted here, where Parts is complete: unique_ptr cannot delete the incomplete type that the
// header declares.
ProgramStart::~ProgramStart() = default;

bool ProgramStart::openFirstWindow(const QStringList& files) {
    // The untitled drawing is a fallback for a count of 0: if one of three files opens, none is
    // made. On failure the panels below are not installed.
    if (openFiles(files) == 0 && !parts_->documents.openUntitledDocument())
        return false;
    plMultiPropertyPanel::install(parts_->documents);
    SharedMediaPanels::install(parts_->documents);
    PanelCommandKeys::install(parts_->documents);
    return true;
}

int ProgramStart::openFiles(const QStringList& files) {
    int opened = 0;
    // A file that cannot be opened is left out of the count and the loop goes on; an empty list
    // gives 0.
    for (const QString& file : files) {
        // Relative names are the starting shell's: the document keeps where it really is.
        if (parts_->documents.openDocument(QFileInfo(file).absoluteFilePath()))
            ++opened;
    }
    return opened;
}

pf::DocumentController& ProgramStart::documents() {
    return parts_->documents;
}

plApplicationController& ProgramStart::application() {
    return parts_->application;
}

} // namespace pw
