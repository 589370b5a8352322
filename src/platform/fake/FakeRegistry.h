#pragma once

#include "platform/RegistryApi.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// An in-memory registry with the platform's calling conventions, for testing what is
// written against RegistryApi. Names are code page 936 bytes and compare without regard to
// the case of their ASCII letters. It counts the changes made, can refuse every change (a
// user who may not write), and can delete whole trees at once (as some platforms do).
// ExpandEnvironmentStringsA reads the variables the test gives it.
class FakeRegistry : public RegistryApi {
public:
    struct Value {
        std::string name;
        std::uint32_t type = 0;
        std::string data;
    };
    struct Key {
        std::string name;
        std::vector<Value> values;
        std::vector<std::unique_ptr<Key>> subkeys;
    };

    FakeRegistry();

    std::map<std::string, std::string> environment;
    bool denyWrites = false;
    bool deletesTrees = false;
    int changes() const { return m_changes; }
    int openHandles() const { return static_cast<int>(m_open.size()); }
    int calls() const { return m_calls; }

    // Direct access for setting up and checking, bypassing the interface.
    void put(Reg::Handle root, const std::string& path, const std::string& name, std::uint32_t type,
             const std::string& data);
    void putKey(Reg::Handle root, const std::string& path);
    const Value* get(Reg::Handle root, const std::string& path, const std::string& name) const;
    bool hasKey(Reg::Handle root, const std::string& path) const;

    std::int32_t RegOpenKeyA(Reg::Handle hKey, const char* lpSubKey,
                             Reg::Handle* phkResult) override;
    std::int32_t RegCreateKeyA(Reg::Handle hKey, const char* lpSubKey,
                               Reg::Handle* phkResult) override;
    std::int32_t RegCloseKey(Reg::Handle hKey) override;
    std::int32_t RegQueryValueA(Reg::Handle hKey, const char* lpSubKey, char* lpData,
                                std::int32_t* lpcbData) override;
    std::int32_t RegQueryValueExA(Reg::Handle hKey, const char* lpValueName, std::uint32_t* lpType,
                                  std::uint8_t* lpData, std::uint32_t* lpcbData) override;
    std::int32_t RegEnumValueA(Reg::Handle hKey, std::uint32_t dwIndex, char* lpValueName,
                               std::uint32_t* lpcchValueName, std::uint32_t* lpType,
                               std::uint8_t* lpData, std::uint32_t* lpcbData) override;
    std::int32_t RegEnumKeyA(Reg::Handle hKey, std::uint32_t dwIndex, char* lpName,
                             std::uint32_t cchName) override;
    std::int32_t RegSetValueA(Reg::Handle hKey, const char* lpSubKey, std::uint32_t dwType,
                              const char* lpData, std::uint32_t cbData) override;
    std::int32_t RegSetValueExA(Reg::Handle hKey, const char* lpValueName, std::uint32_t dwType,
                                const std::uint8_t* lpData, std::uint32_t cbData) override;
    std::int32_t RegDeleteValueA(Reg::Handle hKey, const char* lpValueName) override;
    std::int32_t RegDeleteKeyA(Reg::Handle hKey, const char* lpSubKey) override;
    std::uint32_t ExpandEnvironmentStringsA(const char* lpSrc, char* lpDst,
                                            std::uint32_t nSize) override;

private:
    Key* rootKey(Reg::Handle root);
    Key* keyOf(Reg::Handle h); // the key a handle refers to, or nullptr
    // Counts the call and finds the key h refers to: ErrorSuccess, the platform's code for
    // a bad handle, or, for a call that writes, a refusal while writes are denied.
    std::int32_t enter(Reg::Handle h, Key*& key, bool writes);
    // As enter, then the existing sub-key on path below it: ErrorFileNotFound when none.
    std::int32_t enterSubKey(Reg::Handle h, const char* path, Key*& key);
    // Counts a change that a call made, and answers the call with success.
    std::int32_t changed();
    Key* walk(Key* from, const char* path, bool create);
    Key* parentOf(Key* key, Key* from);
    Key* parentOf(Key* key);
    Reg::Handle handleFor(Key* key);
    void setValue(Key* key, const std::string& name, std::uint32_t type, const std::string& data);
    // Handles into a removed tree must not dangle: they refer to nothing until closed.
    void forgetHandlesInto(Key* removed);
    std::string expand(const std::string& source) const;

    std::unique_ptr<Key> m_user;
    std::unique_ptr<Key> m_machine;
    std::map<Reg::Handle, Key*> m_open;
    Reg::Handle m_next = 0x1000;
    int m_changes = 0;
    int m_calls = 0;
};
