// The process-wide length unit in which every length is shown and typed.
#pragma once

#include "model/units/LengthUnit.h"

#include <QObject>

namespace pw {

// One for the process: the unit most recently set by a document (millimetres until then)
// governs every unit field, ruler label and tool read-out of every window. Views that show
// lengths connect to changed() to show them again. Main thread only.
class DefaultLengthUnit : public QObject {
    Q_OBJECT

public:
    static DefaultLengthUnit& instance();

    // A LengthUnit number, kept as given (numbers that are no unit behave as points).
    int unit() const { return _unit; }
    // Stores `unit`; emits changed() when it differs from the unit before.
    void setUnit(int unit);

Q_SIGNALS:
    void changed(int unit);

private:
    DefaultLengthUnit() = default;
    int _unit = LengthUnit::Millimetres; // until a document says otherwise
};

} // namespace pw
