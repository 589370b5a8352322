#pragma once

#include "ui/Prompts.h"

class Codec936;

// The real prompts: modal Qt dialogs with no owner window. Timers and sockets keep being
// served while one is open, since Qt's modal loops dispatch events.
class QtPrompts : public Prompts {
public:
    // The codec measures a chosen path in the bytes the caller's buffer holds.
    explicit QtPrompts(const Codec936& codec) : m_codec(codec) {}

    int MsgBox(const std::u16string& text, int style, const std::u16string& caption) override;
    std::u16string InputBox(const std::u16string& prompt, const std::u16string& caption,
                            const std::u16string& defaultText) override;
    std::u16string FileDialog(const FileDialogOptions& options) override;

private:
    const Codec936& m_codec;
};
