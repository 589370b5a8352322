#pragma once

// The file system of the system the tests run on, for the tests every desktop runs.
#include "platform/win32/Win32FileSystem.h"

using SystemFileSystem = Win32FileSystem;
