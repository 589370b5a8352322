/*
 * Fills the empty fields of an Open or Save request with defaults, turns it into dialog options
 * for the prompts, and writes the chosen path back into the request's file buffer with its name
 * and extension offsets. FilterPairs and MakeFilter convert between the NUL-separated filter text
 * and description/pattern pairs.
 */
#include "keywords/FileDialogs.h"

#include "common/Codec936.h"

#include <algorithm>

namespace {

constexpr char16_t kNul = u'\0';

// The text of a NUL-terminated field.
std::u16string untilNul(const std::u16string& text) {
    // Without a NUL, find gives npos and the whole text is kept.
    return text.substr(0, text.find(kNul));
}

// A field counts as empty when it has no text or begins with NUL, as a filled buffer would.
bool isEmptyField(const std::u16string& text) {
    return text.empty() || text.front() == kNul;
}

} // namespace

FileDialogs::FileDialogs(Prompts& prompts, const Codec936& codec)
    : m_prompts(prompts), m_codec(codec) {}

std::int32_t FileDialogs::ShowOpenDialog(Request& request) {
    return show(request, false);
}

std::int32_t FileDialogs::ShowSaveDialog(Request& request) {
    return show(request, true);
}

std::u16string FileDialogs::ChosenPath(const Request& request) {
    return untilNul(request.lpstrFile);
}

FileDialogs::Filters FileDialogs::FilterPairs(const std::u16string& filter) {
    Filters pairs;
    std::size_t start = 0;
    // A description must be ended by NUL; the last pattern need not be. An empty description
    // closes the filter.
    for (;;) {
        // For u"Text\0*.txt\0\0": descriptionEnd is 4, patternEnd is 10, start becomes 11, and the
        // next find lands at start, so the empty description ends the loop with one pair.
        const std::size_t descriptionEnd = filter.find(kNul, start);
        if (descriptionEnd == std::u16string::npos || descriptionEnd == start)
            break;
        const std::size_t patternStart = descriptionEnd + 1;
        const std::size_t patternEnd = filter.find(kNul, patternStart);
        pairs.emplace_back(filter.substr(start, descriptionEnd - start),
                           filter.substr(patternStart, patternEnd - patternStart));
        if (patternEnd == std::u16string::npos)
            break;
        start = patternEnd + 1;
    }
    return pairs;
}

std::u16string FileDialogs::MakeFilter(const Filters& pairs) {
    std::u16string filter;
    for (const auto& [description, pattern] : pairs)
        filter += description + kNul + pattern + kNul;
    // The extra NUL gives the closing empty description that FilterPairs stops at.
    return filter + kNul;
}

std::u16string FileDialogs::DefaultFilter() {
    // One more NUL is appended, so the text ends in three NULs; FilterPairs stops at the first
    // empty description.
    return MakeFilter({{u"所有文件 (*.*)", u"*.*"}}) + kNul;
}

std::int32_t FileDialogs::show(Request& request, bool save) {
    request.lStructSize = StructSize;
    if (isEmptyField(request.lpstrFilter))
        request.lpstrFilter = DefaultFilter();
    // The capacity is always reset to MaxFile (255), whatever the caller gave.
    request.nMaxFile = MaxFile;
    if (isEmptyField(request.lpstrFile))
        request.lpstrFile = std::u16string(request.nMaxFile + 1, kNul);
    if (isEmptyField(request.lpstrTitle))
        request.lpstrTitle = save ? u"保存" : u"打开";
    request.Flags = save ? SaveFlags : OpenFlags;
    if (isEmptyField(request.lpstrDefExt))
        request.lpstrDefExt = std::u16string(u"*") + kNul;

    FileDialogOptions options;
    options.save = save;
    options.title = untilNul(request.lpstrTitle);
    options.filters = FilterPairs(request.lpstrFilter);
    options.maxFile = static_cast<int>(request.nMaxFile);
    options.flags = request.Flags;
    options.defaultExt = untilNul(request.lpstrDefExt);

    // The prompts return an empty path on cancel.
    const std::u16string path = m_prompts.FileDialog(options);
    if (path.empty())
        return 0;
    // A caller buffer longer than nMaxFile + 1 keeps its length; otherwise the buffer becomes 256
    // characters.
    const std::size_t bufferLength =
        std::max<std::size_t>(request.lpstrFile.size(), request.nMaxFile + 1);
    // The buffer holds nMaxFile bytes of ANSI text with its terminating NUL. A longer path
    // cannot be handed back whole; a cut one would name another file, so nothing is chosen.
    if (m_codec.byteLength(path) + 1 > request.nMaxFile) {
        request.lpstrFile = std::u16string(bufferLength, kNul);
        request.nFileOffset = 0;
        request.nFileExtension = 0;
        return 0;
    }
    // This is reached only when the path's bytes plus NUL fit in 255; for example, 130 two-byte
    // characters make 261 bytes and are refused above.
    request.lpstrFile = path + std::u16string(bufferLength - path.size(), kNul);
    const std::size_t slash = path.rfind(u'/');
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind(u'.');
    request.nFileOffset = static_cast<std::uint16_t>(nameStart);
    // For "/home/a/b.txt", nameStart is 8, the dot is at 9 and nFileExtension is 10; in
    // "/a.d/file" the dot lies before the name, so it is 0.
    request.nFileExtension =
        static_cast<std::uint16_t>(dot != std::u16string::npos && dot >= nameStart ? dot + 1 : 0);
    return 1;
}
