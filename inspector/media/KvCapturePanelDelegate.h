// KvCapturePanelDelegate: what the camera window tells as it goes on and off screen.
#pragma once

class KvCapturePanelDelegate {
public:
    virtual ~KvCapturePanelDelegate() = default;
    virtual void displayPanel() = 0;
    virtual void hidePanel() = 0;
};
