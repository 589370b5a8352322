#pragma once

#include "platform/WakeUpChannel.h"

#include <string>
#include <vector>

// A wake-up channel in memory: it records what is sent, and a test delivers texts to the
// receiver as a later start would.
class FakeWakeUpChannel : public WakeUpChannel {
public:
    std::int32_t open(Receiver receiver, bool sweep) override {
        m_receiver = std::move(receiver);
        swept = sweep;
        return id;
    }
    void close() override {
        m_receiver = {};
        ++closes;
    }
    bool send(const std::u16string& address, const std::u16string& text) override {
        sent.push_back(address + u"|" + text);
        return true;
    }

    // False when nothing receives.
    bool deliver(const std::u16string& text) {
        if (!m_receiver)
            return false;
        m_receiver(text);
        return true;
    }

    std::int32_t id = 4242;
    bool swept = false;
    int closes = 0;
    std::vector<std::u16string> sent;

private:
    Receiver m_receiver;
};
