// The export options: their defaults, type lists, file extensions and the view that edits them.
#include "document/files/ImageExportView.h"

#include "platform/imageio/ImageTypeTable.h"
#include "platform/services/Localization.h"
#include "platform/services/UserDefaults.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace {

// Display names by type identifier; an identifier without one shows itself.
struct TypeName {
    const char* identifier;
    const char* name;
};
constexpr TypeName TypeNames[] = {
    {"public.tiff", "TIFF"},      {"public.png", "PNG"},
    {"public.jpeg", "JPEG"},      {"public.jpeg-2000", "JPEG 2000"},
    {"com.microsoft.bmp", "BMP"}, {"org.webmproject.webp", "WebP"},
    {"public.pbm", "PBM"},        {"public.pgm", "PGM"},
    {"public.ppm", "PPM"},
};

// Compares exactly, case included. "public.png" gives the localized "PNG", while an identifier
// missing from the table, such as com.adobe.photoshop-image, comes back unchanged.
QString displayName(const QString& identifier) {
    for (const TypeName& entry : TypeNames)
        if (identifier == QLatin1String(entry.identifier))
            return pf::localizedString(entry.name);
    return identifier;
}

// What the save dialog's type list calls files of a type: "PDF document", "PNG image".
QString fileKindName(const QString& identifier) {
    if (identifier == QLatin1String(ImageExportView::PDFType))
        return pf::localizedString("PDF document");
    if (identifier == QLatin1String(ImageExportView::EPSType))
        return pf::localizedString("EPS document");
    return pf::localizedString("%1 image").arg(displayName(identifier));
}

// Both type lists end with these two entries, so neither is ever empty and exportType can take the
// front of the CMYK list without a check.
void appendVectorTypes(std::vector<ImageExportView::ExportImageType>& list) {
    list.push_back({ImageExportView::EPSType, pf::localizedString("EPS")});
    list.push_back({ImageExportView::PDFType, pf::localizedString("PDF")});
}

bool isVectorType(const QString& identifier) {
    return identifier == QLatin1String(ImageExportView::EPSType) ||
           identifier == QLatin1String(ImageExportView::PDFType);
}

bool isKnownType(const QString& identifier) {
    for (const ImageExportView::ExportImageType& entry : ImageExportView::allImageTypes())
        if (entry.uti == identifier)
            return true;
    return false;
}

// Both ends of the range count: 1 and 10000 pass, 0.5 and 10001 do not. For a refused value
// readDefaults falls back to the default, whereas setResolution keeps the one it had.
bool isUsableResolution(float resolution) {
    return std::isfinite(resolution) && resolution >= 1.0f &&
           resolution <= ImageExportView::MaxResolution;
}

// Set by imageExportView and cleared by the destructor of that same instance; an instance built
// directly leaves it alone.
ImageExportView* sharedView = nullptr;

} // namespace

void ImageExportView::initialize(pf::UserDefaults& defaults) {
    // Keep these in step with the fallbacks in readDefaults, so that a missing value and an
    // unusable one lead to the same option.
    defaults.registerDefaults({{ResolutionKey, double(DefaultResolution)},
                               {QualityKey, 0.5},
                               {TypeKey, QString::fromLatin1(TIFFType)},
                               {TransparentKey, true},
                               {TiffCompressionKey, CompressionLZW}});
}

ImageExportView& ImageExportView::imageExportView() {
    if (!sharedView)
        sharedView = new ImageExportView(pf::UserDefaults::standardUserDefaults());
    return *sharedView;
}

ImageExportView::ImageExportView(pf::UserDefaults& defaults, QObject* parent)
    : QObject(parent), _defaults(defaults) {
    initialize(defaults);
    readDefaults();
}

ImageExportView::~ImageExportView() {
    // The view is taken out of its sheet before it is deleted. If the sheet has already destroyed
    // it, the QPointer is null and the delete does nothing. Clearing sharedView below lets the
    // next imageExportView call make a new instance.
    releaseView();
    delete _exportImageOptionView;
    if (sharedView == this)
        sharedView = nullptr;
}

