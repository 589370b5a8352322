/*
 * Drives the maker process over its stdin and stdout. start creates two anonymous pipes, launches
 * the maker with them as its standard handles and sends "sync" to see that it answers. request
 * writes one line and polls the output pipe through drain, which cuts what has arrived into lines.
 * note keeps "closed" reports apart: it counts them per window and records latencies, and it
 * queues every other line as an answer, which request takes first in, first out. open, retitle and
 * flicker call changed to drop a stored latency, so waitCloseLatency waits only for a close
 * request that came after that change.
 */
#include "platform/win32/WindowMakerClient.h"

#include "platform/win32/MessagePump.h"

#include <windows.h>

#include <chrono>
#include <vector>

namespace {

// The maker lies beside the test's own executable.
std::wstring makerPath() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    // Keeps everything up to and including the last separator, which is the executable's
    // directory.
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + L"win32_window_maker.exe";
}

// Builds the comma list the maker expects, in a fixed order; for example, hidden plus owner
// "owner" gives "hidden,owner=owner". With no options it gives "-", which the maker ignores.
std::string optionsText(const WindowMakerClient::Options& options) {
    std::vector<std::string> parts;
    if (options.hidden)
        parts.push_back("hidden");
    if (options.stubborn)
        parts.push_back("stubborn");
    if (!options.owner.empty())
        parts.push_back("owner=" + options.owner);
    if (!options.parent.empty())
        parts.push_back("child=" + options.parent);
    if (!options.className.empty())
        parts.push_back("class=" + options.className);
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ",") + part;
    return text.empty() ? "-" : text;
}

} // namespace

WindowMakerClient::WindowMakerClient() {
    // A failed start leaves m_process null, so ok() is false and every later request returns
    // nullopt at once.
    if (!start())
        m_process = nullptr;
}

bool WindowMakerClient::start() {
    // Both pipes are created inheritable; the two ends this process keeps are made non-inheritable
    // just below.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childIn = nullptr;
    HANDLE childOut = nullptr;
    HANDLE toMaker = nullptr;
    HANDLE fromMaker = nullptr;
    // childIn is the maker's stdin (read end), and toMaker is this process's write end.
    if (!CreatePipe(&childIn, &toMaker, &inherit, 0))
        return false;
    if (!CreatePipe(&fromMaker, &childOut, &inherit, 0)) {
        CloseHandle(childIn);
        CloseHandle(toMaker);
        return false;
    }
    // Only the maker's ends go to the maker.
    SetHandleInformation(toMaker, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromMaker, HANDLE_FLAG_INHERIT, 0);
    m_toMaker = toMaker;
    m_fromMaker = fromMaker;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + makerPath() + L"\"";
    // bInheritHandles is TRUE so that childIn and childOut reach the maker as its standard
    // handles.
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    // The child's ends are closed here once the maker holds them, so the maker is the only writer
    // to fromMaker. When it exits, PeekNamedPipe fails and drain reports it gone.
    CloseHandle(childIn);
    CloseHandle(childOut);
    if (!started)
        return false;
    CloseHandle(process.hThread);
    m_process = process.hProcess;
    m_processId = process.dwProcessId;
    return requestOk("sync");
}

WindowMakerClient::~WindowMakerClient() {
    // "quit" ends the maker's loop. Closing toMaker also ends its reader thread, since that
    // thread's ReadFile then fails.
    if (m_process) {
        DWORD written = 0;
        WriteFile(m_toMaker, "quit\n", 5, &written, nullptr);
    }
    if (m_toMaker)
        CloseHandle(m_toMaker);
    if (m_process) {
        // After 5 s without exit the maker is killed.
        if (WaitForSingleObject(m_process, 5000) != WAIT_OBJECT_0)
            TerminateProcess(m_process, 1);
        CloseHandle(m_process);
    }
    if (m_fromMaker)
        CloseHandle(m_fromMaker);
}

