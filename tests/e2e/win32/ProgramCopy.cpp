/*
 * Sets up a private copy of the built sentinel.exe, and reads and writes its KeyList.dat as bytes
 * in code page 936.
 */
#include "e2e/win32/ProgramCopy.h"

#include "platform/win32/Win32Codec936.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

ProgramCopy::ProgramCopy() {
    // TRUE makes the copy fail rather than overwrite; a failure throws, so a constructed object
    // has the executable in its folder.
    if (!CopyFileW(built().c_str(), exe().c_str(), TRUE))
        throw std::runtime_error("cannot copy sentinel.exe");
}

std::wstring ProgramCopy::built() {
    // The build's path on the Unix side, which Wine shows as drive Z:.
    return L"Z:" + std::filesystem::path(SENTINEL_EXE).make_preferred().wstring();
}

std::string ProgramCopy::listBytes(const std::vector<std::u16string>& keywords) {
    // For {u"赌博"} the text is this header line followed by "赌博\r\n", so the last line also ends in
    // CR LF.
    std::u16string text = u"[墨枫哨兵1.00]\r\n";
    for (const std::u16string& keyword : keywords)
        text += keyword + u"\r\n";
    return Win32Codec936().encode(text);
}

void ProgramCopy::writeKeyList(const std::vector<std::u16string>& keywords) const {
    std::ofstream(keyList(), std::ios::binary) << listBytes(keywords);
}

std::string ProgramCopy::readKeyList() const {
    std::ifstream in(keyList(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
