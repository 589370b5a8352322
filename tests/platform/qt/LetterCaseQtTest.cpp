#include "common/LetterCase.h"
#include "platform/linux/IconvCodec936.h"

#include <QString>

#include <gtest/gtest.h>

// Where names used to be compared with Qt's upper case, the letters of code page 936 must
// still fold the same way.
TEST(LetterCase, AgreesWithQtOnEveryCharacterOfTheCodePage) {
    const IconvCodec936 codec;
    int checked = 0;
    for (char32_t code = 0x20; code < 0x10000; ++code) {
        const auto c = static_cast<char16_t>(code);
        if ((c >= 0xD800 && c <= 0xDFFF) || !codec.canEncode(std::u16string(1, c)))
            continue;
        const QString qt = QString(QChar(c)).toUpper();
        ASSERT_EQ(qt.size(), 1) << std::hex << static_cast<unsigned>(code);
        EXPECT_EQ(LetterCase::upper(c), qt[0].unicode()) << std::hex << static_cast<unsigned>(code);
        ++checked;
    }
    EXPECT_GT(checked, 20000);
}