// Each stored value is checked on its own, so one bad entry does not cost the others. A stored
// quality of 1.5 becomes 0.5 here, while setQuality would clamp it to 1.
void ImageExportView::readDefaults() {
    const float resolution = _defaults.floatForKey(ResolutionKey);
    _resolution = isUsableResolution(resolution) ? resolution : DefaultResolution;
    const float quality = _defaults.floatForKey(QualityKey);
    _quality = std::isfinite(quality) && quality >= 0.0f && quality <= 1.0f ? quality : 0.5f;
    const int compression = _defaults.integerForKey(TiffCompressionKey);
    _tiffCompression = compression >= CompressionNone && compression <= CompressionPackBits
                           ? compression
                           : CompressionLZW;
    _transparent = _defaults.boolForKey(TransparentKey);
    // The whole drawing until the user picks "Selection only": a selection left from editing
    // (a group just made) must not shrink the page to its bounds unasked.
    _selectionOnly = 1;
    const QString type = _defaults.stringForKey(TypeKey);
    setExportType(isKnownType(type) ? type : QString::fromLatin1(TIFFType));
}

// --- Type lists ---

const std::vector<ImageExportView::ExportImageType>& ImageExportView::allImageTypes() {
    // Built once, on the first call, and kept for the life of the process, so the names stay in
    // the language current at that moment. PDF is filtered out of the writer's types because
    // appendVectorTypes adds it at the end; otherwise it could be listed twice.
    static const std::vector<ExportImageType> list = [] {
        std::vector<ExportImageType> types;
        for (const pf::ImageType& type : pf::ImageTypeTable::writableTypes())
            // An icon holds at most 256 x 256 pixels: a page at the chosen resolution would
            // be shrunk without a word.
            if (type.identifier != QLatin1String("com.ilm.openexr-image") &&
                type.identifier != QLatin1String(PDFType) &&
                type.identifier != QLatin1String("com.microsoft.ico"))
                types.push_back({type.identifier, displayName(type.identifier)});
        appendVectorTypes(types);
        return types;
    }();
    return list;
}

const std::vector<ImageExportView::ExportImageType>& ImageExportView::cmykImageTypes() {
    // Filters the full list instead of naming types outright, so a type the writer does not offer
    // is not promised here.
    static const std::vector<ExportImageType> list = [] {
        std::vector<ExportImageType> types;
        for (const ExportImageType& type : allImageTypes())
            if (type.uti == QLatin1String(TIFFType) ||
                type.uti == QLatin1String("com.adobe.photoshop-image"))
                types.push_back(type);
        appendVectorTypes(types);
        return types;
    }();
    return list;
}

const std::vector<ImageExportView::ExportImageType>& ImageExportView::exportImageTypes() const {
    return _cmykMode ? cmykImageTypes() : allImageTypes();
}

// --- Options ---

void ImageExportView::setTransparent(bool transparent) {
    _transparent = transparent;
    updateControls();
}

void ImageExportView::setSelectionOnly(int row) {
    // Any row but 0 becomes 1. The choice is kept even while selection is disabled, when
    // selectionOnly() reports 1 regardless.
    _selectionOnly = row == 0 ? 0 : 1;
    updateControls();
}

void ImageExportView::setEnableSelection(bool enable) {
    _enableSelection = enable;
    updateControls();
}

// The chosen type is left alone, and only what exportType makes of it changes. With PNG chosen,
// turning CMYK on gives the first CMYK type, and turning it off gives PNG again.
void ImageExportView::setCMYKMode(bool cmykMode) {
    _cmykMode = cmykMode;
    updateControls();
    applyTypeToSavePanel();
}

void ImageExportView::setResolution(float resolution) {
    if (isUsableResolution(resolution))
        _resolution = resolution;
    // Runs for a refused value too, so that the field shows the resolution still in force.
    updateControls();
}

void ImageExportView::setQuality(float quality) {
    // A NaN has to be kept out beforehand, because clamping does not bring it into range. Finite
    // values are limited: 1.2 becomes 1.
    if (std::isfinite(quality))
        _quality = std::clamp(quality, 0.0f, 1.0f);
    updateControls();
}

