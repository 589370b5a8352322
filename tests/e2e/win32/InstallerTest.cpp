// The installer under Wine, silently (/S): sentinel.exe into its folder under Program Files,
// the Start-menu entry, the entry of the system's list of programs; and its uninstaller, which
// takes all of that away again with the run-at-logon value, and nothing of the user's
// settings.
#include "e2e/win32/ProgramCopy.h"
#include "e2e/win32/RegistryValue.h"
#include "e2e/win32/RunningProgram.h"

#include "platform/win32/WideText.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const std::u16string kUninstallKey =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\sentinel";
const std::u16string kRunKey = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::u16string kSettings = u"Software\\VB and VBA Program Settings\\墨枫哨兵\\lgpw";

fs::path knownFolder(int id) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path);
    return fs::path(path);
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::wstring setup() {
    return L"Z:" + fs::path(SENTINEL_SETUP).make_preferred().wstring();
}

TEST(Installer, InstallsSilentlyAndItsUninstallerRemovesEverythingItPut) {
    const fs::path folder = knownFolder(CSIDL_PROGRAM_FILES) / L"墨枫哨兵";
    const fs::path program = folder / L"sentinel.exe";
    const fs::path uninstaller = folder / L"uninstall.exe";
    const fs::path shortcut = knownFolder(CSIDL_COMMON_PROGRAMS) / L"墨枫哨兵.lnk";

    {
        RunningProgram install(setup(), u"/S");
        ASSERT_TRUE(install.started());
        EXPECT_EQ(install.exitCode(60000), 0u);
    }
    EXPECT_EQ(bytesOf(program), bytesOf(ProgramCopy::built())) << "the build's sentinel.exe";
    EXPECT_TRUE(fs::exists(uninstaller));
    EXPECT_TRUE(fs::exists(shortcut));
    EXPECT_EQ(RegistryValue::text(HKEY_LOCAL_MACHINE, kUninstallKey, u"DisplayName"), u"墨枫哨兵");
    EXPECT_EQ(RegistryValue::text(HKEY_LOCAL_MACHINE, kUninstallKey, u"DisplayVersion"), u"1.00");
    EXPECT_EQ(RegistryValue::text(HKEY_LOCAL_MACHINE, kUninstallKey, u"UninstallString"),
              u"\"" + WideText::from(uninstaller.wstring()) + u"\"");
    EXPECT_EQ(RegistryValue::text(HKEY_LOCAL_MACHINE, kUninstallKey, u"QuietUninstallString"),
              u"\"" + WideText::from(uninstaller.wstring()) + u"\" /S");

    // What the program adds in use: its list beside it, the run-at-logon value, its settings.
    std::ofstream(folder / L"KeyList.dat", std::ios::binary) << ProgramCopy::listBytes({u"赌博"});
    RegistryValue::setText(HKEY_LOCAL_MACHINE, kRunKey, u"sentinel",
                           WideText::from(program.wstring()) + u" /auto");
    RegistryValue::setText(HKEY_CURRENT_USER, kSettings, u"hwnd", u"0");

    {
        RunningProgram uninstall(uninstaller.wstring(), u"/S");
        ASSERT_TRUE(uninstall.started());
        EXPECT_EQ(uninstall.exitCode(60000), 0u);
    }
    // The uninstaller goes on from a copy of itself in the temporary folder.
    EXPECT_TRUE(RunningProgram::waitUntil([&] { return !fs::exists(folder); }, 60000))
        << "the program's folder is still there";
    EXPECT_FALSE(fs::exists(shortcut));
    EXPECT_FALSE(RegistryValue::keyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(RegistryValue::text(HKEY_LOCAL_MACHINE, kRunKey, u"sentinel").has_value());
    EXPECT_EQ(RegistryValue::text(HKEY_CURRENT_USER, kSettings, u"hwnd"), u"0")
        << "the user's settings stay";
}

} // namespace
