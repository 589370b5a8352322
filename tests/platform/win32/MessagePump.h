#pragma once

#include <functional>

// Runs the calling thread's messages, as a program's message loop does, for the tests: the
// timers of its event loop and the window system's event hook come that way.
namespace MessagePump {

// Runs the messages that are there now.
void runPending();
// Runs messages until the condition holds or the time is up; whether it holds. The condition
// is asked at least every millisecond, so it may look at things that send no message.
bool until(const std::function<bool()>& condition, int timeoutMs);
// Runs messages for the given time.
void runFor(int milliseconds);

} // namespace MessagePump
