/*
 * Plain colours pass as RGB; system colours map to fixed values, and unknown ones to black.
 */
#include "platform/qt/QtColours.h"

QColor QtColours::resolve(Colour colour) {
    if (!colour.isSystem())
        return QColor(colour.red(), colour.green(), colour.blue());
    switch (colour.systemIndex()) {
    case Colour::kInactiveTitleBar:
        return QColor(191, 205, 219);
    default:
        return QColor(Qt::black);
    }
}
