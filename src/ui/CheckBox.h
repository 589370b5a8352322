#pragma once

#include "ui/Control.h"

#include <functional>

// A check box, 0 unchecked and 1 checked. Its click runs only for a change the user makes:
// a value set by code changes what it shows and nothing more.
class CheckBox : public Control {
public:
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;

    virtual void onClick(std::function<void()> handler) = 0;
};
