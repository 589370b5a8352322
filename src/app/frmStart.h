#pragma once

#include "ui/FormSpec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Form;
class InstanceGuard;
class LoginContext;
class SettingsStore;
class Toolkit;
class WakeUpChannel;
class frmMain;

// What the start-up window works with; every part outlives it.
struct StartServices {
    SettingsStore& settings;
    LoginContext& login;
    InstanceGuard& instance;
    WakeUpChannel& wakeUp;
    Toolkit& toolkit;
    // Makes and loads the main window, not shown.
    std::function<std::unique_ptr<frmMain>()> loadMain;
    // Ends the whole process at once.
    std::function<void()> endProcess;
};

// The start-up window: never shown, first made and last to go. It decides whether another
// instance runs (then wakes it and ends), publishes its own wake-up address, loads the main
// window hidden, and lets the user in; later it takes the wake-up requests of later starts
// through its text box txtShow.
class frmStart {
public:
    explicit frmStart(StartServices services);
    ~frmStart();

    static FormSpec layout();
    Form& form() const { return *m_form; }

    // The start-up steps; arguments is the whole argument text. Returns only when the
    // program goes on running (the end of the process happens inside otherwise).
    void Form_Load(const std::u16string& arguments);

    frmMain* mainWindow() const { return m_main.get(); }
    // The published wake-up id (0 before Form_Load or without an address).
    std::int32_t wakeUpId() const { return m_wakeUpId; }
    // At the instance's end: closes the wake-up address and lets go of the instance guard.
    void releaseInstance();

    // The text that a wake-up request carries.
    static std::u16string wakeUpText() { return u"show"; }

private:
    void receive(const std::u16string& text);
    void txtShow_Change();

    StartServices m_services;
    std::unique_ptr<Form> m_form;
    std::int32_t m_wakeUpId = 0;
    bool m_listening = false;
    std::unique_ptr<frmMain> m_main;
};
