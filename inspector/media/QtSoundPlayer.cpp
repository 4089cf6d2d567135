// Sounds through Qt Multimedia's sound effect, from WAV bytes made by the program.
#include "inspector/media/QtSoundPlayer.h"

#include "platform/services/Logging.h"

#include <QFile>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>

namespace pw {

namespace {

// Writes each sound's bytes to a WAV file in one temporary folder and has a sound effect play it
// from there. The folder is made on first use, shared by the players and removed at exit. If it or
// the file fails, the effect gets no source and play is silent.
QTemporaryDir& soundFolder() {
    static QTemporaryDir folder;
    return folder;
}

} // namespace

QtSoundPlayer::QtSoundPlayer(const QString& name, const QByteArray& wav)
    : _effect(std::make_unique<QSoundEffect>()) {
    if (!soundFolder().isValid()) {
        pf::logMessage(QStringLiteral("No folder for the sound %1").arg(name));
        return;
    }
    const QString path = soundFolder().filePath(name + QStringLiteral(".wav"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size()) {
        pf::logMessage(QStringLiteral("The sound %1 could not be written").arg(name));
        return;
    }
    // Closing flushes the buffered bytes, so the effect finds a complete file.
    file.close();
    _effect->setSource(QUrl::fromLocalFile(path));
}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play() {
    _effect->play();
}

} // namespace pw
