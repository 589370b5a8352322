/*
 * Wraps a local-socket server and client that share one folder. open makes a fresh server whose
 * received text reaches the receiver as UTF-16, while send needs no open.
 */
#include "platform/local/LocalWakeUp.h"

#include "platform/local/WakeUpClient.h"
#include "platform/local/WakeUpServer.h"
#include "platform/qt/QtText.h"

LocalWakeUp::LocalWakeUp(QString folder) : m_folder(std::move(folder)) {}

LocalWakeUp::~LocalWakeUp() = default;

std::int32_t LocalWakeUp::open(Receiver receiver, bool sweep) {
    // Opening again replaces the earlier server, which the unique pointer then destroys.
    m_server = std::make_unique<WakeUpServer>(
        [receiver = std::move(receiver)](const QString& text) { receiver(QtText::fromQ(text)); },
        m_folder);
    m_server->listen(sweep);
    return m_server->id();
}

void LocalWakeUp::close() {
    if (m_server)
        m_server->close();
}

bool LocalWakeUp::send(const std::u16string& address, const std::u16string& text) {
    return WakeUpClient::send(QtText::toQ(address), QtText::toQ(text), m_folder);
}
