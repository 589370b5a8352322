/*
 * Wraps a QListWidget as a single-selection list box whose handler fires on mouse clicks and on
 * selection changes the user makes. Every method that changes entries or selection sets
 * m_ownChange around its work, so signals it raises itself do not reach the handler.
 */
#include "platform/qt/QtListBox.h"

#include "platform/qt/AppLook.h"
#include "platform/qt/QtText.h"

#include <QItemSelectionModel>

QtListBox::QtListBox(QWidget& parent, const QRect& layout)
    : QtListBox::QtControl(*new QListWidget(&parent)), m_list(static_cast<QListWidget&>(widget())) {
    AppLook::placeFramed(m_list, layout);
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.setSortingEnabled(false);
    m_list.setUniformItemSizes(true);
    m_list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click on an entry not yet selected raises both this signal and selectionChanged, and each
    // of them calls clicked.
    QObject::connect(&m_list, &QListWidget::clicked, &m_list, [this] { clicked(); });
    QObject::connect(m_list.selectionModel(), &QItemSelectionModel::selectionChanged, &m_list,
                     [this] {
                         // A change that leaves nothing selected (listIndex -1) is not a click.
                         if (!m_ownChange && listIndex() >= 0)
                             clicked();
                     });
}

std::u16string QtListBox::item(int index) const {
    const QListWidgetItem* entry = m_list.item(index);
    return entry ? QtText::fromQ(entry->text()) : std::u16string();
}

void QtListBox::addItem(const std::u16string& text, int index) {
    m_ownChange = true;
    // Any index outside 0..count-1 appends; e.g. with 3 entries, index -1, 3 or 7 all add at the
    // end.
    if (index < 0 || index >= m_list.count())
        m_list.addItem(QtText::toQ(text));
    else
        m_list.insertItem(index, QtText::toQ(text));
    m_ownChange = false;
}

bool QtListBox::removeItem(int index) {
    if (index < 0 || index >= m_list.count())
        return false;
    m_ownChange = true;
    // The selection is read before takeItem, which removes and returns the item that is then
    // deleted.
    const bool wasSelected = m_list.item(index)->isSelected();
    delete m_list.takeItem(index);
    // The list widget hands the selection on to a neighbour; a removed selection leaves
    // nothing selected instead.
    if (wasSelected)
        m_list.clearSelection();
    m_ownChange = false;
    return true;
}

void QtListBox::clear() {
    m_ownChange = true;
    m_list.clear();
    m_ownChange = false;
}

int QtListBox::listIndex() const {
    const QList<QListWidgetItem*> selected = m_list.selectedItems();
    return selected.isEmpty() ? -1 : m_list.row(selected.first());
}

void QtListBox::setListIndex(int index) {
    m_ownChange = true;
    // An out-of-range index such as -1 clears the selection instead of selecting.
    if (index < 0 || index >= m_list.count())
        m_list.clearSelection();
    else
        m_list.setCurrentRow(index);
    m_ownChange = false;
}

void QtListBox::onClick(std::function<void()> handler) {
    m_onClick = std::move(handler);
}

void QtListBox::clicked() {
    if (m_onClick)
        m_onClick();
}
