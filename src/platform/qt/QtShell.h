#pragma once

#include "platform/Shell.h"

// Opens targets with the desktop's handler for their URL scheme.
class QtShell : public Shell {
public:
    void open(const std::u16string& target) override;
};
