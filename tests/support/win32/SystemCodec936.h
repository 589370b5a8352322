#pragma once

// The code page conversion of the system the tests run on, for the tests every desktop runs:
// CMake puts this folder (Windows) or linux/ (Linux) on their include path.
#include "platform/win32/Win32Codec936.h"

using SystemCodec936 = Win32Codec936;
