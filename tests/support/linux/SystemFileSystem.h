#pragma once

// The file system of the system the tests run on, for the tests every desktop runs.
#include "platform/linux/PosixFileSystem.h"

using SystemFileSystem = PosixFileSystem;
