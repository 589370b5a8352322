#include "platform/win32/Win32Codec936.h"

#include "common/Codec936Contract.h"

#include <windows.h>

#include <gtest/gtest.h>

TEST(Win32Codec936, PassesTheCodePageContract) {
    const Win32Codec936 codec;
    expectCodec936Contract(codec);
}

// The harness runs every test in a zh_CN.UTF-8 locale, which gives Wine the ANSI code page of
// the systems this program serves; the A functions depend on it.
TEST(Win32System, AnsiCodePageIs936) {
    EXPECT_EQ(GetACP(), 936u);
}
