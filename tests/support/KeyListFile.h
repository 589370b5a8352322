#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The keyword store that tests put beside a copy of the program before starting it.
class KeyListFile {
public:
    // The bytes the program writes for a list of these keywords.
    static QByteArray bytes(const QStringList& keywords);
    // Writes KeyList.dat beside the executable; false when it could not be written.
    static bool writeBeside(const QString& exePath, const QStringList& keywords);
};
