#include "platform/win32/Win32FileChooser.h"

#include "common/Codec936.h"

#include <cstring>

namespace {

BOOL systemDialog(OPENFILENAMEA& record, bool save) {
    return save ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
}

} // namespace

Win32FileChooser::Win32FileChooser(const Codec936& codec)
    : m_codec(codec), m_dialog(systemDialog) {}

void Win32FileChooser::fill(Request& request, const FileDialogOptions& options) const {
    for (const auto& [description, pattern] : options.filters) {
        request.filter += m_codec.encode(description) + '\0';
        request.filter += m_codec.encode(pattern) + '\0';
    }
    request.filter += '\0';
    request.title = m_codec.encode(options.title);
    request.defaultExt = m_codec.encode(options.defaultExt);
    // The capacity and its terminating NUL.
    request.file.assign(static_cast<std::size_t>(options.maxFile) + 1, '\0');

    OPENFILENAMEA& record = request.record;
    record = OPENFILENAMEA{};
    // The 32-bit record of this request is 76 bytes long (the form without the places bar's
    // fields); a 64-bit program passes its own record, whose size the system checks.
    record.lStructSize = sizeof(OPENFILENAMEA);
    record.hwndOwner = nullptr;
    record.lpstrFilter = request.filter.c_str();
    record.nFilterIndex = 0;
    record.lpstrFile = request.file.data();
    record.nMaxFile = static_cast<DWORD>(options.maxFile);
    // A text field never set is a null pointer.
    record.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
    record.Flags = options.flags;
    record.lpstrDefExt = request.defaultExt.empty() ? nullptr : request.defaultExt.c_str();
}

std::u16string Win32FileChooser::choose(const FileDialogOptions& options) {
    Request request;
    fill(request, options);
    if (!m_dialog(request.record, options.save))
        return {};
    const std::vector<char>& file = request.file;
    return m_codec.decode(std::string(file.data(), strnlen(file.data(), file.size())));
}
