/*
 * Turns the logon-start check box into registry work. Each call opens the Run key under
 * HKEY_LOCAL_MACHINE through a fresh CReg, reads, writes or deletes the value named after the
 * executable's base name, and closes the key before it returns. isAuto gives the box its first
 * state by comparing the stored text with logonCommand, and cekAutoRun_Click carries out the
 * user's change and tells which state to show.
 */
#include "registry/AutoRun.h"

#include "common/LetterCase.h"
#include "registry/CReg.h"

namespace {
constexpr char16_t kRunKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr int kUnchecked = 0;
constexpr int kChecked = 1;
} // namespace

AutoRun::AutoRun(RegistryApi& registry, const Codec936& codec, const AppInfo& app)
    : m_registry(registry), m_codec(codec), m_app(app) {}

std::u16string AutoRun::logonCommand() const {
    // The root folder already ends in the separator.
    const std::u16string& dir = m_app.exeDir();
    const char16_t separator = m_app.separator();
    // For an exeDir of "C:\App" this gives "C:\App\", while "C:\" is used as it stands, so the
    // separator never doubles.
    const std::u16string folder = dir.ends_with(separator) ? dir : dir + separator;
    return folder + m_app.exeFileName() + u" /auto";
}

bool AutoRun::isAuto() {
    CReg reg(m_registry, m_codec);
    Reg::Handle key = 0;
    reg.OpenKey(Reg::HkeyLocalMachine, kRunKey, key); // a failure leaves 0, which fails below
    bool answer = false;
    std::string data;
    std::int32_t type = 0;
    // ValueOutput expands environment variables in text values, so the comparison sees the
    // expanded command, and a value that is not text renders as digits that never match.
    if (reg.GetValue(key, m_app.baseName(), data, type))
        answer =
            LetterCase::upper(reg.ValueOutput(data, type)) == LetterCase::upper(logonCommand());
    reg.CloseKey(key);
    return answer;
}

int AutoRun::cekAutoRun_Click(int newValue) {
    if (newValue != kChecked && newValue != kUnchecked)
        return newValue; // a greyed box is neither a request to write nor to delete
    CReg reg(m_registry, m_codec);
    Reg::Handle key = 0;
    reg.OpenKey(Reg::HkeyLocalMachine, kRunKey, key);
    // This starts as the request and turns back to the old state only when the write or the delete
    // fails.
    int shown = newValue;
    if (newValue == kChecked) {
        if (!reg.SetValue(key, m_app.baseName(), Reg::TypeSz, logonCommand(), 0))
            shown = kUnchecked;
    } else if (!reg.DelValue(key, m_app.baseName())) {
        shown = kChecked;
    }
    reg.CloseKey(key);
    return shown;
}
