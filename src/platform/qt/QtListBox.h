#pragma once

#include "platform/qt/QtControl.h"
#include "ui/ListBox.h"

#include <QListWidget>

// A list box over a QListWidget: unsorted, one entry selected at most, not editable in
// place. Its click is the user's choice of an entry, by mouse or by the arrow keys.
class QtListBox : public QtControl<ListBox> {
public:
    QtListBox(QWidget& parent, const QRect& layout);

    int count() const override { return m_list.count(); }
    std::u16string item(int index) const override;
    void addItem(const std::u16string& text, int index = -1) override;
    bool removeItem(int index) override;
    void clear() override;
    int listIndex() const override;
    void setListIndex(int index) override;
    void onClick(std::function<void()> handler) override;

    QListWidget& list() const { return m_list; }

private:
    void clicked();

    QListWidget& m_list;
    std::function<void()> m_onClick;
    bool m_ownChange = false; // the box changes its entries itself: no click
};
