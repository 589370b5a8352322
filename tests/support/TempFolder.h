#pragma once

#include <filesystem>

// A new, empty folder of the test's own below the system's temporary folder, removed with
// everything in it (read-only files too) when this goes. Works alike on Linux and Windows.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
