// QtSoundPlayer: a short WAV sound played through QSoundEffect.
#pragma once

#include "inspector/media/SoundPlayer.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QSoundEffect;

namespace pw {

// QSoundEffect reads only from a URL: the bytes are written once to a file of the process's own
// temporary folder, named `name`.wav. Without an audio output the sound is simply not heard.
class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer(const QString& name, const QByteArray& wav);
    ~QtSoundPlayer() override;

    void play() override;

private:
    std::unique_ptr<QSoundEffect> _effect;
};

} // namespace pw
