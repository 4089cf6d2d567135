// plPDFImport: one import of a PDF, EPS, Illustrator or SVG file (or pasted PDF data) into a drawing.
#pragma once

#include "document/files/VectorImporter.h"
#include "import/pdf/KVPDFParser.h"
#include "platform/services/PostScriptConverter.h"

#include <memory>

class MyDocument;
class plAttribute;
namespace pw {
class PdfImportSession;
}

// Brings the data to PDF (EPS through ghostscript, SVG through librsvg), lets the user choose a
// page of a file with several, has the parser scan that page in the import process, and turns
// its records into elements (PdfElementConversion). The data is untrusted throughout: files and data are taken
// up to MaxDataBytes, the conversion and the scan run in limited child processes.
//
// One object serves one import; make a new one for the next.
class plPDFImport : public pw::VectorImport {
public:
    // The EPS converter's cap: no file or data larger than the PDF it may produce is taken.
    static constexpr qint64 MaxDataBytes = pf::PostScriptConverter::MaxPdfBytes;

    // No document: the elements start from the default style and cannot be appended.
    plPDFImport() = default;
    explicit plPDFImport(MyDocument& document) : _document(&document) {}
    ~plPDFImport() override;

    static bool canImportFromFile(const QString& path);
    // SVG files are drawn into PDF by librsvg in the import program, when it is there.
    static bool isWebkitSupportingSVG();

    bool setFileToParse(const QString& path) override;
    bool setData(const QByteArray& data, const QString& type) override;
    bool isProtected() override;
    bool possiblyIncopatibleAIFile() const override { return _possiblyIncopatibleAIFile; }
    bool parse() override;
    plDatabaseGroup::Members databaseElements() override;
    void appendDatabaseElements(bool grouped) override;
    pf::Rect documentBounds() override;
    void displayErrors() override;
    QString problem() const override { return _problem; }

    // The parser of the chosen page; null until data were taken.
    KVPDFParser* parser() const { return _parser.get(); }
    int page() const { return _page; }
    // Where the parser runs (tests scan in this process).
    void setIsolation(KVPDFParser::Isolation isolation) { _isolation = isolation; }

    // The installation of the process (the vector importer and the PDF picture flattener):
    // main() calls it once.
    static void install();

private:
    // `started`, when given, is the import program started while the data were converted.
    bool setPdfData(const QByteArray& data,
                    std::shared_ptr<pw::PdfImportSession> started = nullptr);
    bool setSvgPdfData(const QByteArray& pdf, std::shared_ptr<pw::PdfImportSession> started);
    std::shared_ptr<plAttribute> baseStyle() const;
    bool failed(const QString& problem);

    std::unique_ptr<KVPDFParser> _parser;
    bool _possiblyIncopatibleAIFile = false;
    MyDocument* _document = nullptr; // not owned
    int _page = 0;
    bool _isSvg = false;
    KVPDFParser::Isolation _isolation = KVPDFParser::Isolation::ChildProcess;
    QString _problem;
};
