#pragma once

#include "ui/FormSpec.h"

#include <string>

class Toolkit;

// The input prompt: a dialog of the toolkit with the prompt at its top left, 确定 and 取消 at
// its right and the field, filled with the default text, along its foot.
class Win32InputPrompt {
public:
    static FormSpec layout(const std::u16string& prompt, const std::u16string& caption);
    // The text typed on 确定 (Enter); the empty text on 取消, Escape or the close box.
    static std::u16string ask(Toolkit& toolkit, const std::u16string& prompt,
                              const std::u16string& caption, const std::u16string& defaultText);
};
