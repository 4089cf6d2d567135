// ShapeParameterView: rows of slider and number field bound to shape parameters by key.
#pragma once

#include "model/core/Observer.h"

#include <QWidget>

#include <vector>

class QSlider;
class plElementExtra;

namespace pw {

class FormattedTextField;
class ShapeParameterEditing;

// One row per parameter: a label, a slider and a field, both showing the document's value of
// the row's key and both setting it. A field takes the keyboard only when clicked; sliders never
// do, so the canvas keeps the arrow keys while the panel is up. A slider drag is one undo step
// (the document brackets it). Values outside a row's limits are clamped before they are set;
// a row may take its upper limit from another key ("roundRectMaxRadius").
class ShapeParameterView : public QWidget, private Observer {
    Q_OBJECT

public:
    enum class Kind {
        Length,  // points, shown in the process-wide unit
        Count,   // whole numbers
        Fraction // 0..1 shown as a percentage
    };
    struct Row {
        const char* title; // English text, localised when shown
        const char* key;
        Kind kind;
        double minimum;
        double maximum;                   // the field's upper limit
        double sliderMaximum;             // where the slider ends (at most maximum)
        const char* maximumKey = nullptr; // when set, both upper limits are this key's value
    };

    explicit ShapeParameterView(std::vector<Row> rows, QWidget* parent = nullptr);
    ~ShapeParameterView() override;

    // Binds the rows to `document`'s parameters (nullptr unbinds). The document must unbind
    // before it goes.
    void setDocument(ShapeParameterEditing* document);

    QSlider* slider(const char* key) const;
    FormattedTextField* field(const char* key) const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct Control {
        Row row;
        QSlider* slider;
        FormattedTextField* field;
    };

    void observeValueForKeyPath(QStringView keyPath, Observable& object, const Change& change,
                                void* context) override;
    static FormattedTextField* makeField(const Row& row, QWidget* parent);
    static int sliderScale(Kind kind);
    const Control* control(const char* key) const;
    double upperLimit(const Control& control) const;
    double sliderUpperLimit(const Control& control) const;
    void refresh(const Control& control);
    void refreshAll();
    void setParameter(const Control& control, double value);
    void beginDrag();
    void endDrag();
    void observe(bool on);

    std::vector<Control> _controls;
    ShapeParameterEditing* _document = nullptr;
    bool _dragging = false;
};

} // namespace pw
