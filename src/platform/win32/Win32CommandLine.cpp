/*
 * Gives the text after the program's path, splitting it off as the system does.
 */
#include "platform/win32/Win32CommandLine.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <cwchar>

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

} // namespace

std::u16string Win32CommandLine::argumentText(const std::u16string& commandLine) {
    std::size_t at = 0;
    // An unclosed quote takes the whole line as the path, so the result is empty.
    if (!commandLine.empty() && commandLine[0] == u'"') {
        const std::size_t close = commandLine.find(u'"', 1);
        at = close == std::u16string::npos ? commandLine.size() : close + 1;
    } else {
        while (at < commandLine.size() && !isBlank(commandLine[at]))
            ++at;
    }
    // Example: from p.exe   -x y the path stops at the first blank, the three blanks are skipped
    // and "-x y" is returned.
    while (at < commandLine.size() && isBlank(commandLine[at]))
        ++at;
    return commandLine.substr(at);
}

std::u16string Win32CommandLine::argumentText() {
    const wchar_t* line = GetCommandLineW();
    return argumentText(WideText::from(line, std::wcslen(line)));
}
