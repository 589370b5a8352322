#include "platform/xdg/XdgEscapes.h"

namespace {

// The escapes both file forms know: the letter after "\", and the character it stands for.
struct Escape {
    char16_t letter;
    char16_t character;
};
constexpr Escape kEscapes[] = {{u'n', u'\n'}, {u't', u'\t'}, {u'r', u'\r'}, {u'\\', u'\\'}};

// What the escape "\" letter stands for; a null character when the rules do not know it.
QChar unescaped(QChar letter, XdgEscapes::Rules rules) {
    for (const Escape& e : kEscapes)
        if (letter == e.letter)
            return e.character;
    return letter == u's' && rules.space ? QLatin1Char(' ') : QChar();
}

// The letter of the escape written for a character; a null character where it stands for
// itself.
QChar escapeLetter(QChar c) {
    for (const Escape& e : kEscapes)
        if (c == e.character)
            return e.letter;
    return QChar();
}

} // namespace

QString XdgEscapes::escape(QStringView text, EscapeRules rules) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (const QChar letter = escapeLetter(c); !letter.isNull()) {
            out += QLatin1Char('\\');
            out += letter;
        } else if (i == 0 && c == QLatin1Char(' ') && rules.leadingSpace) {
            out += QLatin1String("\\s");
        } else {
            if (rules.also.contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}

QString XdgEscapes::unescape(QStringView text, Rules rules) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar letter = text[++i];
        if (const QChar known = unescaped(letter, rules); !known.isNull()) {
            out += known;
            continue;
        }
        if (rules.keepUnknown)
            out += QLatin1Char('\\');
        out += letter;
    }
    return out;
}
