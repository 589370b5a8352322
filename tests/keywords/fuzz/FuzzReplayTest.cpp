/*
 * Runs ListFileFuzzCheck as ordinary tests: over every regular file in the seed corpus directory
 * in sorted order, and over 3000 inputs from a fixed-seed generator. A failing check reports its
 * reason and the input's first bytes in hex, so the case can be rebuilt.
 */
#include "ListFileFuzzCheck.h"

#include "SystemCodec936.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

// Each byte adds two hex digits and the loop stops once 200 are collected, so at most the first
// 100 bytes are shown.
std::string hexStart(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < bytes.size() && hex.size() < 200; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

void check(const std::string& bytes, const std::string& name) {
    std::string why;
    EXPECT_TRUE(ListFileFuzzCheck::run(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       bytes.size(), &why))
        << name << ": " << why << " (input " << hexStart(bytes) << ")";
}

// Every input kept in the fuzzer's seed corpus.
TEST(ListFileFuzzReplay, SeedCorpus) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(SENTINEL_LISTFILE_CORPUS))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // An empty corpus fails the test, so a wrong corpus path cannot pass by checking nothing.
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file) << path;
        const std::string bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
        check(bytes, path.filename().string());
    }
}

// Inputs made of the pieces the reader cares about, from a fixed seed so that a failure
// repeats: headers, line ends, lone LFs, double-byte leads, blanks and repeats.
TEST(ListFileFuzzReplay, GeneratedInputs) {
    const SystemCodec936 codec;
    const std::vector<std::string> pieces = {
        codec.encode(u"[墨枫哨兵1.00]"),
        codec.encode(u"[墨枫哨兵"),
        codec.encode(u"墨枫"),
        "\r\n",
        "\r",
        "\n",
        "\r\r",
        "a",
        "A",
        " ",
        "\t",
        "\x81",
        "\xfe",
        "\xff",
        "\x80",
        std::string("\0", 1),
        "1.00",
        "2",
        ".",
        "-",
        "]",
    };
    std::mt19937 random(20240611u);
    // Draws uniformly from 0 to n - 1; n must be at least 1.
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        // On average three rounds in four start with the full header and a CR LF or lone CR; up to
        // 39 random pieces follow.
        if (below(4) != 0)
            bytes = pieces.front() + (below(2) ? "\r\n" : "\r");
        const std::size_t count = below(40);
        for (std::size_t i = 0; i < count; ++i)
            bytes += pieces[below(pieces.size())];
        check(bytes, "generated " + std::to_string(round));
    }
}

} // namespace
