// Writes COUNT keys "PREFIX<n>" = "<n>" into the settings file at PATH, one write each, so
// that tests can run several writers at once against one file.
#include "platform/qt/QtText.h"
#include "platform/xdg/IniSettingsStore.h"

#include <QString>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    IniSettingsStore store(QString::fromLocal8Bit(argv[1]));
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i)
        store.SaveSetting(u"墨枫哨兵", u"race", QtText::fromQ(prefix + QString::number(i)),
                          QtText::fromQ(QString::number(i)));
    return 0;
}
