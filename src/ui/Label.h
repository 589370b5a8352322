#pragma once

#include "ui/Control.h"

#include <functional>
#include <string>

// A label: text the user reads; one that acts as a link takes clicks.
class Label : public Control {
public:
    virtual std::u16string text() const = 0;
    virtual void setText(const std::u16string& text) = 0;

    virtual void onClick(std::function<void()> handler) = 0;
};
