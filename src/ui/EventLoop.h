#pragma once

#include "ui/Timer.h"

#include <functional>
#include <memory>

// The toolkit's event loop as the patrol and the backends need it. Everything it calls back
// runs on the loop's own thread.
class EventLoop {
public:
    // Watching a descriptor lasts as long as this object.
    class Watch {
    public:
        virtual ~Watch() = default;
    };

    virtual ~EventLoop() = default;

    virtual std::unique_ptr<Timer> createTimer() = 0;
    // Calls onReadable from the loop whenever the descriptor (a socket, say a display
    // server's connection) has something to read or has been closed by its peer.
    virtual std::unique_ptr<Watch> watchReadable(int descriptor,
                                                 std::function<void()> onReadable) = 0;
};
