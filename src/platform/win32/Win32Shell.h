#pragma once

#include "platform/Shell.h"

class Codec936;

// ShellExecuteA "Open" on the target, from the program's active window, with empty parameters
// and the executable's directory as the working directory.
class Win32Shell : public Shell {
public:
    Win32Shell(const Codec936& codec, std::u16string workingDirectory);
    void open(const std::u16string& target) override;

private:
    const Codec936& m_codec;
    std::u16string m_workingDirectory;
};
