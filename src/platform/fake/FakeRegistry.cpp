/*
 * Models the platform registry's ANSI calls over two in-memory key trees, one for the current user
 * and one for the local machine, so tests can preset values with put, read them back with get, and
 * count calls and changes. Key and value names match without regard to letter case. Opened keys
 * get numbered handles mapped to tree nodes, and a deleted key leaves its handles pointing
 * nowhere, so later calls on them fail. Buffers follow the platform's size protocol, and
 * denyWrites and deletesTrees let a test refuse writes or allow deleting keys that have subkeys.
 */
#include "platform/fake/FakeRegistry.h"

#include "common/LetterCase.h"

#include <algorithm>
#include <cstring>

namespace {

// Letter case is folded with LetterCase::upperAnsi on both sides, so "Software" and "SOFTWARE" are
// the same name.
bool same(const std::string& a, const std::string& b) {
    return LetterCase::upperAnsi(a) == LetterCase::upperAnsi(b);
}

FakeRegistry::Value* findValue(FakeRegistry::Key* key, const std::string& name) {
    for (FakeRegistry::Value& v : key->values)
        if (same(v.name, name))
            return &v;
    return nullptr;
}

// A null name becomes the empty name, which is also how the key's default value is stored and
// found.
std::string nameOf(const char* name) {
    return name ? std::string(name) : std::string();
}

// The components of a path, empty ones left out.
std::vector<std::string> components(const char* path) {
    std::vector<std::string> parts;
    const std::string text = nameOf(path);
    std::size_t start = 0;
    // Example: a path of A, two backslashes, B and a trailing backslash gives A and B. The doubled
    // and trailing separators make empty parts, which are dropped. A null or empty path gives no
    // parts, so walk stays on its starting key.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\\', start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Stores need into *size and tells whether a buffer of *size bytes holds it.
template <typename Size> bool fits(Size* size, Size need) {
    // *size is overwritten with the need even on failure, so the caller learns what size to retry
    // with.
    const bool ok = *size >= need;
    *size = need;
    return ok;
}

// Hands out data as the platform does: its size alone when there is no buffer, else the data
// when the buffer holds it; *size is the size needed either way.
template <typename Size> std::int32_t copyOut(const std::string& data, void* buffer, Size* size) {
    const auto need = static_cast<Size>(data.size());
    if (buffer == nullptr) {
        *size = need;
        return Reg::ErrorSuccess;
    }
    if (!fits(size, need))
        return Reg::ErrorMoreData;
    if (need > 0)
        std::memcpy(buffer, data.data(), data.size());
    return Reg::ErrorSuccess;
}

} // namespace

FakeRegistry::FakeRegistry()
    : m_user(std::make_unique<Key>()), m_machine(std::make_unique<Key>()) {}

// Only the two root constants name fixed keys; any other handle must come from handleFor.
FakeRegistry::Key* FakeRegistry::rootKey(Reg::Handle root) {
    if (root == Reg::HkeyCurrentUser)
        return m_user.get();
    if (root == Reg::HkeyLocalMachine)
        return m_machine.get();
    return nullptr;
}

FakeRegistry::Key* FakeRegistry::keyOf(Reg::Handle h) {
    // Roots are checked first, so a root handle needs no entry in m_open and closing it changes
    // nothing.
    if (Key* root = rootKey(h))
        return root;
    const auto it = m_open.find(h);
    return it == m_open.end() ? nullptr : it->second;
}

// A missing component is created only when create is set, and each creation counts as a change;
// otherwise the first missing one gives null.
FakeRegistry::Key* FakeRegistry::walk(Key* from, const char* path, bool create) {
    Key* key = from;
    for (const std::string& part : components(path)) {
        auto it = std::find_if(key->subkeys.begin(), key->subkeys.end(),
                               [&](const auto& k) { return same(k->name, part); });
        if (it != key->subkeys.end()) {
            key = it->get();
            continue;
        }
        if (!create)
            return nullptr;
        key->subkeys.push_back(std::make_unique<Key>());
        key->subkeys.back()->name = part;
        key = key->subkeys.back().get();
        ++m_changes;
    }
    return key;
}

// A depth-first search of from's subtree; null when key is not below from.
FakeRegistry::Key* FakeRegistry::parentOf(Key* key, Key* from) {
    for (const auto& sub : from->subkeys) {
        if (sub.get() == key)
            return from;
        if (Key* p = parentOf(key, sub.get()))
            return p;
    }
    return nullptr;
}

FakeRegistry::Key* FakeRegistry::parentOf(Key* key) {
    // The user tree is searched first, then the machine tree; a root itself has no parent.
    Key* parent = parentOf(key, m_user.get());
    return parent ? parent : parentOf(key, m_machine.get());
}

std::int32_t FakeRegistry::enter(Reg::Handle h, Key*& key, bool writes) {
    // Every entry counts as a call, even one that fails. denyWrites refuses only the calls that
    // pass writes as true.
    ++m_calls;
    key = keyOf(h);
    if (key == nullptr)
        return Reg::ErrorInvalidHandle;
    return writes && denyWrites ? Reg::ErrorAccessDenied : Reg::ErrorSuccess;
}

std::int32_t FakeRegistry::enterSubKey(Reg::Handle h, const char* path, Key*& key) {
    Key* from = nullptr;
    if (const std::int32_t rc = enter(h, from, false))
        return rc;
    // The sub-path never creates keys here, so a missing one is ErrorFileNotFound.
    key = walk(from, path, false);
    return key ? Reg::ErrorSuccess : Reg::ErrorFileNotFound;
}

std::int32_t FakeRegistry::changed() {
    ++m_changes;
    return Reg::ErrorSuccess;
}

Reg::Handle FakeRegistry::handleFor(Key* key) {
    const Reg::Handle h = m_next;
    // Handles step by 4, so each open gives a new one, and opening a key twice gives two handles
    // to the same node.
    m_next += 4;
    m_open[h] = key;
    return h;
}

void FakeRegistry::setValue(Key* key, const std::string& name, std::uint32_t type,
                            const std::string& data) {
    // An existing value whose name matches in any letter case keeps its stored name and takes the
    // new type and data.
    if (Value* v = findValue(key, name)) {
        v->type = type;
        v->data = data;
    } else {
        key->values.push_back({name, type, data});
    }
}

void FakeRegistry::putKey(Reg::Handle root, const std::string& path) {
    // Test setup bypasses denyWrites and call counting, and creates the path as needed.
    walk(rootKey(root), path.c_str(), true);
}

void FakeRegistry::put(Reg::Handle root, const std::string& path, const std::string& name,
                       std::uint32_t type, const std::string& data) {
    setValue(walk(rootKey(root), path.c_str(), true), name, type, data);
}

const FakeRegistry::Value* FakeRegistry::get(Reg::Handle root, const std::string& path,
                                             const std::string& name) const {
    auto* self = const_cast<FakeRegistry*>(this);
    Key* key = self->walk(self->rootKey(root), path.c_str(), false);
    return key ? findValue(key, name) : nullptr;
}

bool FakeRegistry::hasKey(Reg::Handle root, const std::string& path) const {
    auto* self = const_cast<FakeRegistry*>(this);
    return self->walk(self->rootKey(root), path.c_str(), false) != nullptr;
}

std::int32_t FakeRegistry::RegOpenKeyA(Reg::Handle hKey, const char* lpSubKey,
                                       Reg::Handle* phkResult) {
    Key* key = nullptr;
    if (const std::int32_t rc = enterSubKey(hKey, lpSubKey, key))
        return rc;
    *phkResult = handleFor(key);
    return Reg::ErrorSuccess;
}

std::int32_t FakeRegistry::RegCreateKeyA(Reg::Handle hKey, const char* lpSubKey,
                                         Reg::Handle* phkResult) {
    Key* from = nullptr;
    if (const std::int32_t rc = enter(hKey, from, false))
        return rc;
    Key* key = walk(from, lpSubKey, false);
    // An existing key opens even when writes are denied; only creating a missing one is refused.
    if (key == nullptr) {
        if (denyWrites)
            return Reg::ErrorAccessDenied;
        key = walk(from, lpSubKey, true);
    }
    *phkResult = handleFor(key);
    return Reg::ErrorSuccess;
}

std::int32_t FakeRegistry::RegCloseKey(Reg::Handle hKey) {
    ++m_calls;
    if (rootKey(hKey))
        return Reg::ErrorSuccess;
    return m_open.erase(hKey) ? Reg::ErrorSuccess : Reg::ErrorInvalidHandle;
}

std::int32_t FakeRegistry::RegQueryValueA(Reg::Handle hKey, const char* lpSubKey, char* lpData,
                                          std::int32_t* lpcbData) {
    Key* key = nullptr;
    if (const std::int32_t rc = enterSubKey(hKey, lpSubKey, key))
        return rc;
    // The default value is handed out with a terminating NUL, added when the stored data lacks
    // one. A key without a default value gives a single NUL, size 1.
    std::string text(1, '\0');
    if (const Value* v = findValue(key, {}))
        text = v->data.ends_with('\0') ? v->data : v->data + '\0';
    return copyOut(text, lpData, lpcbData);
}

std::int32_t FakeRegistry::RegQueryValueExA(Reg::Handle hKey, const char* lpValueName,
                                            std::uint32_t* lpType, std::uint8_t* lpData,
                                            std::uint32_t* lpcbData) {
    Key* key = nullptr;
    if (const std::int32_t rc = enter(hKey, key, false))
        return rc;
    const Value* v = findValue(key, nameOf(lpValueName));
    if (v == nullptr)
        return Reg::ErrorFileNotFound;
    if (lpType)
        *lpType = v->type;
    return copyOut(v->data, lpData, lpcbData);
}

std::int32_t FakeRegistry::RegEnumValueA(Reg::Handle hKey, std::uint32_t dwIndex, char* lpValueName,
                                         std::uint32_t* lpcchValueName, std::uint32_t* lpType,
                                         std::uint8_t* lpData, std::uint32_t* lpcbData) {
    Key* key = nullptr;
    if (const std::int32_t rc = enter(hKey, key, false))
        return rc;
    if (dwIndex >= key->values.size())
        return Reg::ErrorNoMoreItems;
    const Value& v = key->values[dwIndex];
    const auto need = static_cast<std::uint32_t>(v.data.size());
    // The name length must leave room for its NUL: a name of 5 characters needs *lpcchValueName of
    // at least 6.
    if (static_cast<std::uint32_t>(v.name.size()) >= *lpcchValueName) {
        *lpcbData = need;
        return Reg::ErrorMoreData;
    }
    // With no data buffer, only the name and type are returned, and *lpcbData still gets the data
    // size.
    if (lpData != nullptr && !fits(lpcbData, need))
        return Reg::ErrorMoreData;
    std::memcpy(lpValueName, v.name.c_str(), v.name.size() + 1);
    *lpcchValueName = static_cast<std::uint32_t>(v.name.size());
    if (lpType)
        *lpType = v.type;
    if (lpData != nullptr && need > 0)
        std::memcpy(lpData, v.data.data(), need);
    *lpcbData = need;
    return Reg::ErrorSuccess;
}

std::int32_t FakeRegistry::RegEnumKeyA(Reg::Handle hKey, std::uint32_t dwIndex, char* lpName,
                                       std::uint32_t cchName) {
    Key* key = nullptr;
    if (const std::int32_t rc = enter(hKey, key, false))
        return rc;
    if (dwIndex >= key->subkeys.size())
        return Reg::ErrorNoMoreItems;
    const std::string& name = key->subkeys[dwIndex]->name;
    // The name needs room for its NUL here too: a name of 8 characters needs cchName of 9.
    if (static_cast<std::uint32_t>(name.size()) >= cchName)
        return Reg::ErrorMoreData;
    std::memcpy(lpName, name.c_str(), name.size() + 1);
    return Reg::ErrorSuccess;
}

std::int32_t FakeRegistry::RegSetValueA(Reg::Handle hKey, const char* lpSubKey,
                                        std::uint32_t dwType, const char* lpData, std::uint32_t) {
    Key* from = nullptr;
    if (const std::int32_t rc = enter(hKey, from, false))
        return rc;
    // Only the string type is taken. The data is stored with a NUL added, as the default value of
    // a sub-key that is created as needed.
    if (dwType != Reg::TypeSz)
        return Reg::ErrorInvalidParameter;
    if (denyWrites)
        return Reg::ErrorAccessDenied;
    setValue(walk(from, lpSubKey, true), {}, Reg::TypeSz, std::string(lpData) + '\0');
    return changed();
}

std::int32_t FakeRegistry::RegSetValueExA(Reg::Handle hKey, const char* lpValueName,
                                          std::uint32_t dwType, const std::uint8_t* lpData,
                                          std::uint32_t cbData) {
    Key* key = nullptr;
    if (const std::int32_t rc = enter(hKey, key, true))
        return rc;
    // cbData bytes are stored as they are, NUL bytes included.
    setValue(key, nameOf(lpValueName), dwType,
             std::string(reinterpret_cast<const char*>(lpData), cbData));
    return changed();
}

std::int32_t FakeRegistry::RegDeleteValueA(Reg::Handle hKey, const char* lpValueName) {
    Key* key = nullptr;
    if (const std::int32_t rc = enter(hKey, key, true))
        return rc;
    const std::string name = nameOf(lpValueName);
    const auto it = std::find_if(key->values.begin(), key->values.end(),
                                 [&](const Value& v) { return same(v.name, name); });
    if (it == key->values.end())
        return Reg::ErrorFileNotFound;
    key->values.erase(it);
    return changed();
}

std::int32_t FakeRegistry::RegDeleteKeyA(Reg::Handle hKey, const char* lpSubKey) {
    Key* key = nullptr;
    if (const std::int32_t rc = enterSubKey(hKey, lpSubKey, key))
        return rc;
    // A root reached with an empty path is never deleted, and nothing is deleted while writes are
    // denied.
    if (key == m_user.get() || key == m_machine.get() || denyWrites)
        return Reg::ErrorAccessDenied;
    // A key with subkeys goes only when deletesTrees is set, and then its whole subtree goes with
    // it.
    if (!key->subkeys.empty() && !deletesTrees)
        return Reg::ErrorAccessDenied;
    Key* parent = parentOf(key);
    // Handles into the key or below it are cleared before it is erased, while parentOf can still
    // find its ancestors.
    forgetHandlesInto(key);
    const auto pos = std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                                  [&](const auto& k) { return k.get() == key; });
    parent->subkeys.erase(pos);
    return changed();
}

