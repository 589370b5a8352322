#pragma once

#include <cstdint>

class FakeWindowSystem;
class frmMain;

// One patrol pass of the window (its Command1) with "1.00" for a keyword: it asks only a
// window of another process with a longer title to close, and spares the program's own
// windows and a window captioned exactly as the main window. The same check on every toolkit.
void expectThePatrolSparesItsOwn(frmMain& window, FakeWindowSystem& windows, std::uint32_t ownPid);
