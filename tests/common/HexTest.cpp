/*
 * Checks that Hex::upper writes each byte as two uppercase hexadecimal digits.
 */
#include "common/Hex.h"

#include <gtest/gtest.h>

TEST(Hex, TwoUpperCaseDigitsPerByte) {
    EXPECT_EQ(Hex::upper(""), u"");
    EXPECT_EQ(Hex::upper(std::string("\x00", 1)), u"00");
    EXPECT_EQ(Hex::upper("\x0a\xff\x10"), u"0AFF10");
    EXPECT_EQ(Hex::upper("\xc4\xab"), u"C4AB");
}