bool WindowMakerClient::drain() {
    DWORD available = 0;
    // PeekNamedPipe never blocks; reading exactly the available byte count keeps ReadFile from
    // waiting either.
    if (!PeekNamedPipe(m_fromMaker, nullptr, 0, nullptr, &available, nullptr))
        return false;
    if (available > 0) {
        std::string chunk(available, '\0');
        DWORD n = 0;
        if (!ReadFile(m_fromMaker, chunk.data(), available, &n, nullptr))
            return false;
        m_buffer.append(chunk.data(), n);
    }
    std::size_t end;
    // A line not yet ended by a newline stays in m_buffer for the next drain.
    while ((end = m_buffer.find('\n')) != std::string::npos) {
        note(m_buffer.substr(0, end));
        m_buffer.erase(0, end + 1);
    }
    return true;
}

void WindowMakerClient::note(const std::string& line) {
    // Any line that does not begin with "closed\t" is an answer to a request. A report such as
    // "closed\tw\t12.5" gives the name "w", counted once, with delay 12.5. The maker sends -1 for
    // a repeated request, which is counted but leaves the recorded latency as it was.
    if (line.rfind("closed\t", 0) != 0) {
        m_answers.push_back(line);
        return;
    }
    const std::size_t tab = line.find('\t', 7);
    const std::string name = line.substr(7, tab - 7);
    ++m_closed[name];
    const double delay = std::stod(line.substr(tab + 1));
    if (delay >= 0)
        m_latencyMs[name] = delay;
}

// Runs none of this thread's messages. Answers come in request order, so the oldest queued one
// belongs to this request. A timeout or a vanished maker gives nullopt.
std::optional<std::string> WindowMakerClient::request(const std::string& line, int timeoutMs) {
    if (!m_process)
        return std::nullopt;
    const std::string out = line + "\n";
    DWORD written = 0;
    if (!WriteFile(m_toMaker, out.data(), static_cast<DWORD>(out.size()), &written, nullptr))
        return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_answers.empty()) {
        if (!drain() || std::chrono::steady_clock::now() > end)
            return std::nullopt;
        if (m_answers.empty())
            WaitForSingleObject(m_process, 1); // ends early if the maker does
    }
    std::string answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

bool WindowMakerClient::requestOk(const std::string& line) {
    const std::optional<std::string> answer = request(line);
    return answer && *answer == "ok";
}

WindowHandle WindowMakerClient::open(const std::string& name, const std::string& title,
                                     const Options& options) {
    const std::optional<std::string> answer =
        request("open\t" + name + "\t" + optionsText(options) + "\t" + title);
    // A reply of "ok\t" followed by the decimal handle gives the handle; an "error ..." reply or
    // no reply gives 0.
    if (!answer || answer->rfind("ok\t", 0) != 0)
        return 0;
    changed(name);
    return static_cast<WindowHandle>(std::stoul(answer->substr(3)));
}

bool WindowMakerClient::retitle(const std::string& name, const std::string& title) {
    if (!requestOk("retitle\t" + name + "\t" + title))
        return false;
    changed(name);
    return true;
}

bool WindowMakerClient::flicker(const std::string& name, int count, const std::string& title) {
    if (!requestOk("flicker\t" + name + "\t" + std::to_string(count) + "\t" + title))
        return false;
    changed(name);
    return true;
}

bool WindowMakerClient::show(const std::string& name) {
    return requestOk("show\t" + name);
}

bool WindowMakerClient::destroy(const std::string& name) {
    return requestOk("destroy\t" + name);
}

bool WindowMakerClient::hang(int milliseconds) {
    return requestOk("hang\t" + std::to_string(milliseconds));
}

bool WindowMakerClient::sync() {
    return requestOk("sync");
}

int WindowMakerClient::closeCount(const std::string& name) {
    // Drains first so that reports that have already arrived are counted.
    drain();
    const auto it = m_closed.find(name);
    return it == m_closed.end() ? 0 : it->second;
}

bool WindowMakerClient::waitClosed(const std::string& name, int count, int timeoutMs) {
    return MessagePump::until([&] { return closeCount(name) >= count; }, timeoutMs);
}

// Drains on each poll while the messages run. Once an entry exists, operator[] only reads it.
std::optional<double> WindowMakerClient::waitCloseLatency(const std::string& name, int timeoutMs) {
    const bool came = MessagePump::until(
        [&] {
            drain();
            return m_latencyMs.count(name) > 0;
        },
        timeoutMs);
    if (!came)
        return std::nullopt;
    return m_latencyMs[name];
}
