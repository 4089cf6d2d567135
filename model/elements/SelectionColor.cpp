/*
 * Reads the highlight colour from the palette at each call, so a changed palette shows at the next
 * one.
 */
#include "model/elements/SelectionColor.h"

#include <QGuiApplication>
#include <QPalette>

pf::Color pw::alternateSelectedControlColor() {
    // The cast also fails on a null instance.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QColor c = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
        return pf::Color(float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f);
    }
    return pf::Color(0.0f, 0.36f, 0.85f, 1.0f);
}
