/*
 * Gives each test a private X server, with a window manager or without one as the test parameter
 * says, plus a window-maker client and the backend connection under test. Teardown releases them
 * in reverse order. The helpers turn one backend enumeration into WindowRecords, then filter it,
 * search it, or poll it until a predicate holds. A connection-lost handler counts losses, and
 * teardown expects that count to be zero.
 */
#include "platform/x11/X11DisplayFixture.h"

#include <chrono>
#include <set>
#include <thread>

// Each ASSERT returns from SetUp at its first failure, leaving later members null; gtest then
// skips the test body.
void X11DisplayFixture::SetUp() {
    server = std::make_unique<XvfbServer>(withManager());
    ASSERT_TRUE(server->ok());
    maker = std::make_unique<WindowMaker>();
    ASSERT_TRUE(maker->ok());
    windows = X11WindowSystem::open(QByteArray::fromStdString(server->display()));
    ASSERT_TRUE(windows);
    windows->setConnectionLostHandler([this] { ++lostCount; });
}

void X11DisplayFixture::TearDown() {
    EXPECT_EQ(lostCount, 0);
    // Clients go before the server they are connected to, so the server is destroyed last.
    windows.reset();
    maker.reset();
    server.reset();
}

std::vector<X11DisplayFixture::WindowRecord> X11DisplayFixture::enumerate() {
    std::vector<WindowRecord> out;
    windows->EnumWindows([&](WindowHandle w) {
        out.push_back(direct(w));
        return true;
    });
    return out;
}

std::vector<X11DisplayFixture::WindowRecord>
X11DisplayFixture::enumerateSome(const std::vector<WindowHandle>& handles) {
    std::vector<WindowRecord> out;
    windows->EnumSomeWindows(handles, [&](WindowHandle w) {
        out.push_back(direct(w));
        return true;
    });
    return out;
}

std::vector<X11DisplayFixture::WindowRecord>
X11DisplayFixture::enumerateOnly(const std::vector<WindowHandle>& handles) {
    // Duplicate handles collapse here, and the output keeps the enumeration's order, not the order
    // of handles.
    const std::set<WindowHandle> wanted(handles.begin(), handles.end());
    std::vector<WindowRecord> out;
    for (const WindowRecord& r : enumerate())
        if (wanted.count(r.hWnd))
            out.push_back(r);
    return out;
}

std::optional<X11DisplayFixture::WindowRecord> X11DisplayFixture::find(WindowHandle window) {
    for (const WindowRecord& r : enumerate())
        if (r.hWnd == window)
            return r;
    // A window absent from the enumeration, such as a destroyed one, gives nullopt.
    return std::nullopt;
}

X11DisplayFixture::WindowRecord X11DisplayFixture::direct(WindowHandle w) {
    return WindowRecord::read(*windows, w);
}

void X11DisplayFixture::roundTrip() {
    // Returning false stops at the first window; only the exchange with the server is wanted, not
    // the records.
    windows->EnumWindows([](WindowHandle) { return false; });
}

bool X11DisplayFixture::waitFor(const std::function<bool(const std::vector<WindowRecord>&)>& pred) {
    // Every attempt enumerates afresh, 20 ms apart; on timeout the result is false and the
    // caller's ASSERT or EXPECT reports it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        if (pred(enumerate()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string managerName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "openbox" : "bare";
}