void ImageExportView::setTiffCompression(int compression) {
    if (compression >= CompressionNone && compression <= CompressionPackBits)
        _tiffCompression = compression;
    updateControls();
}

int ImageExportView::exportTab() const {
    // Asks exportType() and not the stored choice, so in CMYK mode the page fits the type that
    // will be written.
    const QString type = exportType();
    if (type == QLatin1String(TIFFType))
        return CompressionTab;
    if (type == QLatin1String(JPEGType) || type == QLatin1String("public.jpeg-2000"))
        return QualityTab;
    return NoOptionsTab;
}

void ImageExportView::setExportType(const QString& identifier) {
    // Stored unchecked, so callers pass an identifier from the type lists: the menu takes it from
    // its rows, and readDefaults tests it with isKnownType first.
    _exportType = identifier;
    updateControls();
    applyTypeToSavePanel();
}

QString ImageExportView::exportType() const {
    if (!_cmykMode)
        return _exportType;
    for (const ExportImageType& type : cmykImageTypes())
        if (type.uti == _exportType)
            return _exportType;
    return cmykImageTypes().front().uti;
}

QStringList ImageExportView::allowedFileExtensions() const {
    return extensionsOfType(exportType());
}

// The order counts: the first extension is appended to names and becomes the sheet's default
// suffix, so JPEG files get jpg while jpeg and jpe are also accepted. Callers take an empty result
// to mean that the name or the filter stays as it is.
QStringList ImageExportView::extensionsOfType(const QString& type) {
    if (type == QLatin1String(EPSType))
        return {QStringLiteral("eps")};
    if (type == QLatin1String(PDFType))
        return {QStringLiteral("pdf")};
    if (type == QLatin1String(JPEGType))
        return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe")};
    if (const std::optional<pf::ImageType> imageType = pf::ImageTypeTable::typeForIdentifier(type))
        return imageType->extensions;
    return {};
}

