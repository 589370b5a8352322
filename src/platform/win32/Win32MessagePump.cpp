/*
 * Runs the thread's message loops. Both loops pass each message through dispatch, so a program
 * form's dialog handling sees the keys aimed at its controls first.
 */
#include "platform/win32/Win32MessagePump.h"

#include "platform/win32/Win32Form.h"

bool Win32MessagePump::runWhile(const std::function<bool()>& goOn) {
    while (goOn()) {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // GetMessageW has already removed WM_QUIT; posting it again with the same code leaves
            // it for the outer loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (got == -1)
            return false;
        dispatch(message);
    }
    return true;
}

int Win32MessagePump::run() {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1)
            return 1;
        dispatch(message);
    }
    return static_cast<int>(message.wParam);
}

void Win32MessagePump::dispatch(MSG& message) {
    // A message for a control goes to its top-level window, so IsDialogMessageW sees the form.
    // Only the program's forms get this; other windows get plain dispatch.
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && Win32Form::of(root) && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}
