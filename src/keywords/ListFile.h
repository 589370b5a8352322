#pragma once

#include "keywords/KeywordList.h"
#include "platform/ByteSource.h"
#include "platform/FileSystem.h"
#include "ui/Prompts.h"

#include <string>

class Codec936;
class ListLineReader;

// The list-file routines of the main window: the reader, the writer, the header probe and
// the existence test. Messages go through the prompts the caller gives; files are read and
// replaced through the file system it gives (atomically, see FileSystem), in code page 936.
class ListFile {
public:
    // TooMany: the list filled up before the file's last new keyword.
    enum class ReadResult { Ok, CannotOpen, NotRecognised, NewerVersion, TooMany };
    using Links = FileSystem::Links;
    // The most keywords the list holds: its entries are addressed by a 16-bit signed index.
    static constexpr int kMaxKeywords = 32767;

    ListFile(Prompts& prompts, FileSystem& files, const Codec936& codec);

    // True when the named file exists and is no directory.
    bool FileExists(const std::u16string& path) const;
    // The version text of the header (up to 4 characters), or empty when the first line
    // is not a list-file header. Sets *ok to false when the file cannot be opened or read.
    std::u16string GetListVersion(const std::u16string& path, bool* ok = nullptr) const;
    // Merges the file into the list; shows its own messages. The result tells the caller
    // how it went (the main window keeps an unreadable KeyList.dat aside before saving).
    // Refuse: a link at the path cannot be opened.
    ReadResult InputList(const std::u16string& path, KeywordList& list,
                         Links links = Links::Follow);
    // The same on bytes from an open source.
    ReadResult InputListFrom(ByteSource& source, KeywordList& list);
    // Replaces the file with the header and every entry; shows its own message on failure.
    // Returns true when the new file is in place.
    bool OutputList(const std::u16string& path, const KeywordList& list,
                    Links links = Links::Follow);

    // Keeps the file at path aside as path + ".bak" (replacing an older one), so that a
    // store that could not be read survives the next save; see FileSystem::moveAside.
    // True when the file is now at path + ".bak". Shows no message.
    bool KeepAside(const std::u16string& path);

    // The bytes OutputList writes for the list: the header line and each entry, each line
    // ending with CR LF, in code page 936.
    std::string ListBytes(const KeywordList& list) const;

private:
    ReadResult cannotOpen();
    ReadResult tooMany();
    // The version text of the header read from the start of the source; false when the
    // first line cannot be read.
    bool readVersion(ListLineReader& reader, std::u16string& version) const;
    ReadResult mergeBody(ListLineReader& reader, KeywordList& list);

    Prompts& m_prompts;
    FileSystem& m_files;
    const Codec936& m_codec;
};
