#pragma once

#include "ui/Prompts.h"

#include <windows.h>

#include <commdlg.h>

#include <functional>
#include <string>
#include <vector>

class Codec936;

// GetOpenFileNameA and GetSaveFileNameA with the request the Open/Save dialog module fills:
// its title, filter pairs (the first selected), a buffer of 256 NULs holding at most 255
// bytes, its flags and its default extension "*"; no owner, no starting folder. Text
// crosses in code page 936.
class Win32FileChooser {
public:
    // The record and the bytes it points into, which stay put while the dialog runs.
    struct Request {
        Request() = default;
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

        OPENFILENAMEA record{};
        std::string filter;
        std::string title;
        std::string defaultExt;
        std::vector<char> file;
    };
    // The dialog itself: the system's, or a test's in its place.
    using Dialog = std::function<BOOL(OPENFILENAMEA& record, bool save)>;

    explicit Win32FileChooser(const Codec936& codec);

    // The chosen path, or the empty text when the user cancelled or the dialog failed.
    std::u16string choose(const FileDialogOptions& options);
    void setDialog(Dialog dialog) { m_dialog = std::move(dialog); }

    void fill(Request& request, const FileDialogOptions& options) const;

private:
    const Codec936& m_codec;
    Dialog m_dialog;
};
