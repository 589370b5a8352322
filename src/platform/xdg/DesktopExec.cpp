/*
 * Turns a command line in the platform's quoting into a desktop entry's Exec value, and converts
 * between such values and their escaped file form. splitCommandLine takes the program first,
 * either quoted or as the longest prefix the file test accepts, then splits the rest with
 * splitArguments. fromCommandLine quotes each piece with quoteArgument, joins them with spaces,
 * and passes the line to escapeValue.
 */
#include "platform/xdg/DesktopExec.h"

#include "platform/xdg/XdgEscapes.h"

#include <QFileInfo>

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The platform's argument rules: blanks separate outside quotes; 2n backslashes before a
// quote give n and the quote toggles quoting, 2n+1 give n and a literal quote; "" inside
// quotes is a literal quote; other backslashes are literal.
QStringList splitArguments(QStringView text) {
    QStringList args;
    QString current;
    bool inArg = false;
    bool quoted = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (!quoted && isBlank(c)) {
            if (inArg)
                args.append(current);
            current.clear();
            inArg = false;
            ++i;
            continue;
        }
        inArg = true;
        if (c == QLatin1Char('\\')) {
            qsizetype n = 0;
            while (i < text.size() && text[i] == QLatin1Char('\\')) {
                ++n;
                ++i;
            }
            // An even count leaves the quote unread, so the next pass toggles quoting: two
            // backslashes and a quote give one backslash. An odd count consumes it: three give one
            // backslash and a literal quote.
            if (i < text.size() && text[i] == QLatin1Char('"')) {
                current += QString(n / 2, QLatin1Char('\\'));
                if (n % 2 == 1) {
                    current += QLatin1Char('"');
                    ++i;
                }
            } else {
                current += QString(n, QLatin1Char('\\'));
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                current += QLatin1Char('"');
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // An argument written only as "" was marked begun before its quotes toggled, so it is kept as
    // an empty argument.
    if (inArg)
        args.append(current);
    return args;
}

} // namespace

bool DesktopExec::isExistingFile(const QString& path) {
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile();
}

QStringList DesktopExec::splitCommandLine(const QString& command, const FileTest& isFile) {
    QStringView text(command);
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    if (text.isEmpty())
        return {};

    QString program;
    QStringView rest;
    if (text.front() == QLatin1Char('"')) {
        // The quoted program ends at the next quote, with no backslash rules; with no closing
        // quote it runs to the end and nothing follows.
        const qsizetype close = text.indexOf(QLatin1Char('"'), 1);
        program = (close < 0 ? text.mid(1) : text.mid(1, close - 1)).toString();
        rest = close < 0 ? QStringView() : text.mid(close + 1);
    } else {
        qsizetype end = -1;
        // Longest first: the whole text, then each shorter prefix that ends before a blank.
        for (qsizetype pos = text.size(); pos > 0; --pos) {
            // For "/opt/my app/run -x" the whole text is tested first, then "/opt/my app/run" and
            // "/opt/my". The first one that is a file keeps its inner blank.
            const bool boundary = pos == text.size() || isBlank(text[pos]);
            if (boundary && !isBlank(text[pos - 1]) && isFile(text.left(pos).toString())) {
                end = pos;
                break;
            }
        }
        // When no prefix is a file, the program ends at the first blank.
        if (end < 0) {
            end = 0;
            while (end < text.size() && !isBlank(text[end]))
                ++end;
        }
        program = text.left(end).toString();
        rest = text.mid(end);
    }
    QStringList argv{program};
    argv += splitArguments(rest);
    return argv;
}

QString DesktopExec::quoteArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString doubled = argument;
    // Every percent sign is doubled, quoted or not, so it is not read as a field code.
    doubled.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // An empty argument is written as "" so it still counts as an argument.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c) || c == QLatin1Char('\r');
    if (!needsQuotes)
        return doubled;
    QString out = QStringLiteral("\"");
    for (const QChar c : doubled) {
        // Inside the quotes these four are escaped: a"b becomes "a\"b".
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString DesktopExec::fromCommandLine(const QString& command, const FileTest& isFile) {
    const QStringList argv = splitCommandLine(command, isFile);
    // An empty program, as from a command of just "", gives an empty value.
    if (argv.isEmpty() || argv.front().isEmpty())
        return {};
    QStringList quoted;
    for (const QString& arg : argv)
        quoted.append(quoteArgument(arg));
    return escapeValue(quoted.join(QLatin1Char(' ')));
}

QString DesktopExec::escapeValue(const QString& text) {
    return XdgEscapes::escape(text, {.leadingSpace = true});
}

QString DesktopExec::unescapeValue(QStringView text) {
    // Unknown escapes are kept as written (they belong to the quoting rules).
    return XdgEscapes::unescape(text, {.space = true, .keepUnknown = true});
}
