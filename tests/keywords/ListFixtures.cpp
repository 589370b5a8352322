/*
 * Test helpers that build list-file fixture bytes in code page 936 from UTF-8 source text, and
 * write, read and list files. file() puts the header first and a CR LF after the header and after
 * each line, so file({}) is the header plus one CR LF.
 */
#include "ListFixtures.h"

#include "platform/qt/QtCodec936.h"

#include <QFile>

QString ListFixtures::text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QStringList ListFixtures::texts(std::initializer_list<const char*> utf8) {
    QStringList out;
    for (const char* s : utf8)
        out.append(text(s));
    return out;
}

QByteArray ListFixtures::gbk(const char* utf8) {
    return QtCodec936::encode(QString::fromUtf8(utf8));
}

QByteArray ListFixtures::header() {
    return gbk("[墨枫哨兵1.00]");
}

QByteArray ListFixtures::file(const QStringList& lines) {
    QByteArray bytes = header() + "\r\n";
    for (const QString& line : lines)
        bytes += QtCodec936::encode(line) + "\r\n";
    return bytes;
}

bool ListFixtures::write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Succeeds only when the file opens, every byte is written and the flush works.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

QByteArray ListFixtures::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // An empty but readable file comes back as an empty non-null array, so tests can tell it from
    // an unreadable one.
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

QStringList ListFixtures::names(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
