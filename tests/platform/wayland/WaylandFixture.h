#pragma once

#include "platform/linux/IconvCodec936.h"
#include "platform/wayland/WaylandClient.h"
#include "platform/wayland/WaylandWindowSystem.h"
#include "support/ObservedWindow.h"
#include "support/SwayServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A private headless sway, a client of another program that makes native windows on it, and
// the backend under test on a connection of its own.
class WaylandFixture : public ::testing::Test {
public:
    using Record = ObservedWindow;

protected:
    void SetUp() override;

    // Every window of one enumeration, after a round trip, in order.
    std::vector<Record> enumerate();
    // The record of the window with exactly this title (as read, so at most 79 bytes).
    std::optional<Record> find(const std::u16string& title);
    // Enumerates until pred holds for the records (or 10 s pass).
    bool waitFor(const std::function<bool(const std::vector<Record>&)>& pred);

    const IconvCodec936 codec;
    std::unique_ptr<SwayServer> sway;
    std::unique_ptr<WaylandClient> client;
    std::unique_ptr<WaylandWindowSystem> windows;
    int lostCount = 0;
};
