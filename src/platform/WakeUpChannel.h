#pragma once

#include <cstdint>
#include <functional>
#include <string>

// How a later start reaches the running instance: the running one publishes the address
// it receives on, a later one sends a text to that address and waits, without a time
// limit, until the running one has handled it.
class WakeUpChannel {
public:
    using Receiver = std::function<void(const std::u16string& text)>;

    virtual ~WakeUpChannel() = default;
    // Starts receiving; the receiver runs from the event loop, and the sender gets its
    // answer only when it has returned. Returns the address to publish, 0 when none could
    // be made. sweep: the caller is the only instance, so whatever an earlier one left is
    // removed first.
    virtual std::int32_t open(Receiver receiver, bool sweep) = 0;
    // Stops receiving and removes what open() made.
    virtual void close() = 0;
    // Sends to a published address (its decimal text) and waits until it was handled; an
    // empty, non-numeric or stale address fails quietly.
    virtual bool send(const std::u16string& address, const std::u16string& text) = 0;
};
