// ScreenFlash: the white flash over every screen that goes with a snapshot.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

class QWidget;

namespace pf {
class OneShotTimer;
}

namespace pw {

// One frameless, input-transparent white window per screen, fading from opaque to clear over
// Duration on the current timer source, then deleted. Nobody waits for it.
class ScreenFlash : public QObject {
    Q_OBJECT

public:
    static constexpr double Duration = 0.3;
    static constexpr int Steps = 10;
    // The object name of each flash window.
    static constexpr const char* WindowName = "ScreenFlash";

    // Starts a flash that deletes itself when it has faded.
    static void flash();

private:
    ScreenFlash();
    ~ScreenFlash() override;
    void step(int done);

    std::vector<std::unique_ptr<QWidget>> _windows;
    std::unique_ptr<pf::OneShotTimer> _timer; // the next step of the fade
    std::unique_ptr<pf::OneShotTimer> _end;
};

} // namespace pw
