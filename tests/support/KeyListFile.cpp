#include "support/KeyListFile.h"

#include "keywords/ListFile.h"
#include "keywords/PlainKeywordList.h"
#include "platform/fake/ScriptedPrompts.h"
#include "platform/linux/IconvCodec936.h"
#include "platform/linux/PosixFileSystem.h"
#include "platform/qt/QtText.h"

#include <QFile>
#include <QFileInfo>

QByteArray KeyListFile::bytes(const QStringList& keywords) {
    ScriptedPrompts prompts;
    PosixFileSystem files;
    const IconvCodec936 codec;
    const PlainKeywordList list(QtText::fromQ(keywords));
    return QByteArray::fromStdString(ListFile(prompts, files, codec).ListBytes(list));
}

bool KeyListFile::writeBeside(const QString& exePath, const QStringList& keywords) {
    QFile file(QFileInfo(exePath).absolutePath() + QStringLiteral("/KeyList.dat"));
    return file.open(QIODevice::WriteOnly) && file.write(bytes(keywords)) > 0;
}
