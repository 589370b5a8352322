#pragma once

#include "platform/WindowSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The toplevels a compositor announces through the foreign-toplevel protocol, kept from its
// events: each gets a handle of ours when it is announced (never 0, never given twice), its
// facts arrive one event at a time and take effect together at "done", and it is listed
// from its first "done" until "closed". Listed toplevels are visited in the order they were
// announced.
class WaylandToplevels {
public:
    // The protocol object that stands for one toplevel.
    using Key = const void*;

    struct Toplevel {
        WindowHandle handle = 0;
        std::string title; // UTF-8, as the compositor sends it
        std::string appId;
        WindowHandle parent = 0;
        bool listed = false;
    };

    // A new toplevel; its handle.
    WindowHandle announce(Key key);
    void setTitle(Key key, std::string title);
    void setAppId(Key key, std::string appId);
    // parent null: none.
    void setParent(Key key, Key parent);
    // Applies what arrived since the last "done". The toplevel's handle when it is listed for
    // the first time or its title changed (then it may need a look at once), else 0.
    WindowHandle done(Key key);
    // The toplevel is gone; its handle names nothing from now on.
    void closed(Key key);

    // The listed toplevel of that handle, or null.
    const Toplevel* find(WindowHandle handle) const;
    // The protocol object of a listed or announced toplevel, or null.
    Key keyOf(WindowHandle handle) const;
    // Visits the listed toplevels in the order announced until visit returns false.
    void visit(const std::function<bool(const Toplevel&)>& visit) const;
    std::size_t listedCount() const;
    // The protocol objects of every toplevel announced and not closed, listed or not.
    std::vector<Key> keys() const;

private:
    struct Entry {
        Key key;
        Toplevel current;
        Toplevel pending;
    };
    Entry* entry(Key key);

    std::vector<std::unique_ptr<Entry>> m_entries; // in the order announced
    std::unordered_map<Key, Entry*> m_byKey;
    std::unordered_map<WindowHandle, Entry*> m_byHandle;
    WindowHandle m_lastHandle = 0;
};
