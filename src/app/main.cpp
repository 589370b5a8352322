/*
 * Builds the platform and the login context, gives the start-up window its services, registers
 * what runs at the process's end, then runs the start-up steps and the platform's loop. The
 * lambdas capture main's locals by reference, so they stay valid only while main's frame lives,
 * which covers the whole run.
 */
#include "app/frmMain.h"
#include "app/frmStart.h"
#include "password/CLogin.h"
#include "password/LoginContext.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
    const std::unique_ptr<Platform> platform = Platform::create(argc, argv);
    // Without a platform nothing can run, and the exit code is 1.
    if (!platform)
        return 1;
    Platform& p = *platform;
    LoginContext login(p.settings(), p.toolkit(), p.codec(), p.app());
    const auto endProcess = [&p] { p.endNow(0); };

    frmStart start(
        StartServices{.settings = p.settings(),
                      .login = login,
                      .instance = p.instance(),
                      .wakeUp = p.wakeUp(),
                      .toolkit = p.toolkit(),
                      .loadMain =
                          [&] {
                              return std::make_unique<frmMain>(MainWindowServices{
                                  .windows = p.windows(),
                                  .prompts = p.toolkit().prompts(),
                                  .registry = p.registry(),
                                  .app = p.app(),
                                  .codec = p.codec(),
                                  .files = p.files(),
                                  .toolkit = p.toolkit(),
                                  .shell = p.shell(),
                                  .processId = p.processId(),
                                  .setPassword = [&login] { CLogin(login).SetPassword(); },
                                  .endProcess = endProcess});
                          },
                      .endProcess = endProcess});
    // At every end the instance's wake-up address and guard go; an end from outside saves
    // the list before.
    p.atEveryEnd([&start] { start.releaseInstance(); });
    p.atEndFromOutside([&start] {
        // This is null until Form_Load has loaded the main window, so there may be nothing to
        // save.
        if (frmMain* window = start.mainWindow())
            window->SaveQuietly();
    });

    // The end handlers are registered before this call because Form_Load can end the process
    // itself, when another instance runs or the login is refused.
    start.Form_Load(p.arguments());
    return p.run();
}
