// One row of an inspector form holding several controls side by side.
#pragma once

#include <QHBoxLayout>
#include <QWidget>

#include <initializer_list>

namespace pw {

inline QHBoxLayout* panelRow(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return layout;
}

} // namespace pw
