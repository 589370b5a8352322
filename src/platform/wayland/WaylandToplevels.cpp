/*
 * Keeps one heap Entry per announced toplevel, reached through the announce-ordered vector and two
 * maps, by protocol key and by handle. Setters write only to pending, and done copies pending over
 * current, so find and visit see facts only as of the last done.
 */
#include "platform/wayland/WaylandToplevels.h"

#include <algorithm>

WindowHandle WaylandToplevels::announce(Key key) {
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    // Handles count up from 1 and are never reused, since closed never lowers m_lastHandle.
    entry->pending.handle = ++m_lastHandle;
    entry->current.handle = entry->pending.handle;
    Entry* raw = entry.get();
    m_entries.push_back(std::move(entry));
    m_byKey[key] = raw;
    m_byHandle[raw->current.handle] = raw;
    return raw->current.handle;
}

WaylandToplevels::Entry* WaylandToplevels::entry(Key key) {
    const auto it = m_byKey.find(key);
    return it == m_byKey.end() ? nullptr : it->second;
}

void WaylandToplevels::setTitle(Key key, std::string title) {
    if (Entry* e = entry(key))
        e->pending.title = std::move(title);
}

void WaylandToplevels::setAppId(Key key, std::string appId) {
    if (Entry* e = entry(key))
        e->pending.appId = std::move(appId);
}

void WaylandToplevels::setParent(Key key, Key parent) {
    Entry* e = entry(key);
    if (!e)
        return;
    // The parent is kept as our handle; a null parent or a key never announced gives 0.
    const Entry* p = parent ? entry(parent) : nullptr;
    e->pending.parent = p ? p->current.handle : 0;
}

WindowHandle WaylandToplevels::done(Key key) {
    Entry* e = entry(key);
    if (!e)
        return 0;
    // E.g. the first done after announce finds current.listed false and returns the handle even if
    // no title came; a later done with an unchanged title returns 0 but still applies the other
    // facts.
    const bool first = !e->current.listed;
    const bool retitled = e->current.title != e->pending.title;
    e->pending.listed = true;
    e->current = e->pending;
    return first || retitled ? e->current.handle : 0;
}

void WaylandToplevels::closed(Key key) {
    Entry* e = entry(key);
    if (!e)
        return;
    m_byKey.erase(key);
    m_byHandle.erase(e->current.handle);
    // The Entry is freed only after both maps have dropped their pointers to it.
    std::erase_if(m_entries, [e](const std::unique_ptr<Entry>& x) { return x.get() == e; });
}

const WaylandToplevels::Toplevel* WaylandToplevels::find(WindowHandle handle) const {
    const auto it = m_byHandle.find(handle);
    // An announced toplevel that has had no done yet is in m_byHandle but not found.
    if (it == m_byHandle.end() || !it->second->current.listed)
        return nullptr;
    return &it->second->current;
}

WaylandToplevels::Key WaylandToplevels::keyOf(WindowHandle handle) const {
    const auto it = m_byHandle.find(handle);
    return it == m_byHandle.end() ? nullptr : it->second->key;
}

void WaylandToplevels::visit(const std::function<bool(const Toplevel&)>& visit) const {
    // The callback may not change the list (events are read only between enumerations),
    // so the entries stay in place while it runs.
    for (const auto& e : m_entries)
        if (e->current.listed && !visit(e->current))
            return;
}

std::vector<WaylandToplevels::Key> WaylandToplevels::keys() const {
    std::vector<Key> keys;
    for (const auto& e : m_entries)
        keys.push_back(e->key);
    return keys;
}

std::size_t WaylandToplevels::listedCount() const {
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                  [](const auto& e) { return e->current.listed; }));
}
