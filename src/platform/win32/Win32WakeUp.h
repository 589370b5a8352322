#pragma once

#include "platform/WakeUpChannel.h"

#include <windows.h>

#include <functional>
#include <optional>

class Codec936;

// The wake-up as the system carries it: the address is the handle of the start-up window's
// text box txtShow, a real edit control, and a later instance sets its text with
// SendMessageA(WM_SETTEXT), which returns once the running instance has handled it. The
// text box's own change notification runs the wake-up handling, so the receiver open() is
// given has nothing to do here.
class Win32WakeUp : public WakeUpChannel {
public:
    // textBox: finds the text box, once the start-up window is made.
    Win32WakeUp(std::function<HWND()> textBox, const Codec936& codec);

    std::int32_t open(Receiver receiver, bool sweep) override;
    void close() override;
    // Fails quietly for an address that is not decimal text of a signed 32-bit number, or
    // that names no text box of a start-up window any more: a window of another program that
    // took the old number over must not get its text replaced.
    bool send(const std::u16string& address, const std::u16string& text) override;

    static std::optional<std::int32_t> parse(const std::u16string& address);
    // True for the text box of one of the program's forms.
    static bool isWakeUpTarget(HWND window);

private:
    std::function<HWND()> m_textBox;
    const Codec936& m_codec;
};
