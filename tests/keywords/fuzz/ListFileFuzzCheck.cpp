/*
 * Reads the input bytes through ListFile into a PlainKeywordList that already holds two entries,
 * with ScriptedPrompts catching messages and a FileSystem that refuses every file operation, then
 * tests what a caller may rely on. In order it checks the message count, that the earlier entries
 * are kept first, that refused files add nothing, the shape of each entry and the entry count
 * against the lines. An Ok read whose entries all encode in code page 936 is then written with
 * ListBytes and read into an empty list, which must come out equal.
 */
#include "ListFileFuzzCheck.h"

#include "SystemCodec936.h"
#include "keywords/ListFile.h"
#include "keywords/PlainKeywordList.h"
#include "platform/fake/MemorySource.h"
#include "platform/fake/ScriptedPrompts.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Lets a check fail in one statement; when why is null only false is returned.
bool fail(std::string* why, const std::string& text) {
    if (why)
        *why = text;
    return false;
}

// Files are only ever read here, from memory.
class NoFiles : public FileSystem {
public:
    bool isFile(const std::u16string&) const override { return false; }
    std::unique_ptr<ByteSource> openRegular(const std::u16string&, Links) override {
        return nullptr;
    }
    bool replace(const std::u16string&, const std::string&, Links) override { return false; }
    bool moveAside(const std::u16string&, const std::u16string&) override { return false; }
    std::u16string absolutePath(const std::u16string& path) const override { return path; }
    bool sameFile(const std::u16string& a, const std::u16string& b) const override {
        return a == b;
    }
};

// Holds the codec and file system used by both directions; each read and each write builds its own
// ListFile over them.
struct Reader {
    const SystemCodec936 codec;
    NoFiles files;

    ListFile::ReadResult read(const std::string& bytes, KeywordList& list,
                              ScriptedPrompts& prompts) {
        MemorySource source(bytes);
        return ListFile(prompts, files, codec).InputListFrom(source, list);
    }
    std::string bytesOf(const KeywordList& list) {
        ScriptedPrompts unused;
        return ListFile(unused, files, codec).ListBytes(list);
    }
};

// No empty entry, no CR inside one, no repeat.
bool entriesAreClean(const std::vector<std::u16string>& entries, std::string* why) {
    std::set<std::u16string> seen;
    for (const std::u16string& entry : entries) {
        if (entry.empty())
            return fail(why, "empty entry");
        if (entry.find(u'\r') != std::u16string::npos)
            return fail(why, "entry holds a CR");
        if (!seen.insert(entry).second)
            return fail(why, "repeated entry");
    }
    return true;
}

} // namespace

bool ListFileFuzzCheck::run(const std::uint8_t* data, std::size_t size, std::string* why) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::u16string> before = {u"a", u"墨枫"};
    PlainKeywordList list(before);
    ScriptedPrompts prompts;
    Reader reader;
    const ListFile::ReadResult result = reader.read(bytes, list, prompts);

    // Exactly one message for a failure, none for success.
    const std::size_t messages = prompts.asked().size();
    if (messages != (result == ListFile::ReadResult::Ok ? 0u : 1u))
        return fail(why, std::to_string(messages) + " messages for result " +
                             std::to_string(static_cast<int>(result)));
    // The entries that were there stay first; a refused file adds nothing.
    const std::vector<std::u16string> entries = list.entries();
    if (entries.size() < before.size() ||
        !std::equal(before.begin(), before.end(), entries.begin()))
        return fail(why, "earlier entries changed");
    // Only these two results are held to adding nothing; other non-Ok results may have added
    // entries.
    if ((result == ListFile::ReadResult::NotRecognised ||
         result == ListFile::ReadResult::NewerVersion) &&
        entries.size() != before.size())
        return fail(why, "a refused file added entries");
    if (!entriesAreClean(entries, why))
        return false;
    // Never more entries than lines.
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r')) + 1;
    if (entries.size() - before.size() > lines)
        return fail(why, "more entries than lines");

    // What was read is written back and read again unchanged, when code page 936 holds it.
    if (result == ListFile::ReadResult::Ok) {
        // Entries code page 936 cannot hold would not survive writing, so only a fully encodable
        // list takes the round trip.
        const bool encodable =
            std::all_of(entries.begin(), entries.end(), [&reader](const std::u16string& entry) {
                return reader.codec.canEncode(entry);
            });
        if (encodable) {
            PlainKeywordList again;
            ScriptedPrompts quiet;
            if (reader.read(reader.bytesOf(list), again, quiet) != ListFile::ReadResult::Ok ||
                again.entries() != entries)
                return fail(why, "written list reads back differently");
        }
    }
    return true;
}
