#pragma once

#include "platform/InstanceGuard.h"

// An instance guard that a test sets: whether another instance runs, and whether this one
// holds the guard once it asked.
class FakeInstanceGuard : public InstanceGuard {
public:
    bool anotherInstanceRuns() override {
        m_held = !another;
        return another;
    }
    bool held() const override { return m_held; }
    void release() override {
        m_held = false;
        ++releases;
    }

    bool another = false;
    int releases = 0;

private:
    bool m_held = false;
};
