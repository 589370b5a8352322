#pragma once

#include "platform/win32/Win32Codec936.h"
#include "platform/win32/Win32EventLoop.h"
#include "platform/win32/Win32WindowSystem.h"
#include "platform/win32/WindowMakerClient.h"
#include "support/ObservedWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The Win32 backend under test on this thread's event loop, and a window maker of another
// process whose windows it finds among the desktop's own.
class Win32DesktopFixture : public ::testing::Test {
public:
    using Record = ObservedWindow;

protected:
    void SetUp() override { ASSERT_TRUE(maker.ok()); }

    Record read(WindowHandle window) { return ObservedWindow::read(windows, window); }
    // The maker's windows in one enumeration, in its order.
    std::vector<Record> enumerate();
    // The record of the maker's window with exactly this title (as read: at most 79 bytes).
    std::optional<Record> find(const std::u16string& title);

    const Win32Codec936 codec;
    Win32EventLoop loop;
    Win32WindowSystem windows{codec, loop};
    WindowMakerClient maker;
};
