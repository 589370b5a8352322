#include "support/SwayServer.h"

#include "support/Wait.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user sway runs as: nobody, who exists on every Debian system.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

std::string readLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The compositor's socket in the folder: wayland-N, not its lock file.
std::string findSocket(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("wayland-", 0) == 0 && entry.is_socket(error))
            return entry.path().string();
    }
    return {};
}

} // namespace

SwayServer::SwayServer() {
    if (!makeFolder() || !writeConfig())
        return;
    if (!m_sway.start(asNobody({"env", "-i", "PATH=/usr/bin:/bin", "HOME=" + m_runtime,
                                "XDG_RUNTIME_DIR=" + m_runtime, "WLR_BACKENDS=headless",
                                "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "sway", "-c",
                                m_folder + "/config"}),
                      {}, -1, m_folder + "/sway.log"))
        return;
    if (!waitUntilReady())
        return;
    if (const char* old = std::getenv("WAYLAND_DISPLAY")) {
        m_hadDisplay = true;
        m_saved = old;
    }
    setenv("WAYLAND_DISPLAY", m_socket.c_str(), 1);
    m_ok = true;
}

SwayServer::~SwayServer() {
    m_sway.terminate();
    if (m_ok) {
        if (m_hadDisplay)
            setenv("WAYLAND_DISPLAY", m_saved.c_str(), 1);
        else
            unsetenv("WAYLAND_DISPLAY");
    }
    std::error_code error;
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder, error);
}

std::vector<std::string> SwayServer::asNobody(const std::vector<std::string>& argv) {
    std::vector<std::string> line = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    line.insert(line.end(), argv.begin(), argv.end());
    return line;
}

void SwayServer::kill() {
    m_sway.terminate();
}

bool SwayServer::makeFolder() {
    // The test's folder is root's and open to all for reading; the runtime folder in it is
    // nobody's alone, as a runtime folder must be.
    char pattern[] = "/tmp/sentinel-sway.XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    m_folder = pattern;
    m_runtime = m_folder + "/runtime";
    return chmod(m_folder.c_str(), 0755) == 0 && mkdir(m_runtime.c_str(), 0700) == 0 &&
           chown(m_runtime.c_str(), kNobody, kNogroup) == 0;
}

bool SwayServer::writeConfig() const {
    // Xwayland on; the X display it gets is written where the test reads it.
    std::ofstream config(m_folder + "/config");
    config << "xwayland enable\n"
           << "output HEADLESS-1 resolution 1280x800\n"
           << "exec sh -c 'echo \"$DISPLAY\" > " << m_runtime << "/x-display'\n";
    config.close();
    return config && chmod((m_folder + "/config").c_str(), 0644) == 0;
}

bool SwayServer::waitUntilReady() {
    const bool ready = Wait::until(
        [this] {
            if (m_socket.empty())
                m_socket = findSocket(m_runtime);
            return !m_socket.empty() && !readLine(m_runtime + "/x-display").empty();
        },
        20000);
    if (ready)
        m_xDisplay = readLine(m_runtime + "/x-display");
    return ready && m_sway.running();
}
