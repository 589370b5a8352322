/*
 * Bundles the doubles this class owns with the services each test passes in, giving one
 * MainWindowServices for a frmMain.
 */
#include "MainWindowDoubles.h"

MainWindowServices MainWindowDoubles::services(Prompts& prompts, const AppInfo& app,
                                               const Codec936& codec, FileSystem& files,
                                               Toolkit& toolkit, std::uint32_t processId) {
    // Fields left out here, such as setPassword and endProcess, keep their defaults; the main
    // window test sets them afterwards.
    return MainWindowServices{.windows = windows,
                              .prompts = prompts,
                              .registry = registry,
                              .app = app,
                              .codec = codec,
                              .files = files,
                              .toolkit = toolkit,
                              .shell = shell,
                              .processId = processId};
}
