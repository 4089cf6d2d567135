// kvViewportProtocol: what the viewport tells its delegate, the canvas, after every change.
#pragma once

class kvViewportProtocol {
public:
    virtual ~kvViewportProtocol() = default;

    // The scale now in force (view units per document point).
    virtual void setViewScale(float scale) = 0;
    // The transforms were rebuilt.
    virtual void viewportUpdated() = 0;
};
