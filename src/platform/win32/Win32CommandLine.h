#pragma once

#include <string>

// The program's argument text: its command line after its own path, as the system splits the
// path off (quoted: to the closing quote; else to the first blank or tab), without the blanks
// that separate the two. The rest stands as it was typed.
class Win32CommandLine {
public:
    static std::u16string argumentText(const std::u16string& commandLine);
    // This process's own.
    static std::u16string argumentText();
};
