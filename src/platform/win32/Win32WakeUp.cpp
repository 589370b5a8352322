#include "platform/win32/Win32WakeUp.h"

#include "common/Codec936.h"
#include "platform/win32/Win32Form.h"

#include <cwchar>
#include <limits>

namespace {

bool hasClass(HWND window, const wchar_t* name) {
    wchar_t actual[64] = {};
    return GetClassNameW(window, actual, 64) > 0 && _wcsicmp(actual, name) == 0;
}

} // namespace

Win32WakeUp::Win32WakeUp(std::function<HWND()> textBox, const Codec936& codec)
    : m_textBox(std::move(textBox)), m_codec(codec) {}

std::int32_t Win32WakeUp::open(Receiver /*receiver*/, bool /*sweep*/) {
    HWND box = m_textBox();
    if (!box)
        return 0;
    // A later start may run with less privilege than this one (this one started as
    // administrator): its one message is let through all the same.
    ChangeWindowMessageFilterEx(box, WM_SETTEXT, MSGFLT_ALLOW, nullptr);
    // Window handles are 32-bit numbers, also in a 64-bit process.
    return static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(box));
}

void Win32WakeUp::close() {
    // The text box goes with the process; nothing was made besides it.
}

std::optional<std::int32_t> Win32WakeUp::parse(const std::u16string& address) {
    std::size_t at = 0;
    const bool negative = !address.empty() && address[0] == u'-';
    if (negative)
        ++at;
    if (at == address.size())
        return std::nullopt;
    long long value = 0;
    for (; at < address.size(); ++at) {
        const char16_t c = address[at];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

bool Win32WakeUp::isWakeUpTarget(HWND window) {
    if (!window || !IsWindow(window) || !hasClass(window, L"Edit"))
        return false;
    HWND parent = GetParent(window);
    return parent && hasClass(parent, Win32Form::ClassName);
}

bool Win32WakeUp::send(const std::u16string& address, const std::u16string& text) {
    const std::optional<std::int32_t> number = parse(address);
    if (!number || *number == 0)
        return false;
    HWND target = reinterpret_cast<HWND>(static_cast<INT_PTR>(*number));
    if (!isWakeUpTarget(target))
        return false;
    // The running instance may bring its window to the front: the user started this one.
    DWORD process = 0;
    GetWindowThreadProcessId(target, &process);
    AllowSetForegroundWindow(process);
    const std::string bytes = m_codec.encode(text);
    SendMessageA(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
    return true;
}
