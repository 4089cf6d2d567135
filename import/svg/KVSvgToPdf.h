// KVSvgToPdf: an SVG file turned into one PDF page by librsvg, in the limited import process.
#pragma once

#include "platform/services/ProcessRunner.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The SVG is drawn on a page of its intrinsic size (a CSS pixel is a point), as librsvg's own
// converter sizes it from width, height and viewBox, whatever the maximum size (up to
// MaxPageSize, the largest page PDF readers take). A document without width, height and viewBox
// is laid out in a square of the maximum size, as a browser shows it, on a page that reaches to
// the far corner of its drawing within that square. The file is untrusted: files larger than
// MaxSvgBytes are refused, librsvg keeps its own limits, and references load only as librsvg
// allows them, from the SVG's folder or below and never from the network. The rendering runs in
// the import program under process limits, so a hostile file can at worst make it fail.
class KVSvgToPdf {
public:
    // librsvg holds some 30 bytes for each byte of a plain drawing's SVG (a file of 100,000
    // shapes, 22.6 MB, peaks at 650 MiB): a file of this size stays within the import program's
    // address space.
    static constexpr qint64 MaxSvgBytes = qint64{48} << 20;
    static constexpr int DefaultMaxWindowSize = 1400;
    static constexpr double MaxPageSize = 14400.0;

    // The PDF data of the page, or nothing with a user-visible reason in *message.
    static std::optional<QByteArray> convertSVGFiletoPDF(const QString& path, int maxWindowSize,
                                                         QString* message = nullptr);
    // Only file URLs are taken.
    static std::optional<QByteArray> convertSVGURLtoPDF(const QUrl& url, int maxWindowSize,
                                                        QString* message = nullptr);
    // SVG data without a file: no reference is loaded.
    static std::optional<QByteArray> convertSVGDataToPDF(const QByteArray& svg, int maxWindowSize,
                                                         QString* message = nullptr);

    // The import program is there and its librsvg renders whole documents.
    static bool isWebkitSupportingSVG();

    // Where the rendering runs; tests may tighten the limits.
    static pf::ProcessLimits defaultProcessLimits();
    static void setProcessLimits(const pf::ProcessLimits& limits);

    // --- The import program's end: the page for `svg` read with `baseFile` (empty: none) as
    // its location, or nothing when librsvg cannot load or draw it.
    static std::optional<QByteArray>
    renderInThisProcess(const QByteArray& svg, const QString& baseFile, int maxWindowSize);
    // librsvg 2.52 or later, which draws a document into a viewport.
    static bool librsvgRendersDocuments();

private:
    static std::optional<QByteArray> convert(const QByteArray& svg, const QString& baseFile,
                                             int maxWindowSize, QString* message);
};
