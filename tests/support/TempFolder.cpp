#include "support/TempFolder.h"

#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("sentinel-test-" + std::to_string(random()));
        std::error_code error;
        // create_directory is false for a name that is already there.
        if (fs::create_directory(candidate, error)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

TempFolder::~TempFolder() {
    std::error_code error;
    // Windows removes no read-only file.
    for (const auto& entry : fs::recursive_directory_iterator(m_path, error))
        if (!entry.is_symlink(error))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(m_path, error);
}