void FakeRegistry::forgetHandlesInto(Key* removed) {
    for (auto& [handle, key] : m_open) {
        bool inside = false;
        // Walks from the handle's key up through its parents to see whether the removed key is
        // among them.
        for (Key* k = key; k && !inside; k = parentOf(k))
            inside = k == removed;
        // The handle stays in m_open but keyOf now gives null for it, so calls on it get
        // ErrorInvalidHandle, while RegCloseKey still succeeds.
        if (inside)
            key = nullptr;
    }
}

std::string FakeRegistry::expand(const std::string& src) const {
    std::string out;
    std::size_t i = 0;
    while (i < src.size()) {
        const std::size_t open = src.find('%', i);
        // A % with no closing one ends the loop, and the rest is copied unchanged.
        const std::size_t close = open == std::string::npos ? open : src.find('%', open + 1);
        if (close == std::string::npos) {
            out += src.substr(i);
            break;
        }
        out += src.substr(i, open - i);
        // Example, with HOME set to h and x unset: a%x%HOME% gives a, then %x kept as it stands,
        // then h, so a%xh.
        const auto variable = environment.find(src.substr(open + 1, close - open - 1));
        if (variable != environment.end()) {
            out += variable->second;
            i = close + 1;
        } else {
            // The second "%" may open the next reference.
            out += src.substr(open, close - open);
            i = close;
        }
    }
    return out;
}

std::uint32_t FakeRegistry::ExpandEnvironmentStringsA(const char* lpSrc, char* lpDst,
                                                      std::uint32_t nSize) {
    ++m_calls;
    const std::string out = expand(lpSrc);
    const auto need = static_cast<std::uint32_t>(out.size() + 1);
    // The return value is the length with its NUL. Nothing is copied when nSize is smaller, so an
    // expansion of 3 characters returns 4 and needs nSize of at least 4.
    if (nSize >= need)
        std::memcpy(lpDst, out.c_str(), need);
    return need;
}
