// Charts as other programs write them, made at test time in a temporary folder.
#pragma once

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace pwtest {

inline QString written(const QTemporaryDir& folder, const QString& name, const QByteArray& data) {
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() ? file.fileName()
                                                                               : QString();
}

// What gnuplot writes into `name` running `script`; empty when it writes nothing.
inline QString gnuplotOutput(const QTemporaryDir& folder, const QByteArray& script,
                             const QString& name) {
    if (!pwtest::programOutput("gnuplot", {}, folder.path(), script))
        return {};
    return QFileInfo::exists(folder.filePath(name)) ? folder.filePath(name) : QString();
}

// A chart with a title, axis names, a boxed key and two series, as gnuplot's terminal draws it.
inline QString gnuplotChart(const QTemporaryDir& folder, const QString& terminal,
                            const QString& name) {
    const QByteArray script =
        "set terminal " + terminal.toUtf8() + " font \"DejaVu Sans,10\"\n"
        "set output \"" + name.toUtf8() + "\"\n"
        "set title \"Monthly rainfall and temperature\"\n"
        "set xlabel \"Month\"\nset ylabel \"Value\"\nset key box top left\nset grid\n"
        "plot [0:12] sin(x/2)*10+15 title \"Temperature\" with lines lw 2, "
        "cos(x/3)*20+40 title \"Rainfall\" with linespoints\n";
    return gnuplotOutput(folder, script, name);
}

// A page of only a title, set large by cairo with the font's kerning as gnuplot's terminal
// writes it: strings of a TJ array apart by each kerning pair's shift. The terminal sets its
// font at two thirds of the size asked, here a whole 18 points.
inline QString gnuplotTitle(const QTemporaryDir& folder, const QString& title,
                            const QString& name) {
    const QByteArray script = "set terminal pdfcairo size 6in,1.5in font \"DejaVu Sans,27\"\n"
                              "set output \"" + name.toUtf8() + "\"\n"
                              "set title \"" + title.toUtf8() + "\"\n"
                              "unset border\nunset tics\nunset key\nplot [0:1] [0:1] NaN\n";
    return gnuplotOutput(folder, script, name);
}

// The file `name` a matplotlib script saves (its one argument), run by Debian's interpreter,
// which has Debian's matplotlib, whatever else is on the path; empty when it fails.
inline QString matplotlibOutput(const QTemporaryDir& folder, const QString& scriptName,
                                const QByteArray& script, const QString& name) {
    const QString path = written(folder, scriptName, script);
    if (path.isEmpty() || !pwtest::programOutput("/usr/bin/python3", {path, name}, folder.path()))
        return {};
    return QFileInfo::exists(folder.filePath(name)) ? folder.filePath(name) : QString();
}

// Lines with a legend beside a field of colours with its colour bar, as matplotlib saves them.
inline QString matplotlibChart(const QTemporaryDir& folder, const QString& name) {
    return matplotlibOutput(folder, "chart.py", R"(import sys
import matplotlib
matplotlib.use("Agg")
matplotlib.rcParams["svg.hashsalt"] = "plotwright"
import matplotlib.pyplot as plt
import numpy as np
figure, (lines, field) = plt.subplots(1, 2, figsize=(8, 3.5))
x = np.linspace(0, 10, 60)
lines.plot(x, np.sin(x), label="Sine wave")
lines.plot(x, np.cos(x), "--", label="Cosine wave")
lines.set_title("Waves")
lines.set_xlabel("Time")
lines.set_ylabel("Height")
lines.legend()
picture = field.imshow(np.add.outer(np.arange(12), np.arange(16)) % 7, cmap="viridis")
field.set_title("Field")
figure.colorbar(picture, ax=field, label="Level")
figure.tight_layout()
figure.savefig(sys.argv[1])
)", name);
}

// matplotlib's hexbin (each hexagon one form, coloured before it is drawn) beside dotted and
// dash-dotted lines, as matplotlib saves them.
inline QString matplotlibHexbin(const QTemporaryDir& folder, const QString& name) {
    return matplotlibOutput(folder, "hexbin.py", R"(import sys
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np
generator = np.random.default_rng(7)
figure, (cells, lines) = plt.subplots(1, 2, figsize=(7, 3))
cells.hexbin(generator.normal(size=400), generator.normal(size=400), gridsize=8, cmap="plasma")
cells.set_axis_off()
x = np.linspace(0, 6, 50)
lines.plot(x, np.sin(x), ":", linewidth=2)
lines.plot(x, np.cos(x), "-.", linewidth=1.5)
lines.set_axis_off()
figure.savefig(sys.argv[1])
)", name);
}

// A PostScript page of small pictures (colour samples, a grey ramp, stencil bars in two
// colours), a dashed line and a hairline, made into PDF by ghostscript's ps2pdf, which writes
// such small pictures into the content stream.
inline QString ghostscriptSmallImages(const QTemporaryDir& folder, const QString& name) {
    const QString source = written(folder, "pictures.ps", R"(%!PS-Adobe-3.0
%%BoundingBox: 0 0 300 200
<< /PageSize [300 200] >> setpagedevice
gsave 20 90 translate 90 90 scale
4 4 8 [4 0 0 -4 0 4] {<ff0000 00ff00 0000ff ffff00 00ffff ff00ff 000000 808080
ffffff 400000 004000 000040 c08040 4080c0 80c040 202020>} false 3 colorimage grestore
gsave 130 90 translate 60 90 scale
3 1 8 [3 0 0 -1 0 1] {<2080e0>} image grestore
0 0 1 setrgbcolor gsave 20 60 translate 200 6 scale
1 1 true [1 0 0 -1 0 1] {<ff>} imagemask grestore
1 0 0 setrgbcolor gsave 220 90 translate 60 60 scale
8 8 true [8 0 0 -8 0 8] {<183c7effff7e3c18>} imagemask grestore
0 setgray 3 setlinewidth [9 4] 2 setdash 20 40 moveto 280 40 lineto stroke
[] 0 setdash 0 setlinewidth 20 20 moveto 280 25 lineto stroke
showpage
)");
    if (source.isEmpty() || !pwtest::programOutput("ps2pdf", {source, name}, folder.path()))
        return {};
    return QFileInfo::exists(folder.filePath(name)) ? folder.filePath(name) : QString();
}

} // namespace pwtest
