// ImageExportView: the export sheet's options (type, resolution, quality, transparency, TIFF
// compression, selection only), kept in the user defaults, and the view that edits them.
#pragma once

#include "canvas/ExportOptions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QSlider;
class QStackedWidget;
class QWidget;

namespace pf {
class UserDefaults;
}

// One shared instance per process (imageExportView); its fields carry the last choices from one
// export sheet to the next, and the user defaults carry them from one launch to the next. Values
// read from the defaults are checked: a resolution that is not a number in 1..MaxResolution
// becomes 300, a quality outside 0..1 becomes 0.5, an unknown TIFF compression LZW and a type
// that cannot be written TIFF.
//
// The view (exportView) is made on first use and belongs to this object; a sheet borrows it
// through setSavePanel and gives it back with setSavePanel(nullptr) (or by being destroyed).
// Main thread only.
class ImageExportView : public QObject {
    Q_OBJECT

public:
    // The user defaults keys.
    static constexpr const char* ResolutionKey = "ExportResolution";
    static constexpr const char* QualityKey = "ExportQuality";
    static constexpr const char* TypeKey = "ExportType";
    static constexpr const char* TransparentKey = "ExportTransparent";
    static constexpr const char* TiffCompressionKey = "ExportTiffCompression";

    static constexpr const char* EPSType = "com.adobe.encapsulated-postscript";
    static constexpr const char* PDFType = "com.adobe.pdf";
    static constexpr const char* TIFFType = "public.tiff";
    static constexpr const char* JPEGType = "public.jpeg";

    // TIFF compression choices, as stored.
    static constexpr int CompressionNone = 0;
    static constexpr int CompressionLZW = 1;
    static constexpr int CompressionPackBits = 2;

    // The options pages of exportTab.
    static constexpr int NoOptionsTab = 0;
    static constexpr int QualityTab = 1;
    static constexpr int CompressionTab = 2;

    static constexpr float DefaultResolution = 300.0f;
    static constexpr float MaxResolution = 10000.0f;

    // One entry of a type list: the type identifier and its display name.
    struct ExportImageType {
        QString uti;
        QString localized;
    };

    // Registers the five export defaults.
    static void initialize(pf::UserDefaults& defaults);
    // The shared instance over the standard user defaults, made on first use.
    static ImageExportView& imageExportView();

    // Reads the options from `defaults` (registering them first); `defaults` outlives the view.
    explicit ImageExportView(pf::UserDefaults& defaults, QObject* parent = nullptr);
    ~ImageExportView() override;

    // Every writable image type (in the writer's order), then EPS and PDF.
    static const std::vector<ExportImageType>& allImageTypes();
    // The types that hold CMYK: TIFF, then EPS and PDF.
    static const std::vector<ExportImageType>& cmykImageTypes();

    // --- The options ---
    QWidget* exportView();
    bool transparent() const { return _transparent; }
    void setTransparent(bool transparent);
    // 0 selection only, 1 the whole drawing; reads 1 while the selection choice is disabled.
    int selectionOnly() const { return _enableSelection ? _selectionOnly : 1; }
    void setSelectionOnly(int row);
    bool enableSelection() const { return _enableSelection; }
    void setEnableSelection(bool enable);
    bool cmykMode() const { return _cmykMode; }
    void setCMYKMode(bool cmykMode);
    bool exportOnlySelection() const { return selectionOnly() == 0; }
    float resolution() const { return _resolution; }
    void setResolution(float resolution);
    float quality() const { return _quality; }
    void setQuality(float quality);
    int tiffCompression() const { return _tiffCompression; }
    void setTiffCompression(int compression);

    // The sheet the view is shown in (not owned); the current type is applied to it again.
    void setSavePanel(QFileDialog* panel);
    // The options page of the current type: CompressionTab for TIFF, QualityTab for JPEG and
    // JPEG 2000, NoOptionsTab otherwise.
    int exportTab() const;
    // Keeps the type and, with a sheet, makes its file names take the type's extensions.
    void setExportType(const QString& identifier);
    // The chosen type; in CMYK mode one that is not a CMYK type gives the first CMYK type.
    QString exportType() const;
    const std::vector<ExportImageType>& exportImageTypes() const;
    // The extensions a file of the current type may have; the first is given to names
    // without one.
    QStringList allowedFileExtensions() const;
    // `path` when its extension is allowed (any case), else `path` with the first allowed one.
    QString pathWithAllowedExtension(const QString& path) const;
    // A name typed with the extension of another type on offer ("chart.pdf" while PNG is
    // chosen) asks for that type: it becomes the export type. Other names change nothing.
    void chooseTypeOfExtension(const QString& path);
    // The name of the type `path`'s extension asks for when this document cannot be written in
    // it ("typed.png" in a CMYK document, where only TIFF, EPS and PDF hold CMYK); else empty.
    QString unwritableTypeOfExtension(const QString& path) const;

    // The options of the canvas's export; stores the five defaults.
    pw::ExportOptions optionsDictionary();

private:
    static QStringList extensionsOfType(const QString& type);
    void readDefaults();
    void buildView();
    void updateControls();
    void applyTypeToSavePanel();
    void releaseView();

    pf::UserDefaults& _defaults;
    QPointer<QWidget> _exportImageOptionView;
    QCheckBox* _drawBackgroundButton = nullptr;
    QButtonGroup* _selectionMatrix = nullptr;
    QComboBox* _typeMenu = nullptr;
    QDoubleSpinBox* _resolutionField = nullptr;
    QSlider* _qualitySlider = nullptr;
    QComboBox* _compressionMenu = nullptr;
    QStackedWidget* _optionsTabs = nullptr;
    QPointer<QFileDialog> _savePanel;
    QString _exportType;
    int _tiffCompression = CompressionLZW;
    float _quality = 0.5f;
    float _resolution = DefaultResolution;
    bool _transparent = true;
    int _selectionOnly = 1;
    bool _enableSelection = false;
    bool _cmykMode = false;
};
