#include "password/PassTransform.h"
#include "password/BasicRandom.h"

#include "SystemCodec936.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

namespace {

// The keystream a seed gives: XOR of zero bytes.
std::string keystream(std::int32_t seed, std::size_t n) {
    std::string bytes(n, '\0');
    PassTransform::XorStream(bytes, seed);
    return bytes;
}

bool isStoredFormShape(const std::u16string& stored, std::size_t n) {
    return stored.size() == 2 * n && std::all_of(stored.begin(), stored.end(), [](char16_t c) {
               return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
           });
}

std::u16string lower(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = c - u'A' + u'a';
    return text;
}

std::u16string hexPair(int value) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    return {kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

// The bytes that hexadecimal digits (either case) stand for.
std::string fromHex(std::u16string_view digits) {
    auto value = [](char16_t c) { return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10; };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += static_cast<char>(value(digits[i]) * 16 + value(digits[i + 1]));
    return bytes;
}

std::u16string ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string narrow(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A printable prefix of length - 1 whose keystream value at the last position is printable,
// so that the last character can be chosen to give a chosen stored byte (characters after
// the 7th do not move the seed).
std::u16string prefixWithPrintableLastKey(const PassTransform& transform, std::size_t length,
                                          int* key) {
    // Vary the 7th character: its weight moves the seed past the restart's rounding.
    for (char16_t seventh = u'a'; seventh <= u'z'; ++seventh) {
        std::u16string prefix = std::u16string(u"abcdefghijklmnopqrs").substr(0, length - 1);
        prefix[6] = seventh;
        const std::int32_t seed = *transform.PassSeed(prefix + u"x");
        *key = static_cast<unsigned char>(keystream(seed, length)[length - 1]);
        if (*key >= 48 && *key <= 110)
            return prefix;
    }
    return {};
}

TEST(BasicRandom, PublishedValuesAfterRestartWithMinusOne) {
    BasicRandom rnd;
    EXPECT_NEAR(rnd.restart(-1), 0.2240070, 5e-8);
    EXPECT_NEAR(rnd.next(), 0.0358458, 5e-8);
    EXPECT_NEAR(rnd.next(), 0.0863523, 5e-8);
    EXPECT_NEAR(rnd.next(), 0.1642639, 5e-8);
}

TEST(BasicRandom, SameRestartSameSequence) {
    BasicRandom a, b;
    a.restart(-58560);
    b.next(); // a different history before the restart changes nothing
    b.restart(-58560);
    for (int i = 0; i < 100; ++i) {
        const float ra = a.next();
        EXPECT_EQ(ra, b.next());
        EXPECT_GE(ra, 0.0f);
        EXPECT_LT(ra, 1.0f);
    }
}

TEST(BasicRandom, KeystreamValueIsHighByteOfState) {
    BasicRandom rnd;
    rnd.restart(-123456);
    for (int i = 0; i < 1000; ++i) {
        const float r = rnd.next();
        EXPECT_EQ(static_cast<int>(r * 256.0f), static_cast<int>(rnd.state() >> 16));
    }
}

// The integer conversion to single precision must round to nearest, ties to even, as the
// hardware conversion does; compare across the magnitudes seeds reach, where rounding starts
// at 2^24.
TEST(BasicRandom, SingleBitsMatchesTheHardwareConversion) {
    std::vector<std::int64_t> values = {0, -1, -2, -3, -127, -128, -58560, -65472};
    for (std::int64_t base : {std::int64_t(1) << 24, std::int64_t(1) << 25, std::int64_t(1) << 30,
                              std::int64_t(1) << 31})
        for (std::int64_t d = -9; d <= 9; ++d)
            values.push_back(-(base + d));
    values.push_back(-1627389951); // the largest seed of the domain
    values.push_back(-2147483648LL);
    for (std::int64_t v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(BasicRandom::singleBits(v), std::bit_cast<std::uint32_t>(static_cast<float>(v)));
    }
    // 2^24 + 1 lies halfway: ties go to the even neighbour 2^24.
    EXPECT_EQ(BasicRandom::singleBits(-16777217), 0xCB800000u);
}

TEST(PassTransform, PublishedCheckValues) {
    const SystemCodec936 codec;
    const PassTransform transform(codec);
    EXPECT_EQ(transform.PassSeed(u"abc"), 58560);
    EXPECT_EQ(transform.EncodePass(u"abc"), u"7645A6");
}

struct SeedCase {
    const char* name;
    std::u16string text;
    std::optional<std::int32_t> seed; // nothing: outside the domain
};

TEST(PassTransform, SeedTable) {
    const SystemCodec936 codec;
    const PassTransform transform(codec);
    const std::u16string euro(1, char16_t(0x20AC)); // code 128, a single byte
    const std::u16string ff(1, char16_t(0xF8F5));   // code 255, a single byte
    const std::vector<SeedCase> cases = {
        {"empty", u"", 0},
        {"one char uses the pad", u"a", 97 + 129 - 1},
        {"abc", u"abc", 97 + 98 + (99 + 129) * 256 - 3},
        {"tilde plus pad is 255", u"ab~", 97 + 98 + 255 * 256 - 3},
        {"DEL plus pad breaks the pair limit", u"ab\x7f", std::nullopt},
        {"DEL plus pad as 5th", u"abcd\x7f", std::nullopt},
        {"two DELs stay inside", u"ab\x7f\x7f", 97 + 98 + 254 * 256 - 4},
        {"DEL in the first pair has no limit", u"\x7f", 127 + 129 - 1},
        {"seven chars", u"abcdefg",
         97 + 98 + (99 + 100) * 256 + (101 + 102) * 65536 + 103 * 12582912 - 7},
        {"eighth char ignored", u"abcdefgh",
         97 + 98 + (99 + 100) * 256 + (101 + 102) * 65536 + 103 * 12582912 - 8},
        {"euro sign is code 128", euro, 128 + 129 - 1},
        {"code 128 twice in a pair", u"ab" + euro + euro, std::nullopt},
        {"code 128 with tilde stays inside", u"ab" + euro + u"~", 97 + 98 + 254 * 256 - 4},
        {"code 255 as 7th overflows the seed", u"abcdef" + ff, std::nullopt},
        {"chinese has no byte form", u"密码", std::nullopt},
        {"emoji has no byte form", u"a😀", std::nullopt},
        {"largest printable seed", u"~~~~~~~", 252 + 252 * 256 + 252 * 65536 + 126 * 12582912 - 7},
    };
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transform.PassSeed(c.text), c.seed);
        EXPECT_EQ(transform.InDomain(c.text), c.seed.has_value());
        if (!c.seed) {
            EXPECT_EQ(transform.EncodePass(c.text), std::nullopt);
            EXPECT_FALSE(transform.CheckPass(c.text, u""));
            EXPECT_FALSE(transform.CheckPass(c.text, u"00000000"));
        }
    }
}

struct SharedSeedCase {
    const char* name;
    std::u16string a, b;
    bool sameSeed;
};

TEST(PassTransform, SeedCollisionsTable) {
    const SystemCodec936 codec;
    const PassTransform transform(codec);
    const std::vector<SharedSeedCase> cases = {
        {"differ in the 8th", u"abcdefgh", u"abcdefgX", true},
        {"same first seven, length 10", u"abcdefg123", u"abcdefgXYZ", true},
        {"same first seven, length 20", u"Secret!aaaaaaaaaaaaa", u"Secret!zzzzzzzzzzzzz", true},
        {"differ in the 7th", u"abcdefgh", u"abcdefXh", false},
        {"differ in length only", u"abcdefgh", u"abcdefghi", false},
        {"same pair sum collides", u"abcd", u"bacd", true},
    };
    for (const SharedSeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(transform.PassSeed(c.a).has_value());
        EXPECT_EQ(transform.PassSeed(c.a) == transform.PassSeed(c.b), c.sameSeed);
    }
}

// Passwords sharing their seed share the keystream: their stored forms agree exactly where
// the passwords agree.
TEST(PassTransform, SharedSeedGivesSharedDigitsWhereCharactersAgree) {
    const SystemCodec936 codec;
    const PassTransform transform(codec);
    const std::u16string a = u"Secret!aXcdeYg";
    const std::u16string b = u"Secret!bXcdfYh";
    ASSERT_EQ(transform.PassSeed(a), transform.PassSeed(b));
    const std::u16string ea = *transform.EncodePass(a);
    const std::u16string eb = *transform.EncodePass(b);
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ea.substr(2 * i, 2) == eb.substr(2 * i, 2), a[i] == b[i]);
    }
}

