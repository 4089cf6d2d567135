// Value transformers: conversions that bindings apply between a model value and a control.
#pragma once

#include "model/core/Value.h"

#include <QString>

#include <memory>

namespace pw {

// A conversion from the model's value to the control's and, when it allows, back. Named
// transformers are registered once at start-up and looked up by the bindings by name.
class ValueTransformer {
public:
    virtual ~ValueTransformer() = default;

    virtual Value transformedValue(const Value& value) const = 0;
    virtual bool allowsReverseTransformation() const { return false; }
    // The base refuses (std::logic_error): only transformers that allow it convert back.
    virtual Value reverseTransformedValue(const Value& value) const;

    // Registers (or replaces, or with nullptr removes) the transformer under `name`.
    static void setValueTransformer(std::shared_ptr<const ValueTransformer> transformer,
                                    const QString& name);
    // The transformer registered under `name`, or nullptr.
    static std::shared_ptr<const ValueTransformer> valueTransformerForName(const QString& name);

protected:
    // The float value of a number (or of a string's leading number in the C locale, as the
    // platform's strings give it); anything else throws std::logic_error with
    // "Value (<its class>) does not respond to -floatValue.".
    static float floatValueOf(const Value& value);
};

} // namespace pw
