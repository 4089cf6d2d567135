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

// Lines with a legend beside a field of colours with its colour bar, as matplotlib saves them.
inline QString matplotlibChart(const QTemporaryDir& folder, const QString& name) {
    const QString script = written(folder, "chart.py", R"(import sys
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
)");
    // Debian's interpreter, which has Debian's matplotlib, whatever else is on the path.
    if (script.isEmpty() || !pwtest::programOutput("/usr/bin/python3", {script, name}, folder.path()))
        return {};
    return QFileInfo::exists(folder.filePath(name)) ? folder.filePath(name) : QString();
}

} // namespace pwtest