QString ImageExportView::pathWithAllowedExtension(const QString& path) const {
    const QStringList extensions = allowedFileExtensions();
    if (extensions.isEmpty() || path.isEmpty())
        return path;
    if (extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
        return path;
    // Appends and never replaces, since the text after the last dot may belong to the name. With
    // PNG chosen, "plan.v2" becomes "plan.v2.png" and "plan.PNG" stays. "chart.pdf" would become
    // "chart.pdf.png" unless chooseTypeOfExtension has switched the type to PDF first.
    return path + QLatin1Char('.') + extensions.front();
}

void ImageExportView::chooseTypeOfExtension(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    // An extension the current type accepts ends the search here, so the choice holds even if a
    // type earlier in the list shares that extension.
    if (suffix.isEmpty() || allowedFileExtensions().contains(suffix, Qt::CaseInsensitive))
        return;
    for (const ExportImageType& type : exportImageTypes())
        if (extensionsOfType(type.uti).contains(suffix, Qt::CaseInsensitive))
            return setExportType(type.uti);
}

QString ImageExportView::unwritableTypeOfExtension(const QString& path) const {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return {};
    const auto hasSuffix = [&](const ExportImageType& type) {
        return extensionsOfType(type.uti).contains(suffix, Qt::CaseInsensitive);
    };
    // Two searches tell a type this document may not use from one that is not written at all. In
    // CMYK mode "scan.jpg" fails the first and, where JPEG is writable, matches the second and
    // gives "JPEG"; "notes.txt" fails both. Outside CMYK mode both run over the same list, so the
    // result is empty.
    const std::vector<ExportImageType>& offered = exportImageTypes();
    if (std::any_of(offered.begin(), offered.end(), hasSuffix))
        return {};
    for (const ExportImageType& type : allImageTypes())
        if (hasSuffix(type))
            return type.localized;
    return {};
}

// The setters change only the fields; the choices reach the user defaults here. A sheet that
// closes without asking for the options therefore leaves the stored ones as they were.
pw::ExportOptions ImageExportView::optionsDictionary() {
    pw::ExportOptions options;
    options.lossyCompressionQuality = _quality;
    // The stored choices 0, 1 and 2 are turned into the TIFF format's own compression codes: 1 for
    // none, 5 for LZW and 32773 for PackBits.
    options.tiffCompression = _tiffCompression == CompressionLZW        ? 5
                              : _tiffCompression == CompressionPackBits ? 32773
                                                                        : 1;
    options.transparentImage = _transparent;
    options.resolution = _resolution;
    _defaults.setFloat(_resolution, ResolutionKey);
    _defaults.setFloat(_quality, QualityKey);
    // Stores the user's choice and not exportType(): exporting a CMYK document as TIFF while PNG
    // is chosen keeps PNG for the next time.
    _defaults.setString(_exportType, TypeKey);
    _defaults.setBool(_transparent, TransparentKey);
    _defaults.setInteger(_tiffCompression, TiffCompressionKey);
    return options;
}

// --- The sheet ---

void ImageExportView::setSavePanel(QFileDialog* panel) {
    // Setting the same sheet again only refreshes its filter and suffix; releasing the view would
    // take it out of the sheet that is showing it.
    if (_savePanel == panel)
        return applyTypeToSavePanel();
    releaseView();
    _savePanel = panel;
    applyTypeToSavePanel();
}

// The view goes back to this object before the sheet that shows it is destroyed.
void ImageExportView::releaseView() {
    // Qt deletes a widget along with its parent, so a view left in the sheet would go with it.
    // Should that happen, the QPointer turns null and exportView builds a fresh view.
    if (_exportImageOptionView && _exportImageOptionView->parent()) {
        _exportImageOptionView->hide();
        _exportImageOptionView->setParent(nullptr);
    }
}

void ImageExportView::applyTypeToSavePanel() {
    if (!_savePanel)
        return;
    const QStringList extensions = allowedFileExtensions();
    if (extensions.isEmpty())
        return;
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // For JPEG the filter reads "JPEG image (*.jpg *.jpeg *.jpe)" and the default suffix is jpg.
    _savePanel->setNameFilter(fileKindName(exportType()) + QStringLiteral(" (") +
                              patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    _savePanel->setDefaultSuffix(extensions.front());
}

// --- The view ---

QWidget* ImageExportView::exportView() {
    if (!_exportImageOptionView)
        buildView();
    updateControls();
    return _exportImageOptionView;
}

void ImageExportView::buildView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ImageExportView"));
    auto* form = new QFormLayout(view);

    _typeMenu = new QComboBox(view);
    form->addRow(pf::localizedString("Format:"), _typeMenu);
    // The identifier is copied out of the row before setExportType runs, because updateControls
    // then clears and refills this very menu.
    connect(_typeMenu, &QComboBox::activated, this,
            [this](int row) { setExportType(_typeMenu->itemData(row).toString()); });

    _resolutionField = new QDoubleSpinBox(view);
    // The same range that isUsableResolution accepts. With no decimals a stored 72.4 shows as 72,
    // yet _resolution stays 72.4 because updateControls blocks the field's signal.
    _resolutionField->setRange(1.0, double(MaxResolution));
    _resolutionField->setDecimals(0);
    _resolutionField->setSuffix(pf::localizedString(" dpi"));
    form->addRow(pf::localizedString("Resolution:"), _resolutionField);
    connect(_resolutionField, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { setResolution(float(value)); });

    _drawBackgroundButton = new QCheckBox(pf::localizedString("Transparent background"), view);
    form->addRow(QString(), _drawBackgroundButton);
    connect(_drawBackgroundButton, &QCheckBox::toggled, this,
            [this](bool on) { setTransparent(on); });

    auto* selectionRow = new QWidget(view);
    auto* selectionLayout = new QHBoxLayout(selectionRow);
    selectionLayout->setContentsMargins(0, 0, 0, 0);
    _selectionMatrix = new QButtonGroup(view);
    const char* const rows[] = {"Selection only", "Whole drawing"};
    // The button ids are the row numbers setSelectionOnly takes and selectionOnly returns, so the
    // order of the two names matters.
    for (int row = 0; row < 2; ++row) {
        auto* button = new QRadioButton(pf::localizedString(rows[row]), selectionRow);
        _selectionMatrix->addButton(button, row);
        selectionLayout->addWidget(button);
    }
    selectionLayout->addStretch();
    form->addRow(pf::localizedString("Export:"), selectionRow);
    connect(_selectionMatrix, &QButtonGroup::idClicked, this,
            [this](int row) { setSelectionOnly(row); });

    _optionsTabs = new QStackedWidget(view);
    // Pages go in as 0 empty, 1 quality, 2 compression, to match the tab constants; a page added
    // in between would shift what exportTab selects.
    _optionsTabs->addWidget(new QWidget(_optionsTabs));
    auto* qualityPage = new QWidget(_optionsTabs);
    auto* qualityLayout = new QFormLayout(qualityPage);
    qualityLayout->setContentsMargins(0, 0, 0, 0);
    _qualitySlider = new QSlider(Qt::Horizontal, qualityPage);
    _qualitySlider->setRange(0, 100);
    qualityLayout->addRow(pf::localizedString("Quality:"), _qualitySlider);
    connect(_qualitySlider, &QSlider::valueChanged, this,
            [this](int value) { setQuality(float(value) / 100.0f); });
    _optionsTabs->addWidget(qualityPage);
    auto* compressionPage = new QWidget(_optionsTabs);
    auto* compressionLayout = new QFormLayout(compressionPage);
    compressionLayout->setContentsMargins(0, 0, 0, 0);
    _compressionMenu = new QComboBox(compressionPage);
    // The row number is itself the stored compression value, so the names must keep the order of
    // CompressionNone, CompressionLZW and CompressionPackBits.
    for (const char* name : {"None", "LZW", "PackBits"})
        _compressionMenu->addItem(pf::localizedString(name));
    compressionLayout->addRow(pf::localizedString("Compression:"), _compressionMenu);
    connect(_compressionMenu, &QComboBox::activated, this,
            [this](int row) { setTiffCompression(row); });
    _optionsTabs->addWidget(compressionPage);
    form->addRow(_optionsTabs);
    // Set last: until then updateControls returns at once, so no half-built control is touched.
    _exportImageOptionView = view;
}

void ImageExportView::updateControls() {
    // Also guards the plain control pointers, which are no longer valid once a sheet has destroyed
    // the view with its children.
    if (!_exportImageOptionView)
        return;
    // The option setters call this method, and the field and the slider emit valueChanged when set
    // from code; unblocked, they would call the setters again in the middle of the refresh. The
    // selection buttons need no blocker, as idClicked comes from clicks and not from setChecked.
    const QSignalBlocker blockType(_typeMenu), blockResolution(_resolutionField),
        blockBackground(_drawBackgroundButton), blockQuality(_qualitySlider),
        blockCompression(_compressionMenu);
    _typeMenu->clear();
    for (const ExportImageType& type : exportImageTypes())
        _typeMenu->addItem(type.localized, type.uti);
    // findData gives -1 for an identifier not in the list, which would leave the menu without a
    // current row; the first row is taken instead.
    _typeMenu->setCurrentIndex(std::max(0, _typeMenu->findData(exportType())));
    _resolutionField->setValue(double(_resolution));
    _drawBackgroundButton->setChecked(_transparent);
    // EPS and PDF disable the box without clearing _transparent, so the choice is back when an
    // image type is picked.
    _drawBackgroundButton->setEnabled(!isVectorType(exportType()));
    for (QAbstractButton* button : _selectionMatrix->buttons())
        button->setEnabled(_enableSelection);
    _selectionMatrix->button(selectionOnly())->setChecked(true);
    // Rounded, because a float such as 0.29 times 100 may fall just short of 29 and truncation
    // would move the slider down a step.
    _qualitySlider->setValue(int(std::lround(_quality * 100.0f)));
    _compressionMenu->setCurrentIndex(_tiffCompression);
    _optionsTabs->setCurrentIndex(exportTab());
}
