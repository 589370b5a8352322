#pragma once

#include "ui/Prompts.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Codec936;

// The Open/Save dialog module: completes a file-dialog request the caller has partly
// filled with the program's defaults, asks the user through the prompts, and hands the
// request back with the chosen path in its file buffer.
class FileDialogs {
public:
    // The common dialogs' request record. Text fields keep the platform's layout: a filter
    // is "description NUL pattern NUL ... NUL", a file buffer is the path followed by NULs.
    struct Request {
        std::uint32_t lStructSize = 0;
        std::uintptr_t hwndOwner = 0;
        std::u16string lpstrFilter;
        std::u16string lpstrCustomFilter;
        std::uint32_t nMaxCustFilter = 0;
        std::uint32_t nFilterIndex = 0;
        std::u16string lpstrFile;
        std::uint32_t nMaxFile = 0;
        std::u16string lpstrFileTitle;
        std::uint32_t nMaxFileTitle = 0;
        std::u16string lpstrInitialDir;
        std::u16string lpstrTitle;
        std::uint32_t Flags = 0;
        std::uint16_t nFileOffset = 0;
        std::uint16_t nFileExtension = 0;
        std::u16string lpstrDefExt;
    };

    using Filters = std::vector<std::pair<std::u16string, std::u16string>>;

    static constexpr std::uint32_t StructSize = 76;
    static constexpr std::uint32_t MaxFile = 255;

    static constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x2;
    static constexpr std::uint32_t OFN_HIDEREADONLY = 0x4;
    static constexpr std::uint32_t OFN_NOCHANGEDIR = 0x8;
    static constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x1000;
    static constexpr std::uint32_t OFN_ENABLESIZING = 0x800000;

    static constexpr std::uint32_t OpenFlags =
        OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    static constexpr std::uint32_t SaveFlags = OpenFlags | OFN_OVERWRITEPROMPT;

    // The codec measures a chosen path in the bytes of the request's file buffer.
    FileDialogs(Prompts& prompts, const Codec936& codec);

    // Non-zero when the user chose a file; 0 when the dialog was cancelled or the chosen
    // path does not fit the request's capacity (the buffer is then all NULs).
    std::int32_t ShowOpenDialog(Request& request);
    std::int32_t ShowSaveDialog(Request& request);

    // The path in the request's file buffer: its text up to the first NUL.
    static std::u16string ChosenPath(const Request& request);
    // The description/pattern pairs of a filter text, up to its closing empty description.
    static Filters FilterPairs(const std::u16string& filter);
    // Builds a filter text from pairs, each part ended by NUL, the whole by a further NUL.
    static std::u16string MakeFilter(const Filters& pairs);
    // "所有文件 (*.*)", "*.*": the filter used when the caller gives none.
    static std::u16string DefaultFilter();

private:
    std::int32_t show(Request& request, bool save);

    Prompts& m_prompts;
    const Codec936& m_codec;
};
