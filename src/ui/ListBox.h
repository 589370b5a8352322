#pragma once

#include "ui/Control.h"

#include <functional>
#include <string>

// An unsorted list box with one selected entry at most; indexes from 0, -1 for none.
class ListBox : public Control {
public:
    virtual int count() const = 0;
    virtual std::u16string item(int index) const = 0;
    // Inserts before index; an index of -1 or past the end appends.
    virtual void addItem(const std::u16string& text, int index = -1) = 0;
    // Out of range: nothing happens, and false.
    virtual bool removeItem(int index) = 0;
    virtual void clear() = 0;
    virtual int listIndex() const = 0;
    // Selects the entry (by code: no click); -1 selects none.
    virtual void setListIndex(int index) = 0;

    // The user chose an entry, by mouse or by the arrow keys, also the one already chosen;
    // never for a selection that changes because entries were removed.
    virtual void onClick(std::function<void()> handler) = 0;
};
