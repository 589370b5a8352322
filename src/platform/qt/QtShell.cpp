/*
 * Hands each target to QDesktopServices as a URL, ignoring whether it opened.
 */
#include "platform/qt/QtShell.h"

#include "platform/qt/QtText.h"

#include <QDesktopServices>
#include <QUrl>

void QtShell::open(const std::u16string& target) {
    QDesktopServices::openUrl(QUrl(QtText::toQ(target)));
}