// A byte below 16 keeps its leading zero. Choose a character after the 7th (it does not move
// the seed) so that its stored byte is a chosen small value.
TEST(PassTransform, StoredFormKeepsLeadingZeros) {
    const SystemCodec936 codec;
    const PassTransform transform(codec);
    const std::size_t n = 11;
    int last = 0;
    const std::u16string prefix = prefixWithPrintableLastKey(transform, n, &last);
    ASSERT_FALSE(prefix.empty());
    int found = 0;
    for (int small = 0; small < 16; ++small) {
        const int code = last ^ small;
        if (code < 32 || code > 126)
            continue;
        const std::u16string text = prefix + char16_t(code);
        const std::u16string stored = *transform.EncodePass(text);
        SCOPED_TRACE(narrow(text));
        EXPECT_TRUE(isStoredFormShape(stored, n));
        EXPECT_EQ(stored.substr(stored.size() - 2), hexPair(small));
        EXPECT_EQ(stored[stored.size() - 2], u'0');
        EXPECT_TRUE(transform.CheckPass(text, stored));
        ++found;
    }
    EXPECT_GT(found, 0) << "no printable character gives a small byte here";
}

TEST(PassTransform, EmptyTexts) {
    const SystemCodec936 codec;
    const PassTransform transform(codec);
    EXPECT_EQ(transform.EncodePass(u""), u"");
    EXPECT_TRUE(transform.CheckPass(u"", u""));
    EXPECT_FALSE(transform.CheckPass(u"", u"7645A6"));
    EXPECT_FALSE(transform.CheckPass(u"", u"0"));
    EXPECT_FALSE(transform.CheckPass(u"abc", u""));
}

