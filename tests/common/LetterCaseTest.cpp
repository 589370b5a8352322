/*
 * Checks LetterCase's folding of UTF-16 text to upper case, its case-blind equality, and
 * upperAnsi, which raises only ASCII letters in a byte string and leaves the second byte of a
 * double-byte character alone.
 */
#include "common/LetterCase.h"

#include <gtest/gtest.h>

TEST(LetterCase, FoldsTheLettersOfTheCodePage) {
    // Each row pairs an input with what LetterCase::upper must return, and SCOPED_TRACE prints the
    // row's name when a row fails.
    struct Row {
        const char* name;
        std::u16string text;
        std::u16string upper;
    };
    // A lower-case letter that has an upper-case pair becomes that pair. Upper-case letters,
    // Chinese characters and signs without a pair come back unchanged, as the last rows show.
    const Row rows[] = {
        {"ASCII", u"Sentinel /auto 1.00", u"SENTINEL /AUTO 1.00"},
        {"Chinese text stays", u"墨枫哨兵", u"墨枫哨兵"},
        {"pinyin vowels", u"āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜüêńň", u"ĀÁǍÀĒÉĚÈĪÍǏÌŌÓǑÒŪÚǓÙǕǗǙǛÜÊŃŇ"},
        {"Latin-1, not the division sign", u"þ÷", u"Þ÷"},
        {"Greek", u"αβγως", u"ΑΒΓΩΣ"},
        {"Cyrillic", u"абвяё", u"АБВЯЁ"},
        {"Roman numerals", u"ⅰⅹ", u"ⅠⅩ"},
        {"full-width Latin", u"ａｚ", u"ＡＺ"},
        {"script a and g", u"ɑɡ", u"ⱭꞬ"},
        {"upper case stays", u"ABCΑБⅠＡ", u"ABCΑБⅠＡ"},
        {"other characters stay", u"[]@`{}~ŉ", u"[]@`{}~ŉ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LetterCase::upper(row.text), row.upper);
    }
}

TEST(LetterCase, ComparesWithoutRegardToCase) {
    EXPECT_TRUE(LetterCase::equalIgnoringCase(u"lgPw", u"LGPW"));
    EXPECT_TRUE(LetterCase::equalIgnoringCase(u"", u""));
    EXPECT_TRUE(LetterCase::equalIgnoringCase(u"Ｅｎｄｏｏｒ", u"ＥＮＤＯＯＲ"));
    // The same letters with one missing must compare unequal in either order, so a length
    // difference alone decides.
    EXPECT_FALSE(LetterCase::equalIgnoringCase(u"Endoor", u"Endoo"));
    EXPECT_FALSE(LetterCase::equalIgnoringCase(u"Tip", u"Tips"));
    EXPECT_FALSE(LetterCase::equalIgnoringCase(u"a", u"b"));
}

TEST(LetterCase, BytesFoldTheirAsciiLettersOnly) {
    EXPECT_EQ(LetterCase::upperAnsi("Run key"), "RUN KEY");
    // 0x81 0x61 is one double-byte character: its second byte is no letter "a".
    EXPECT_EQ(LetterCase::upperAnsi("a\x81"
                                    "a"
                                    "b"),
              "A\x81"
              "a"
              "B");
    // Bytes above 0x7F are left exactly as they are, while the ASCII letter after them is still
    // raised.
    EXPECT_EQ(LetterCase::upperAnsi("\xc4\xab"
                                    "x"),
              "\xc4\xab"
              "X");
    // A lone lead byte at the end is left as it is.
    EXPECT_EQ(LetterCase::upperAnsi("z\x81"), "Z\x81");
}
