#pragma once

#include <string>

// The desktop's handler for a target: a mailto address opens the user's mail program.
class Shell {
public:
    virtual ~Shell() = default;
    // What the desktop does with the target is not examined: without a handler nothing
    // more happens.
    virtual void open(const std::u16string& target) = 0;
};
