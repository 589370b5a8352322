#pragma once

#include "ui/Colour.h"

#include <QColor>

// The forms' colours in Qt's terms; the desktop's own colours are those of the classic
// Windows scheme the layouts were drawn with.
class QtColours {
public:
    static QColor resolve(Colour colour);
};
