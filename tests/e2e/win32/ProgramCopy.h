#pragma once

#include "support/TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

// A copy of the real sentinel.exe in a folder of the test's own, with the keyword list beside
// it, as the program reads and writes it.
class ProgramCopy {
public:
    ProgramCopy();

    const std::filesystem::path& folder() const { return m_folder.path(); }
    std::wstring exe() const { return (folder() / L"sentinel.exe").wstring(); }
    std::filesystem::path keyList() const { return folder() / L"KeyList.dat"; }

    // The list file's bytes for these keywords: the header and one keyword a line, CR LF, in
    // code page 936.
    static std::string listBytes(const std::vector<std::u16string>& keywords);
    void writeKeyList(const std::vector<std::u16string>& keywords) const;
    std::string readKeyList() const;

    // The build's own executable.
    static std::wstring built();

private:
    TempFolder m_folder;
};
