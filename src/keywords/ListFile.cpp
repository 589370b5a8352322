#include "keywords/ListFile.h"

#include "common/AppInfo.h"
#include "common/Codec936.h"
#include "keywords/ListHeader.h"
#include "keywords/ListLineReader.h"

#include <vector>

namespace {
// Enough bytes of a first line for its first nine characters, whatever their widths.
constexpr std::size_t kHeadBytes = 64;
// Lines are decoded in batches of about this many bytes.
constexpr std::size_t kBatchBytes = 256 * 1024;
constexpr char kCr = '\r';

// Splits text at each CR; the part after the last CR is dropped.
std::vector<std::u16string> splitAtCr(const std::u16string& text) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    for (std::size_t cr; (cr = text.find(u'\r', start)) != std::u16string::npos; start = cr + 1)
        parts.push_back(text.substr(start, cr - start));
    return parts;
}

// The text of each of count lines held in joined, each followed by its CR. A line is decoded
// with the CR after it, so that a double-byte lead at its very end shows as a replacement
// character instead of vanishing. Decoding all at once is much cheaper than one by one; if
// the decoder ever took a CR into an invalid sequence, the lines are decoded one by one.
std::vector<std::u16string> decodeLines(const Codec936& codec, const std::string& joined,
                                        std::size_t count) {
    std::vector<std::u16string> lines = splitAtCr(codec.decode(joined));
    if (lines.size() == count)
        return lines;
    lines.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t cr = joined.find(kCr, start);
        std::u16string text = codec.decode(std::string_view(joined).substr(start, cr - start + 1));
        if (!text.empty() && text.back() == u'\r')
            text.pop_back();
        lines.push_back(std::move(text));
        start = cr + 1;
    }
    return lines;
}

// Empty lines and lines already in the list (those added from this file included) are
// skipped; every other line is appended while the list has room. False when a line found
// the list full.
bool mergeLines(const Codec936& codec, const std::string& joined, std::size_t count,
                KeywordList& list) {
    for (const std::u16string& line : decodeLines(codec, joined, count)) {
        if (line.empty() || list.contains(line))
            continue;
        if (list.count() >= ListFile::kMaxKeywords)
            return false;
        list.append(line);
    }
    return true;
}
} // namespace

ListFile::ListFile(Prompts& prompts, FileSystem& files, const Codec936& codec)
    : m_prompts(prompts), m_files(files), m_codec(codec) {}

bool ListFile::FileExists(const std::u16string& path) const {
    return m_files.isFile(path);
}

bool ListFile::readVersion(ListLineReader& reader, std::u16string& version) const {
    std::string head;
    if (reader.peek(head, kHeadBytes) != ListLineReader::Status::Line)
        return false;
    version = ListHeader::versionOf(decodeLines(m_codec, head + kCr, 1).front());
    return true;
}

std::u16string ListFile::GetListVersion(const std::u16string& path, bool* ok) const {
    std::u16string version;
    bool read = false;
    if (const std::unique_ptr<ByteSource> source = m_files.openRegular(path, Links::Follow)) {
        ListLineReader reader(*source);
        read = readVersion(reader, version);
    }
    if (ok)
        *ok = read;
    return version;
}

ListFile::ReadResult ListFile::cannotOpen() {
    m_prompts.MsgBox(u"无法打开文件", Msg::OkOnly, AppInfo::title());
    return ReadResult::CannotOpen;
}

ListFile::ReadResult ListFile::tooMany() {
    m_prompts.MsgBox(u"关键字列表最多只能容纳 32767 个关键字，文件中其余的关键字没有读入。",
                     Msg::OkOnly | Msg::Exclamation, AppInfo::title());
    return ReadResult::TooMany;
}

ListFile::ReadResult ListFile::InputList(const std::u16string& path, KeywordList& list,
                                         Links links) {
    const std::unique_ptr<ByteSource> source = m_files.openRegular(path, links);
    if (!source)
        return cannotOpen();
    return InputListFrom(*source, list);
}

ListFile::ReadResult ListFile::InputListFrom(ByteSource& source, KeywordList& list) {
    ListLineReader reader(source);
    // The header is judged by the start of the first line, so a large file of another
    // kind is refused without reading it all.
    std::u16string version;
    if (!readVersion(reader, version))
        return cannotOpen();
    if (version.empty()) {
        m_prompts.MsgBox(u"无法识别的文件", Msg::OkOnly, AppInfo::title());
        return ReadResult::NotRecognised;
    }
    if (!ListHeader::isReadable(version)) {
        m_prompts.MsgBox(u"文件需要更高版本的 墨枫哨兵" + version + u" 才能打开", Msg::OkOnly,
                         AppInfo::title());
        return ReadResult::NewerVersion;
    }
    std::string line;
    if (reader.next(line, 0) != ListLineReader::Status::Line)
        return cannotOpen();
    return mergeBody(reader, list);
}

ListFile::ReadResult ListFile::mergeBody(ListLineReader& reader, KeywordList& list) {
    using Status = ListLineReader::Status;
    std::string batch;
    batch.reserve(kBatchBytes + kHeadBytes);
    std::size_t batchLines = 0;
    for (;;) {
        const std::size_t batchSize = batch.size();
        const Status status = reader.appendNext(batch);
        if (status == Status::Line) {
            batch.push_back(kCr);
            ++batchLines;
            if (batch.size() < kBatchBytes)
                continue;
        } else {
            batch.resize(batchSize); // drop what an error left of the lost line
        }
        // What was read before an error stays in the list; a full list ends the reading, so
        // a huge file costs no more than what is kept.
        if (!mergeLines(m_codec, batch, batchLines, list))
            return tooMany();
        batch.clear();
        batchLines = 0;
        if (status == Status::End)
            return ReadResult::Ok;
        if (status == Status::Error)
            return cannotOpen();
    }
}

std::string ListFile::ListBytes(const KeywordList& list) const {
    const std::u16string lineEnd = u"\r\n";
    std::u16string text = ListHeader::line() + lineEnd;
    const int count = list.count();
    for (int i = 0; i < count; ++i)
        text += list.at(i) + lineEnd;
    // Code page 936 keeps no state between characters, so one conversion of the whole text
    // gives the same bytes as one per line.
    return m_codec.encode(text);
}

bool ListFile::OutputList(const std::u16string& path, const KeywordList& list, Links links) {
    if (m_files.replace(path, ListBytes(list), links))
        return true;
    m_prompts.MsgBox(u"导出列表失败！无法创建文件。", Msg::OkOnly | Msg::Critical,
                     AppInfo::title());
    return false;
}

bool ListFile::KeepAside(const std::u16string& path) {
    return m_files.moveAside(path, path + u".bak");
}