TEST(PassTransform, CaseChangeAfterTheSeventhIsRefused) {
    const SystemCodec936 codec;
    const PassTransform transform(codec);
    const std::u16string p = u"Password";
    const std::u16string stored = *transform.EncodePass(p);
    EXPECT_TRUE(transform.CheckPass(p, stored));
    EXPECT_EQ(transform.PassSeed(u"PassworD"), transform.PassSeed(p));
    EXPECT_FALSE(transform.CheckPass(u"PassworD", stored));
    EXPECT_FALSE(transform.CheckPass(u"password", stored));
    EXPECT_FALSE(transform.CheckPass(u"Password1", stored));
}

// Long seeds lose their lowest bits in the restart's single-precision conversion, so a prefix
// of seven or more characters often shares the password's keystream; its decoding of the
// first pairs would then match. A stored form longer than the typed text must not match.
TEST(PassTransform, PrefixOfAPasswordIsRefused) {
    const SystemCodec936 codec;
    const PassTransform transform(codec);
    struct PrefixCase {
        std::u16string password;
        std::size_t typedLength;
    };
    const std::vector<PrefixCase> cases = {
        {u"Password", 7},
        {u"Password123", 7},
        {u"Password123", 8},
        {u"Password123", 10},
        {u"correct horse battery staple", 7},
        {u"correct horse battery staple", 20},
        {u"abcdef", 5},
        {u"ab", 1},
    };
    int sharedKeystream = 0;
    for (const PrefixCase& c : cases) {
        const std::u16string typed = c.password.substr(0, c.typedLength);
        SCOPED_TRACE(narrow(typed));
        const std::u16string stored = *transform.EncodePass(c.password);
        const std::string a = keystream(*transform.PassSeed(typed), c.typedLength);
        const std::string b = keystream(*transform.PassSeed(c.password), c.typedLength);
        if (a == b)
            ++sharedKeystream;
        EXPECT_FALSE(transform.CheckPass(typed, stored));
        EXPECT_FALSE(transform.CheckPass(typed, lower(stored)));
    }
    // The cases do reach the shared-keystream situation they guard against.
    EXPECT_GT(sharedKeystream, 0);
}

