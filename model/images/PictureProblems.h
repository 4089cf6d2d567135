// PictureProblems: the pictures that could not be drawn, gathered while a drawing is read.
#pragma once

#include <QString>
#include <QStringList>

// While one lives, pictures loaded on its thread that draw as a crossed box add why; the
// innermost one collects. Without one, a report goes to the log only.
class PictureProblems {
public:
    PictureProblems();
    ~PictureProblems();
    PictureProblems(const PictureProblems&) = delete;
    PictureProblems& operator=(const PictureProblems&) = delete;

    // Logs the problem and adds it to the innermost live collector of this thread.
    static void report(const QString& problem);
    const QStringList& problems() const { return _problems; }

private:
    QStringList _problems;
    PictureProblems* _outer;
};
