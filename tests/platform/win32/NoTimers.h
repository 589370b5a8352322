#pragma once

#include "ui/EventLoop.h"

#include <gtest/gtest.h>

// The toolkit's loop for tests that start no timer of the toolkit's: asking for one fails
// the test.
class NoTimers final : public EventLoop {
public:
    std::unique_ptr<Timer> createTimer() override {
        ADD_FAILURE() << "no timer expected";
        return nullptr;
    }
    std::unique_ptr<Watch> watchReadable(int, std::function<void()>) override { return nullptr; }
};
