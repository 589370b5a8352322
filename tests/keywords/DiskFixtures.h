#pragma once

#include "common/Codec936.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Files on the disk for the list-file tests every desktop runs, built in code so that every
// byte is visible in the test.
class DiskFixtures {
public:
    // "[墨枫哨兵1.00]" in code page 936, without a line end.
    static std::string header(const Codec936& codec);
    // The header, then each line, every one ending with CR LF.
    static std::string file(const Codec936& codec, const std::vector<std::u16string>& lines);

    static bool write(const std::filesystem::path& path, const std::string& bytes);
    // The file's bytes, or nothing when it cannot be read.
    static std::optional<std::string> read(const std::filesystem::path& path);
    // Names in a folder, hidden ones included, sorted.
    static std::vector<std::string> names(const std::filesystem::path& folder);
    // The permissions a file of the folder shows once given perms: the system's own form of
    // them (Windows keeps only whether the file is read-only).
    static std::filesystem::perms modeAsKept(const std::filesystem::path& folder,
                                             std::filesystem::perms perms);
    static std::filesystem::perms mode(const std::filesystem::path& path);
};
