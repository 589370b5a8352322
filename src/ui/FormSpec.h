#pragma once

#include "ui/ControlSpec.h"

#include <string>
#include <vector>

// A form as its table states it: the window's properties and its controls. The client size
// is in twips; every form is centred on the screen when it opens and cannot be resized. A
// form with a minimise button is an ordinary window; the others are dialogs, which can
// also be shown modally.
struct FormSpec {
    // FixedSingle: a plain frame and a close box; FixedDialog: a dialog frame with the
    // window menu and a close box.
    enum class Border { FixedSingle, FixedDialog };
    enum class Icon { Program, None };

    std::string name = {};
    std::u16string caption = {};
    int width = 0;
    int height = 0;
    Border border = Border::FixedSingle;
    bool minButton = false;
    Icon icon = Icon::Program;
    std::vector<ControlSpec> controls = {};
};
