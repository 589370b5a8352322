/*
 * Checks that ListLineReader splits bytes from a MemorySource into lines only at CR LF or a lone
 * CR, keeping LF and NUL as text, and that a line end split across its 64 KiB reads still counts
 * once. It also covers next with a length limit, appendNext, peek, and the End or Error status
 * that ends reading.
 */
#include "keywords/ListLineReader.h"

#include "platform/fake/MemorySource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Status = ListLineReader::Status;

using Lines = std::vector<std::string>;

// Calls next until it returns anything but Line; the status that stopped it goes to *last when
// given, so cases can demand End rather than Error.
Lines allLines(const std::string& bytes, Status* last = nullptr) {
    MemorySource source(bytes);
    ListLineReader reader(source);
    Lines lines;
    std::string line;
    Status status;
    while ((status = reader.next(line)) == Status::Line)
        lines.push_back(line);
    if (last)
        *last = status;
    return lines;
}

struct SplitCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

// Tracing "a\r\n\rb": CR LF closes "a", the lone CR closes an empty line, and "b" ends without a
// line end. A line end at the very end adds no empty line after it.
TEST(ListLineReader, SplitsAtCrLfAndLoneCrOnly) {
    const std::vector<SplitCase> cases = {
        {"nothing", "", {}},
        {"one line without end", "a", {"a"}},
        {"end at the very end adds no line", "a\r\n", {"a"}},
        {"lone CR at the very end", "a\r", {"a"}},
        {"two CRs make an empty line", "a\r\r", {"a", ""}},
        {"a single line end", "\r\n", {""}},
        {"two empty lines", "\r\n\r\n", {"", ""}},
        {"lone LF stays in the line", "a\nb", {"a\nb"}},
        {"LF at the end stays", "a\n", {"a\n"}},
        {"LF alone is a line", "\n", {"\n"}},
        {"mixed ends", "a\r\nb\rc\r\n", {"a", "b", "c"}},
        {"LF before CR is text", "a\n\rb", {"a\n", "b"}},
        {"only one LF belongs to the end", "a\r\n\nb", {"a", "\nb"}},
        {"CR LF CR", "a\r\n\rb", {"a", "", "b"}},
        {"NUL bytes are text", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
        {"double-byte text", "\xc4\xab\r\n\xb7\xe3", {"\xc4\xab", "\xb7\xe3"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Status last = Status::Line;
        EXPECT_EQ(allLines(c.bytes, &last), c.lines);
        EXPECT_EQ(last, Status::End);
    }
}

// The reader takes the device in pieces of 64 KiB; a line end split between two pieces
// must read as one end.
TEST(ListLineReader, LineEndsAcrossPieces) {
    constexpr std::size_t piece = 64 * 1024;
    // The CR lands just before, on and just after the first piece's last byte, and on the second
    // piece's last byte, so CR and the byte after it can fall in different pieces.
    for (std::size_t crAt : {piece - 2, piece - 1, piece, piece + 1, 2 * piece - 1}) {
        SCOPED_TRACE(crAt);
        const std::string first(crAt, 'x');
        const std::string bytes = first + "\r\nnext\r\n";
        EXPECT_EQ(allLines(bytes), (Lines{first, "next"}));
        // A lone CR at the boundary, followed by text.
        EXPECT_EQ(allLines(first + "\rnext"), (Lines{first, "next"}));
        // A CR at the boundary, then a second CR: an empty line between.
        EXPECT_EQ(allLines(first + "\r\r"), (Lines{first, ""}));
    }
}

TEST(ListLineReader, KeepsOnlyWhatIsAskedAndReadsPastTheRest) {
    MemorySource buffer("abcdef\r\nxyz");
    ListLineReader reader(buffer);
    std::string line;
    // Only "abc" is kept with a limit of 3, yet the reader moves past "def" and the line end, so
    // the next call returns "xyz".
    ASSERT_EQ(reader.next(line, 3), Status::Line);
    EXPECT_EQ(line, "abc");
    ASSERT_EQ(reader.next(line), Status::Line);
    EXPECT_EQ(line, "xyz");
    EXPECT_EQ(reader.next(line), Status::End);
}

TEST(ListLineReader, AppendNextAddsTheWholeLine) {
    // 70000 bytes exceed one 64 KiB piece, so the first line must be gathered from two reads; the
    // lone CR before "c" also ends a line.
    MemorySource buffer(std::string(70000, 'y') + "\r\nb\rc");
    ListLineReader reader(buffer);
    std::string out = "start|";
    ASSERT_EQ(reader.appendNext(out), Status::Line);
    ASSERT_EQ(reader.appendNext(out), Status::Line);
    out.push_back('|');
    ASSERT_EQ(reader.appendNext(out), Status::Line);
    EXPECT_EQ(reader.appendNext(out), Status::End);
    EXPECT_EQ(out, "start|" + std::string(70000, 'y') + "b|c");
}

TEST(ListLineReader, PeekShowsTheStartWithoutReadingIt) {
    MemorySource buffer("abcdef\r\nxyz");
    ListLineReader reader(buffer);
    std::string head;
    ASSERT_EQ(reader.peek(head, 4), Status::Line);
    EXPECT_EQ(head, "abcd");
    // peek stops at the line end as well as at the count, and leaves the position alone, so next
    // still returns the whole line.
    ASSERT_EQ(reader.peek(head, 100), Status::Line);
    EXPECT_EQ(head, "abcdef"); // stops at the line end
    std::string line;
    ASSERT_EQ(reader.next(line), Status::Line);
    EXPECT_EQ(line, "abcdef");
    ASSERT_EQ(reader.peek(head, 100), Status::Line);
    EXPECT_EQ(head, "xyz");
    ASSERT_EQ(reader.next(line), Status::Line);
    EXPECT_EQ(reader.peek(head, 100), Status::End);
}

TEST(ListLineReader, PeekOfAnEmptyDeviceIsTheEnd) {
    MemorySource buffer("");
    ListLineReader reader(buffer);
    std::string head;
    EXPECT_EQ(reader.peek(head, 10), Status::End);
    // An empty first line is a line, not the end.
    MemorySource other("\r\n");
    ListLineReader second(other);
    EXPECT_EQ(second.peek(head, 10), Status::Line);
    EXPECT_EQ(head, "");
}

TEST(ListLineReader, AReadErrorEndsWithError) {
    MemorySource device("a\r\nb\r\npartial", MemorySource::End::Fails);
    ListLineReader reader(device);
    std::string line;
    ASSERT_EQ(reader.next(line), Status::Line);
    EXPECT_EQ(line, "a");
    ASSERT_EQ(reader.next(line), Status::Line);
    EXPECT_EQ(line, "b");
    // The unfinished line is lost with the error.
    EXPECT_EQ(reader.next(line), Status::Error);
    EXPECT_EQ(reader.next(line), Status::Error);
}

} // namespace
