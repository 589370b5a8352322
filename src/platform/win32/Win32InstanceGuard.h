#pragma once

#include "platform/InstanceGuard.h"

#include <windows.h>

#include <string>

// The test whether an earlier instance runs for this user: a named mutex in the session's
// namespace, named after the user's security identifier, so that another user of the same
// session has a guard of their own. The system lets go of it when its process ends, however
// that happens.
class Win32InstanceGuard : public InstanceGuard {
public:
    // name: the mutex's own, for tests; empty: the program's for this user.
    explicit Win32InstanceGuard(std::u16string name = {});
    ~Win32InstanceGuard() override;
    Win32InstanceGuard(const Win32InstanceGuard&) = delete;
    Win32InstanceGuard& operator=(const Win32InstanceGuard&) = delete;

    bool anotherInstanceRuns() override;
    bool held() const override { return m_mutex != nullptr; }
    void release() override;

    // "Local\sentinel-" and the user's identifier ("S-1-5-21-...").
    static std::u16string programName();

private:
    std::u16string m_name;
    HANDLE m_mutex = nullptr;
};
