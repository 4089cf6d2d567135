// SoundPlayer: one short sound the panels play, swappable for a recorder in tests.
#pragma once

namespace pw {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the sound from its beginning; never waits for it.
    virtual void play() = 0;
};

} // namespace pw
