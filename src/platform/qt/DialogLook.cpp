/*
 * Gives a QDialog the shared password-dialog look and places right-aligned labels, using the
 * interface font, twip sizes and centring from the shared helpers.
 */
#include "platform/qt/DialogLook.h"

#include "platform/qt/AppLook.h"
#include "platform/qt/Twips.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>

void DialogLook::fixDialog(QDialog& dialog, int widthTwips, int heightTwips) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setFont(AppLook::font());
    dialog.setFixedSize(Twips::size(widthTwips, heightTwips));
    dialog.setSizeGripEnabled(false);
    AppLook::centre(dialog);
}

void DialogLook::placeRightLabel(QLabel& label, const QRect& layout) {
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QRect rect = layout;
    const QSize hint = label.sizeHint();
    if (hint.width() > rect.width())
        rect.setLeft(rect.right() + 1 - hint.width());
    if (hint.height() > rect.height()) {
        const int grow = hint.height() - rect.height();
        // The extra height is split with the odd pixel below: a grow of 5 moves the top up 2 and
        // the bottom down 3.
        rect.adjust(0, -(grow / 2), 0, grow - grow / 2);
    }
    label.setGeometry(rect);
}

QIcon DialogLook::noIcon() {
    // The fill is needed because a new pixmap's contents are undefined.
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}
