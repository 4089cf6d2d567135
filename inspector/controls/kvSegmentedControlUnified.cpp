// Exclusive segment buttons in a row of fixed height.
#include "inspector/controls/kvSegmentedControlUnified.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

// Builds one button per label and leaves the exclusive choice to a button group, whose ids serve
// as segment indexes throughout. Clicks leave through segmentSelected, while code reads and sets
// the choice by index.
kvSegmentedControlUnified::kvSegmentedControlUnified(const QStringList& labels, QWidget* parent)
    : QWidget(parent), _group(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _group->setExclusive(true);
    for (const QString& label : labels) {
        auto* button = new QToolButton(this);
        button->setText(label);
        button->setCheckable(true);
        // A click on a segment leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFixedHeight(Height);
        // The id is the number of buttons added so far, so ids run 0, 1, 2 in label order.
        _group->addButton(button, int(_group->buttons().size()));
        row->addWidget(button);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(Height);
    // idClicked comes from clicks only, so setSelectedSegment does not emit segmentSelected.
    connect(_group, &QButtonGroup::idClicked, this, &kvSegmentedControlUnified::segmentSelected);
}

int kvSegmentedControlUnified::segmentCount() const {
    return int(_group->buttons().size());
}

QToolButton* kvSegmentedControlUnified::segment(int index) const {
    // An index without a button gives nullptr.
    return qobject_cast<QToolButton*>(_group->button(index));
}

int kvSegmentedControlUnified::selectedSegment() const {
    return _group->checkedId();
}

void kvSegmentedControlUnified::setSelectedSegment(int index) {
    // An unknown index, such as -1, keeps the current choice.
    if (QAbstractButton* button = _group->button(index))
        button->setChecked(true);
}
