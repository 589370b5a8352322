#pragma once

#include "platform/win32/Win32FileChooser.h"
#include "ui/Prompts.h"

class Codec936;
class Toolkit;

// The modal questions on Windows: the system's message box, whose styles and answers are the
// values the callers use; the input prompt, a form of the toolkit; the common file dialogs.
// Each disables the program's other windows while it is open.
class Win32Prompts : public Prompts {
public:
    Win32Prompts(Toolkit& toolkit, const Codec936& codec);

    int MsgBox(const std::u16string& text, int style, const std::u16string& caption) override;
    std::u16string InputBox(const std::u16string& prompt, const std::u16string& caption,
                            const std::u16string& defaultText) override;
    std::u16string FileDialog(const FileDialogOptions& options) override;

    // The file dialogs as tests see them.
    Win32FileChooser& fileChooser() { return m_files; }

private:
    Toolkit& m_toolkit;
    Win32FileChooser m_files;
};
