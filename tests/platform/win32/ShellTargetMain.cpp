// Stands in for a mail program in the shell's test: writes its command line and its working
// directory, in the ANSI code page, to the file that SENTINEL_SHELL_RECORD names.
#include <windows.h>

#include <fstream>

int main() {
    char record[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("SENTINEL_SHELL_RECORD", record, MAX_PATH))
        return 1;
    char directory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, directory);
    std::ofstream(record, std::ios::binary) << GetCommandLineA() << '\n' << directory << '\n';
    return 0;
}
