#include "platform/win32/Win32Shell.h"

#include "common/Codec936.h"

#include <windows.h>

#include <shellapi.h>

Win32Shell::Win32Shell(const Codec936& codec, std::u16string workingDirectory)
    : m_codec(codec), m_workingDirectory(std::move(workingDirectory)) {}

void Win32Shell::open(const std::u16string& target) {
    // A folder code page 936 cannot name would become another one: the shell's own then.
    const std::string directory =
        m_codec.canEncode(m_workingDirectory) ? m_codec.encode(m_workingDirectory) : std::string();
    ShellExecuteA(GetActiveWindow(), "Open", m_codec.encode(target).c_str(), "",
                  directory.empty() ? nullptr : directory.c_str(), SW_SHOWNORMAL);
}
