/*
 * Tests XdgEscapes' unescape and escape. Unescaping is checked under two rule sets: desktop-entry
 * rules that know \s and keep unknown escapes as written, and default settings rules that know
 * neither and keep only the escaped character. Escaping always writes controls and backslash, and
 * its rules add a leading-blank escape or extra characters.
 */
#include "platform/xdg/XdgEscapes.h"

#include <gtest/gtest.h>

namespace {

const XdgEscapes::Rules kDesktopEntry{.space = true, .keepUnknown = true};
const XdgEscapes::Rules kSettings{};

QString unescape(const char* text, XdgEscapes::Rules rules) {
    return XdgEscapes::unescape(QString::fromUtf8(text), rules);
}

TEST(XdgEscapes, ControlLettersAndBackslashUnderBothRules) {
    for (const XdgEscapes::Rules rules : {kDesktopEntry, kSettings}) {
        EXPECT_EQ(unescape("a\\nb\\tc\\rd\\\\e", rules), QString("a\nb\tc\rd\\e"));
        EXPECT_EQ(unescape("plain", rules), QString("plain"));
        EXPECT_EQ(unescape("", rules), QString());
        EXPECT_EQ(unescape("ends\\", rules), QString("ends\\")); // a lone last backslash stays
    }
}

TEST(XdgEscapes, SpaceEscapeOnlyWhereTheRulesKnowIt) {
    // \s is a blank only under kDesktopEntry, while kSettings reduces it to its letter s.
    EXPECT_EQ(unescape("\\sled", kDesktopEntry), QString(" led"));
    EXPECT_EQ(unescape("\\sled", kSettings), QString("sled"));
}

TEST(XdgEscapes, UnknownEscapeKeptOrReducedToItsCharacter) {
    EXPECT_EQ(unescape("a\\=b\\\"c", kDesktopEntry), QString("a\\=b\\\"c"));
    EXPECT_EQ(unescape("a\\=b\\/c\\[d\\]", kSettings), QString("a=b/c[d]"));
}

TEST(XdgEscapes, EscapeWritesControlsBackslashAndWhatTheRulesAdd) {
    const XdgEscapes::EscapeRules desktopEntry{.leadingSpace = true};
    const XdgEscapes::EscapeRules settingsName{.also = u"=/[];"};
    struct Case {
        const char* name;
        const char* text;
        XdgEscapes::EscapeRules rules;
        const char* written;
    };
    // "  a b" gives "\s a b": leadingSpace escapes only the first blank. .also adds a backslash
    // before each listed character, as "a=b" becoming "a\=b" shows.
    const Case cases[] = {
        {"controls and backslash", "a\nb\tc\rd\\e", {}, "a\\nb\\tc\\rd\\\\e"},
        {"plain text", "墨枫 a=b", {}, "墨枫 a=b"},
        {"leading blank only", "  a b", desktopEntry, "\\s a b"},
        {"leading blank kept without the rule", " a", {}, " a"},
        {"a name's own characters", "a=b/c[d];e]", settingsName, "a\\=b\\/c\\[d\\]\\;e\\]"},
        {"a lone blank", " ", desktopEntry, "\\s"},
        {"empty", "", desktopEntry, ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(XdgEscapes::escape(text, c.rules), QString::fromUtf8(c.written)) << c.name;
    }
}

} // namespace
