/*
 * Gives the program's file-system calls on Windows through the wide-character functions. A scoped
 * Handle closes every handle it holds, and inspect reads a file's information through a handle
 * opened with no access rights. openRegular hands an open handle over to a HandleSource. A
 * replacement is written in full to a new file beside the target, and writeBeside then puts that
 * file in the target's place. For that swap, Writable lifts the read-only attribute and puts it
 * back only if the swap fails. replace first turns a followed link into its final path, so the
 * link stays and the file it names is replaced.
 */
#include "platform/win32/Win32FileSystem.h"

#include "platform/win32/WideText.h"

#include <string>

#include <windows.h>

namespace {

// A handle closed when this goes.
class Handle {
public:
    // Takes ownership; valid() treats both INVALID_HANDLE_VALUE and null as holding nothing, so
    // neither is ever closed.
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() {
        if (valid())
            CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    // Gives up ownership so the destructor closes nothing; used when the handle passes to a
    // HandleSource.
    HANDLE release() {
        HANDLE h = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return h;
    }

private:
    HANDLE m_handle;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens what the path names (a folder too) only to ask about it; a link is followed unless
// follow is false.
HANDLE openToInspect(const std::u16string& path, bool follow) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, and access 0 makes a
    // handle good only for queries such as GetFileInformationByHandle.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!follow)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    return CreateFileW(WideText::of(path), 0, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

// False when the path cannot be opened or queried; the handle is closed on return either way.
bool inspect(const std::u16string& path, bool follow, BY_HANDLE_FILE_INFORMATION& info) {
    const Handle file(openToInspect(path, follow));
    return file.valid() && GetFileInformationByHandle(file.get(), &info);
}

bool isFolder(const BY_HANDLE_FILE_INFORMATION& info) {
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// True for any reparse point, not only symbolic links; a missing path counts as no link.
bool isLink(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(WideText::of(path));
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The file a link names, as the system spells it; the path itself when that cannot be had.
std::u16string finalPath(const std::u16string& path) {
    const Handle file(openToInspect(path, true));
    if (!file.valid())
        return path;
    // Starts with MAX_PATH characters. A too-small buffer makes the call return the size it needs,
    // NUL included, so one retry with n + 1 suffices: a 300-character path returns 301 at first,
    // then 300 once the buffer holds 302.
    std::wstring name(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                        FILE_NAME_NORMALIZED);
    if (n >= name.size()) {
        name.resize(n + 1);
        n = GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                      FILE_NAME_NORMALIZED);
    }
    // Zero is failure, and a second too-small answer is given up on; both fall back to the path as
    // given.
    if (n == 0 || n >= name.size())
        return path;
    return WideText::from(name.data(), n);
}

// An open file read until its end.
class HandleSource : public ByteSource {
public:
    explicit HandleSource(HANDLE file) : m_file(file) {}
    std::int64_t read(char* buffer, std::int64_t size) override {
        DWORD got = 0;
        // Asks for at most 0x40000000 bytes so the 64-bit size fits a DWORD; a successful read of
        // 0 bytes is the end of the file, and -1 a failed read.
        const DWORD want = static_cast<DWORD>(size > 0x40000000 ? 0x40000000 : size);
        if (!ReadFile(m_file.get(), buffer, want, &got, nullptr))
            return -1;
        return got;
    }

private:
    Handle m_file;
};

// Loops because each WriteFile takes at most a DWORD's worth and may write less; a zero-byte write
// ends in failure rather than looping for ever. The flush puts the bytes on disk before the file
// is swapped in.
bool writeAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t left = bytes.size() - done;
        const DWORD chunk = static_cast<DWORD>(left > 0x40000000 ? 0x40000000 : left);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return FlushFileBuffers(file) != 0;
}

// A new file beside the target with a name of its own: CREATE_NEW never opens an existing
// file or a link.
HANDLE createBeside(const std::u16string& target, std::u16string& name) {
    // Names look like "a.txt.~4120." followed by the tick count plus the attempt number; a clash
    // (ERROR_FILE_EXISTS) tries the next number, up to 100 times, and any other error returns the
    // failed handle at once. Share mode 0 keeps others out while it is written.
    const std::u16string stem =
        target + u".~" + WideText::from(std::to_wstring(GetCurrentProcessId())) + u'.';
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        name = stem + WideText::from(std::to_wstring(GetTickCount64() + attempt));
        HANDLE file = CreateFileW(WideText::of(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Clears the read-only attribute of an existing file for as long as this lives, unless kept.
class Writable {
public:
    // Reads the attributes once; a missing file gives INVALID_FILE_ATTRIBUTES, so exists() is
    // false and nothing is changed or put back.
    explicit Writable(const std::u16string& path)
        : m_path(path), m_attributes(GetFileAttributesW(WideText::of(path))) {
        if (readOnly())
            SetFileAttributesW(WideText::of(m_path), m_attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    // Puts the read-only attribute back, with the other original attributes, unless keep() was
    // called after a successful move.
    ~Writable() {
        if (readOnly() && !m_kept)
            SetFileAttributesW(WideText::of(m_path), m_attributes);
    }
    Writable(const Writable&) = delete;
    Writable& operator=(const Writable&) = delete;
    bool exists() const { return m_attributes != INVALID_FILE_ATTRIBUTES; }
    void keep() { m_kept = true; }

private:
    bool readOnly() const { return exists() && (m_attributes & FILE_ATTRIBUTE_READONLY) != 0; }
    std::u16string m_path;
    DWORD m_attributes;
    bool m_kept = false;
};

} // namespace

// Follows links; only the directory bit is checked on the file reached.
bool Win32FileSystem::isFile(const std::u16string& path) const {
    BY_HANDLE_FILE_INFORMATION info{};
    return inspect(path, true, info) && !isFolder(info);
}

// With Refuse, FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which the reparse-point check
// below then turns away; with Follow the link's target is opened. Null on every failure.
std::unique_ptr<ByteSource> Win32FileSystem::openRegular(const std::u16string& path, Links links) {
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if (links == Links::Refuse)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    Handle file(CreateFileW(WideText::of(path), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            flags, nullptr));
    if (!file.valid())
        return nullptr;
    // The checks are made on the opened file: a pipe or a device could block for ever, and
    // with Refuse the link itself was opened.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.get(), &info) || isFolder(info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return nullptr;
    return std::make_unique<HandleSource>(file.release());
}

// An existing folder is refused; a path that cannot be inspected passes, and writeBeside creates
// the file. Only with Follow is a link replaced through its final path; otherwise the path itself
// is the target.
bool Win32FileSystem::replace(const std::u16string& path, const std::string& bytes, Links links) {
    const bool follow = links == Links::Follow;
    BY_HANDLE_FILE_INFORMATION info{};
    if (inspect(path, follow, info) && isFolder(info))
        return false;
    return writeBeside(follow && isLink(path) ? finalPath(path) : path, bytes);
}

bool Win32FileSystem::writeBeside(const std::u16string& target, const std::string& bytes) {
    std::u16string temporary;
    {
        // The inner scope closes the temporary's handle before the swap, since it was opened with
        // no sharing.
        const Handle file(createBeside(target, temporary));
        if (!file.valid())
            return false;
        if (!writeAll(file.get(), bytes)) {
            DeleteFileW(WideText::of(temporary));
            return false;
        }
    }
    // Made only after the temporary is written, so the read-only attribute is lifted just for the
    // swap.
    Writable old(target);
    // ReplaceFileW keeps the old file's security and attributes; it needs an old file.
    const bool placed =
        old.exists()
            ? ReplaceFileW(WideText::of(target), WideText::of(temporary), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
                  MoveFileExW(WideText::of(temporary), WideText::of(target),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
            : MoveFileExW(WideText::of(temporary), WideText::of(target), MOVEFILE_WRITE_THROUGH);
    // ReplaceFileW is tried first and MoveFileExW second for an existing target; a missing target
    // is only moved onto. On failure the temporary is removed and Writable's destructor puts the
    // read-only attribute back.
    if (!placed) {
        DeleteFileW(WideText::of(temporary));
        return false;
    }
    // Without this, Writable's destructor would set the old attributes, read-only included, on the
    // new file.
    old.keep();
    // The replacement takes the old attributes; it must not take the read-only one back.
    const DWORD attributes = GetFileAttributesW(WideText::of(target));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(WideText::of(target), attributes & ~FILE_ATTRIBUTE_READONLY);
    return true;
}

// Refuses a missing source or a folder.
bool Win32FileSystem::moveAside(const std::u16string& path, const std::u16string& newPath) {
    const DWORD attributes = GetFileAttributesW(WideText::of(path));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // A read-only file at newPath is replaced too, as a rename replaces it on Linux.
    Writable older(newPath);
    if (!MoveFileExW(WideText::of(path), WideText::of(newPath),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    // After a successful move the old file at newPath is gone, so its attributes are not put back.
    older.keep();
    return true;
}

// An empty path comes back as given. The sizing works as in finalPath; GetFullPathNameW works on
// the text alone, so the file need not exist. A failure returns the path unchanged.
std::u16string Win32FileSystem::absolutePath(const std::u16string& path) const {
    if (path.empty())
        return path;
    std::wstring full(MAX_PATH, L'\0');
    DWORD n =
        GetFullPathNameW(WideText::of(path), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
        full.resize(n + 1);
        n = GetFullPathNameW(WideText::of(path), static_cast<DWORD>(full.size()), full.data(),
                             nullptr);
    }
    if (n == 0 || n >= full.size())
        return path;
    return WideText::from(full.data(), n);
}

// Equal volume serial and file index mean one file, whatever links or spellings lead to it. If
// either cannot be inspected, the absolute paths are compared ordinally without case (TRUE), so
// "C:\a\..\B.txt" matches "c:\b.TXT".
bool Win32FileSystem::sameFile(const std::u16string& a, const std::u16string& b) const {
    BY_HANDLE_FILE_INFORMATION infoA{};
    BY_HANDLE_FILE_INFORMATION infoB{};
    if (inspect(a, true, infoA) && inspect(b, true, infoB))
        return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
               infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
               infoA.nFileIndexLow == infoB.nFileIndexLow;
    const std::u16string fullA = absolutePath(a);
    const std::u16string fullB = absolutePath(b);
    return CompareStringOrdinal(WideText::of(fullA), static_cast<int>(fullA.size()),
                                WideText::of(fullB), static_cast<int>(fullB.size()),
                                TRUE) == CSTR_EQUAL;
}
