#pragma once

#include "platform/Shell.h"

#include <string>
#include <vector>

// Keeps every target it is asked to open, and opens nothing.
class RecordingShell : public Shell {
public:
    void open(const std::u16string& target) override { m_opened.push_back(target); }
    const std::vector<std::u16string>& opened() const { return m_opened; }

private:
    std::vector<std::u16string> m_opened;
};
