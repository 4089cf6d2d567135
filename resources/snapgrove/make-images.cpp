// Draws Snapgrove's bundled images: the refresh button's four faces and one badge per licence.
// Run through ./make-images from this folder; the images it writes are committed.
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

// Paints small images in memory and writes them as TIFF files into the current directory. Each
// drawing function starts from a transparent canvas and returns the finished image, which main
// passes to save. One flag carries success through the whole run: after the first failed write
// nothing more is written, and the exit code is 1.
const QColor kFace(80, 80, 80);
const QColor kPressedFace(20, 20, 20);

bool save(const QImage& image, const QString& name) {
    // Uncompressed: Qt's reader of LZW-compressed TIFF complains on every read.
    QImageWriter writer(name, "tiff");
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(writer.errorString()));
    return false;
}

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has uninitialised pixels, so it must be filled before anything is
    // blended onto it.
    image.fill(Qt::transparent);
    return image;
}

// A circular arrow: three quarters of a ring with an arrow head at its end.
QImage reloadFace(const QColor& color) {
    QImage image = canvas(19, 19);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::FlatCap));
    const QRectF ring(4, 4, 11, 11);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc starts
    // at twelve o'clock and runs 270 degrees clockwise to nine o'clock, leaving the top left
    // quarter open.
    painter.drawArc(ring, 90 * 16, -270 * 16);
    QPainterPath head;
    head.moveTo(9.5, 0.5);
    head.lineTo(14, 4);
    head.lineTo(9.5, 7.5);
    head.closeSubpath();
    painter.fillPath(head, color);
    return image;
}

// A cross.
QImage stopFace(const QColor& color) {
    QImage image = canvas(19, 19);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 5), QPointF(14, 14));
    painter.drawLine(QPointF(14, 5), QPointF(5, 14));
    return image;
}

// A small badge with the licence's short name.
QImage licenseBadge(const QString& text, const QColor& background) {
    QImage image = canvas(80, 15);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(background);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    // The half-pixel inset puts the one-pixel outline on whole pixels: centred on x = 0.5 and
    // 79.5, it fills columns 0 and 79 of the 80.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 79, 14), 3, 3);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    // Text takes its colour from the pen, so this replaces the outline's grey.
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 80, 15), Qt::AlignCenter, text);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    // Drawing the badges' text needs fonts, which Qt provides only once this object exists.
    QGuiApplication application(argc, argv);
    bool ok = save(reloadFace(kFace), QStringLiteral("Reload.tif")) &&
              save(reloadFace(kPressedFace), QStringLiteral("ReloadPressed.tif")) &&
              save(stopFace(kFace), QStringLiteral("Stop.tif")) &&
              save(stopFace(kPressedFace), QStringLiteral("StopPressed.tif"));
    // A row's position becomes its file number: ALL RIGHTS is License_0.tif and PUBLIC DOMAIN
    // License_10.tif. Inserting or moving a row therefore renumbers others.
    const struct {
        const char* text;
        QColor background;
    } badges[] = {
        {"ALL RIGHTS", QColor(120, 120, 120)},  {"CC BY-NC-SA", QColor(70, 110, 60)},
        {"CC BY-NC", QColor(70, 110, 60)},      {"CC BY-NC-ND", QColor(70, 110, 60)},
        {"CC BY", QColor(60, 120, 60)},         {"CC BY-SA", QColor(60, 120, 60)},
        {"CC BY-ND", QColor(60, 120, 60)},      {"NO KNOWN ©", QColor(70, 90, 140)},
        {"US GOV WORK", QColor(70, 90, 140)},   {"CC0", QColor(70, 90, 140)},
        {"PUBLIC DOMAIN", QColor(70, 90, 140)},
    };
    for (int i = 0; i < int(std::size(badges)); ++i)
        ok = ok && save(licenseBadge(QString::fromUtf8(badges[i].text), badges[i].background),
                        QStringLiteral("License_%1.tif").arg(i));
    return ok ? 0 : 1;
}
