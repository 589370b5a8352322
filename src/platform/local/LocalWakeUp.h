#pragma once

#include "platform/WakeUpChannel.h"

#include <QString>

#include <memory>

class WakeUpServer;

// The wake-up over a local socket in the user's private runtime folder.
class LocalWakeUp : public WakeUpChannel {
public:
    // folder empty: the user's runtime folder.
    explicit LocalWakeUp(QString folder = QString());
    ~LocalWakeUp() override;

    std::int32_t open(Receiver receiver, bool sweep) override;
    void close() override;
    bool send(const std::u16string& address, const std::u16string& text) override;

private:
    QString m_folder;
    std::unique_ptr<WakeUpServer> m_server;
};
