// DrawingPackage: the names a drawing's package goes by and its document type, for code that
// writes, opens or looks into packages without the document class.
#pragma once

namespace pf {
struct DocumentType;
}

namespace pw {

// A folder with the extension "plotdoc": the regular file "Plotwright", a keyed archive of the
// settings and the database, and the drawing's page as a one-page PDF in
// "QuickLook/Preview.pdf".
class DrawingPackage {
public:
    static constexpr const char* TypeName = "PlotwrightDocument";
    static constexpr const char* Extension = "plotdoc";
    static constexpr const char* ArchiveEntry = "Plotwright";
    static constexpr const char* PreviewEntry = "QuickLook/Preview.pdf";

    // The drawing's kind for the document controller: new documents come with their window.
    static pf::DocumentType documentType();
};

} // namespace pw
