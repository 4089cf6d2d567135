// Hostile PDF and EPS files the user tests place as pictures, made at test time: each draws
// forever, or far longer than a picture may, in its own way.
#pragma once

#include <QByteArray>
#include <QList>

namespace pwuser {

// A PDF file of the objects, numbered from 1 (the catalogue), with its cross-reference table.
inline QByteArray pdfOf(const QList<QByteArray>& objects) {
    QByteArray file = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << file.size();
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = file.size();
    file += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    return file + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
}

inline QByteArray stream(const QByteArray& dictionary, const QByteArray& body) {
    return "<< /Length " + QByteArray::number(body.size()) + " " + dictionary + " >>\nstream\n" +
           body + "\nendstream";
}

// zlib data, as /FlateDecode reads it (qCompress puts the length in front).
inline QByteArray deflated(const QByteArray& data) {
    return qCompress(data, 9).mid(4);
}

// One page of `size` points: object 3, its content object 4, `more` from object 5 on.
inline QByteArray onePage(int size, const QByteArray& resources, const QByteArray& content,
                   const QList<QByteArray>& more = {}) {
    return pdfOf(QList<QByteArray>{"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                                       QByteArray::number(size) + " " + QByteArray::number(size) +
                                       "] /Contents 4 0 R /Resources " + resources + " >>",
                                   content} +
                 more);
}

// Forms drawing ten forms each, nine levels deep.
inline QByteArray formFanOut() {
    const QByteArray calls = QByteArray("/F Do ").repeated(10);
    QList<QByteArray> forms;
    for (int level = 0; level < 9; ++level)
        forms << stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources "
                        "<< /XObject << /F " +
                            QByteArray::number(6 + level) + " 0 R >> >>",
                        level == 8 ? "0 0 1 1 re f" : calls);
    return onePage(200, "<< /XObject << /F 5 0 R >> >>", stream("", calls), forms);
}

inline QByteArray nestedSaves() {
    const int depth = 1000000;
    const QByteArray content =
        QByteArray("q ").repeated(depth) + "0 0 1 1 re f" + QByteArray(" Q").repeated(depth);
    return onePage(200, "<< >>", stream("/Filter /FlateDecode", deflated(content)));
}

inline QByteArray selfReferringPattern() {
    return onePage(200, "<< /Pattern << /P 5 0 R >> >>",
                   stream("", "/Pattern cs /P scn 0 0 200 200 re f"),
                   {stream("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 "
                           "/BBox [0 0 10 10] /XStep 10 /YStep 10 "
                           "/Resources << /Pattern << /P 5 0 R >> >>",
                           "/Pattern cs /P scn 0 0 10 10 re f")});
}

// A profile inflating to 4 MB of nothing, set two thousand times.
inline QByteArray iccBomb() {
    return onePage(200, "<< /ColorSpace << /CS0 [/ICCBased 5 0 R] >> >>",
                   stream("", QByteArray("/CS0 cs 0.5 0.5 0.5 sc 0 0 10 10 re f\n").repeated(2000)),
                   {stream("/N 3 /Filter /FlateDecode", deflated(QByteArray(4 << 20, '\0')))});
}

// An image claiming 100,000 pixels a side, of a megabyte of zeros.
inline QByteArray hugeImage() {
    return onePage(200, "<< /XObject << /I 5 0 R >> >>", stream("", "200 0 0 200 0 0 cm /I Do"),
                   {stream("/Type /XObject /Subtype /Image /Width 100000 /Height 100000 "
                           "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                           deflated(QByteArray(1 << 20, '\0')))});
}

// Blue, with a red square in its middle.
inline QByteArray ordinaryPicture() {
    return onePage(100, "<< >>", stream("", "0 0 1 rg 10 10 80 80 re f 1 0 0 rg 30 30 40 40 re f"));
}

inline const QByteArray EpsLoop =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n{} loop\nshowpage\n%%EOF\n";

struct HostilePicture {
    const char* name;
    const char* file; // its name, which tells its kind
    QByteArray data;
};

// Every hostile file above, PDF and EPS.
inline QList<HostilePicture> hostilePictures() {
    return {{"forms drawing ten forms a level", "fanout.pdf", formFanOut()},
            {"a million nested saves", "saves.pdf", nestedSaves()},
            {"a pattern drawing itself", "pattern.pdf", selfReferringPattern()},
            {"a profile inflated again and again", "icc.pdf", iccBomb()},
            {"an image claiming 100,000 pixels a side", "image.pdf", hugeImage()},
            {"an EPS program that never ends", "loop.eps", EpsLoop}};
}

} // namespace pwuser
