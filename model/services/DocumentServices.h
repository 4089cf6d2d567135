// DocumentServices: what the model asks of the document that owns it, which lives above it.
#pragma once

namespace pw {

// The document implements this and hands itself to its settings (and later to the other model
// objects that call back); tests hand a recording fake. Not owned: the document outlives what
// it owns and clears nothing on them.
class DocumentServices {
public:
    virtual ~DocumentServices() = default;

    // The scale the canvas last gave the document's element database (view units per document
    // unit); picking distances are 5 / viewScale.
    virtual float viewScale() const = 0;
    // The measuring unit changed: the rulers redisplay.
    virtual void changedUnit() = 0;
};

} // namespace pw