// The stored form is read pair by pair: a non-digit ends a pair's value, a lone last digit is
// read by itself, a missing pair is 0, and digits past 2n are never read.
TEST(PassTransform, StoredFormReadingRules) {
    const SystemCodec936 codec;
    const PassTransform transform(codec);
    // Find a 10-character password whose last stored byte is below 16, and one whose last
    // stored byte is 0, by choosing the last character (it does not move the seed).
    int last = 0;
    const std::u16string prefix = prefixWithPrintableLastKey(transform, 10, &last);
    ASSERT_FALSE(prefix.empty());

    const std::u16string zeroLast = prefix + char16_t(last); // stored byte 9 is 0
    const std::u16string stored = *transform.EncodePass(zeroLast);
    ASSERT_TRUE(stored.ends_with(u"00"));
    const std::u16string head = stored.substr(0, 18);

    struct ReadCase {
        const char* name;
        std::u16string stored;
        bool match;
    };
    const std::vector<ReadCase> cases = {
        {"as written", stored, true},
        {"lower case", lower(stored), true},
        {"missing last pair reads 0", head, true},
        {"lone last digit read alone", head + u"0", true},
        {"non-digit after a digit", head + u"0Z", true},
        {"non-digit first reads 0", head + u"Z9", true},
        {"blank first reads 0", head + u" 7", true},
        {"longer stored form refused", stored + u"FF", false},
        {"one trailing character refused", stored + u" ", false},
        {"a wrong pair", head + u"01", false},
        {"a lone nonzero digit", head + u"1", false},
        {"damaged first pair", u"G" + stored.substr(1), stored.starts_with(u"0")},
        {"shorter by two pairs", stored.substr(0, 16), false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transform.CheckPass(zeroLast, c.stored), c.match) << narrow(c.stored);
    }
}

TEST(PassTransform, LowerCaseStoredFormAlsoMatches) {
    const SystemCodec936 codec;
    const PassTransform transform(codec);
    for (const char16_t* p : {u"abc", u"Hello, World!", u"0123456789", u"~~~"}) {
        SCOPED_TRACE(narrow(p));
        const std::u16string stored = *transform.EncodePass(p);
        EXPECT_TRUE(transform.CheckPass(p, lower(stored)));
    }
}

// A fixed sample of printable-ASCII passwords of every length from 1 to 20.
TEST(PassTransform, PrintableRoundTrip) {
    const SystemCodec936 codec;
    const PassTransform transform(codec);
    std::mt19937 gen(20240601u);
    int checked = 0;
    for (int length = 1; length <= 20; ++length) {
        for (int sample = 0; sample < 40; ++sample) {
            std::string p;
            for (int i = 0; i < length; ++i)
                p += static_cast<char>(32 + static_cast<int>(gen() % 95));
            SCOPED_TRACE(p);
            const std::optional<std::u16string> stored = transform.EncodePass(ascii(p));
            ASSERT_TRUE(stored.has_value());
            EXPECT_TRUE(isStoredFormShape(*stored, length));
            EXPECT_TRUE(transform.CheckPass(ascii(p), *stored));
            EXPECT_TRUE(transform.CheckPass(ascii(p), lower(*stored)));
            // Decoding the stored form by hand gives the password back.
            std::string bytes = fromHex(*stored);
            PassTransform::XorStream(bytes, *transform.PassSeed(ascii(p)));
            EXPECT_EQ(bytes, p);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 800);
}

} // namespace
