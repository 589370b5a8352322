#pragma once

#include "ui/Control.h"

#include <functional>

// A command button. A form has at most one default button (Enter presses it): making one
// the default takes the role from the one before.
class CommandButton : public Control {
public:
    virtual void setDefault(bool isDefault) = 0;
    virtual bool isDefault() const = 0;
    // Runs the click handler as a press of the button does.
    virtual void click() = 0;

    virtual void onClick(std::function<void()> handler) = 0;
};
