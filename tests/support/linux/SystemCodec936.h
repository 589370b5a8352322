#pragma once

// The code page conversion of the system the tests run on, for the tests every desktop runs:
// CMake puts this folder (Linux) or win32/ (Windows) on their include path.
#include "platform/linux/IconvCodec936.h"

using SystemCodec936 = IconvCodec936;
