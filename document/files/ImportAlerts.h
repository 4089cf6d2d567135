// ImportAlerts: the messages opening and importing vector files show, and the checks they share.
#pragma once

#include <QString>

#include <functional>

namespace pw {

class VectorImport;

class ImportAlerts {
public:
    // An informational alert: a title, a message and OK. Tests replace it.
    using Alert = std::function<void(const QString& title, const QString& message)>;
    // A question with a cancelling default button and one that goes on; true to go on.
    using Question = std::function<bool(const QString& title, const QString& message,
                                        const QString& cancel, const QString& proceed)>;
    static void setAlert(Alert alert);
    static void setQuestion(Question question);

    static void alert(const QString& title, const QString& message);
    // "SVG Support": SVG files cannot be brought to PDF here.
    static void svgSupportAlert();
    // "Open Document": the file could not be taken, with the reason when there is one.
    static void cannotOpenAlert(const QString& reason);
    // The same under another title (the command that tried).
    static void cannotOpenAlert(const QString& title, const QString& reason);
    // What a placed picture file that draws as a crossed box tells the user, naming the file
    // (data without a file: an empty path).
    static QString pictureProblemMessage(const QString& path, const QString& problem);
    // "Open Document": the pictures of an opened drawing that draw as crossed boxes, and why.
    static void pictureProblemsAlert(const QStringList& problems);
    // The protected-file alert, then the Illustrator-compatibility question: false when the
    // file is protected or the user cancels.
    static bool mayParse(VectorImport& import);
};

} // namespace pw
