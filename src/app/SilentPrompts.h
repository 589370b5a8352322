#pragma once

#include "ui/Prompts.h"

// Prompts for the moment when nobody may be there to answer (the program is being ended
// from outside): nothing is shown, every question is answered OK or with nothing.
class SilentPrompts : public Prompts {
public:
    int MsgBox(const std::u16string&, int, const std::u16string&) override { return Msg::Ok; }
    std::u16string InputBox(const std::u16string&, const std::u16string&,
                            const std::u16string&) override {
        return {};
    }
    std::u16string FileDialog(const FileDialogOptions&) override { return {}; }
};
