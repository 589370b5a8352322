/*
 * Builds keyword-list file bytes in code, with the header and each line encoded by the given
 * Codec936 and ended by CR LF, and writes, reads and lists files in binary so no line-end
 * translation alters them. modeAsKept learns how the file system stores permission bits by
 * applying them to a scratch file and reading them back.
 */
#include "DiskFixtures.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::string DiskFixtures::header(const Codec936& codec) {
    return codec.encode(u"[墨枫哨兵1.00]");
}

std::string DiskFixtures::file(const Codec936& codec, const std::vector<std::u16string>& lines) {
    std::string bytes = header(codec) + "\r\n";
    for (const std::u16string& line : lines)
        bytes += codec.encode(line) + "\r\n";
    return bytes;
}

bool DiskFixtures::write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // True only if the file opened, every byte was written and the flush went through.
    return out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) &&
           out.flush();
}

std::optional<std::string> DiskFixtures::read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> DiskFixtures::names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

fs::perms DiskFixtures::modeAsKept(const fs::path& folder, fs::perms perms) {
    const fs::path probe = folder / ".mode-probe";
    // The probe gets owner rights back before removal, so a read-only mode does not stop it from
    // being deleted.
    write(probe, "");
    fs::permissions(probe, perms);
    const fs::perms kept = mode(probe);
    fs::permissions(probe, fs::perms::owner_all, fs::perm_options::add);
    fs::remove(probe);
    return kept;
}

fs::perms DiskFixtures::mode(const fs::path& path) {
    // Only the nine permission bits are kept, so set-id and sticky bits do not enter comparisons.
    return fs::status(path).permissions() & fs::perms::all;
}
