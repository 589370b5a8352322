#pragma once

#include "ui/Colour.h"
#include "ui/Control.h"

#include <functional>
#include <string>

// A single-line text box. Change runs for every change of its text, by the user or by
// code; GotFocus whenever it receives the keyboard focus.
class TextBox : public Control {
public:
    virtual std::u16string text() const = 0;
    virtual void setText(const std::u16string& text) = 0;
    virtual void setBackColour(Colour colour) = 0;

    virtual void onChange(std::function<void()> handler) = 0;
    virtual void onGotFocus(std::function<void()> handler) = 0;
};
