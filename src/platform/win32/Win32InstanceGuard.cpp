#include "platform/win32/Win32InstanceGuard.h"

#include "platform/win32/WideText.h"

#include <sddl.h>

#include <vector>

namespace {

// The user's security identifier as text; empty when the system does not tell it.
std::u16string userSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    std::u16string text;
    LPWSTR sid = nullptr;
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        text = WideText::from(sid, wcslen(sid));
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

} // namespace

Win32InstanceGuard::Win32InstanceGuard(std::u16string name)
    : m_name(name.empty() ? programName() : std::move(name)) {}

Win32InstanceGuard::~Win32InstanceGuard() {
    release();
}

std::u16string Win32InstanceGuard::programName() {
    return u"Local\\sentinel-" + userSid();
}

bool Win32InstanceGuard::anotherInstanceRuns() {
    if (m_mutex)
        return false;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, WideText::of(m_name));
    const DWORD error = GetLastError();
    if (mutex && error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return true;
    }
    // A name the user may not open (taken by someone else's object) or any other failure:
    // this instance runs without the guard rather than leave the desktop unguarded.
    if (!mutex)
        return false;
    m_mutex = mutex;
    return false;
}

void Win32InstanceGuard::release() {
    if (m_mutex) {
        CloseHandle(m_mutex);
        m_mutex = nullptr;
    }
}
