/*
 * Builds each test's world in order: the private sway first, then the test client and the backend,
 * both of which need it running. Each ASSERT ends SetUp at the first failure, leaving the later
 * members null. enumerate makes a round trip before every listing, which find and waitFor build
 * on.
 */
#include "platform/wayland/WaylandFixture.h"

#include "support/Wait.h"

void WaylandFixture::SetUp() {
    sway = std::make_unique<SwayServer>();
    ASSERT_TRUE(sway->ok()) << "headless sway did not start";
    client = std::make_unique<WaylandClient>();
    ASSERT_TRUE(client->ok()) << "the test client could not connect";
    WaylandWindowSystem::Failure why = WaylandWindowSystem::Failure::None;
    windows = WaylandWindowSystem::open(codec, &why);
    // The failure reason is printed as its numeric value.
    ASSERT_TRUE(windows) << "the backend could not open: " << static_cast<int>(why);
    windows->setConnectionLostHandler([this] { ++lostCount; });
}

std::vector<WaylandFixture::Record> WaylandFixture::enumerate() {
    // The round trip comes first, so the list includes what the compositor has already announced.
    windows->roundTrip();
    std::vector<Record> records;
    windows->EnumWindows([&](WindowHandle w) {
        records.push_back(ObservedWindow::read(*windows, w));
        // Returning true keeps the enumeration going over every window.
        return true;
    });
    return records;
}

std::optional<WaylandFixture::Record> WaylandFixture::find(const std::u16string& title) {
    for (const Record& r : enumerate())
        if (r.title == title)
            return r;
    return std::nullopt;
}

bool WaylandFixture::waitFor(const std::function<bool(const std::vector<Record>&)>& pred) {
    return Wait::until([&] { return pred(enumerate()); }, 10000);
}
