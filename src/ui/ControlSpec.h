#pragma once

#include "ui/Colour.h"

#include <optional>
#include <string>

enum class ControlKind { Label, TextBox, CommandButton, CheckBox, ListBox, Line };

// One row of a form's table of controls. Places are in twips: left, top, width, height; a
// line runs from (left, top) to (left + width, top + height).
struct ControlSpec {
    // Where a label's text stands within its place.
    enum class Align { TopLeft, MiddleLeft, MiddleRight };

    ControlKind kind = ControlKind::Label;
    // Empty for a label that no code names.
    std::string name = {};
    std::u16string caption = {};
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The place in the tab order; -1: none (labels and lines).
    int tabIndex = -1;

    // Command buttons: Enter presses the default one, Escape the cancel one.
    bool isDefault = false;
    bool isCancel = false;
    bool visible = true;
    // Text boxes: every character shows as "*".
    bool password = false;
    // Labels: long text wraps onto the next line. A label whose text needs more room than its
    // place grows: to the right and down, or, right-aligned, to the left and evenly up and
    // down, so that its right edge stays put.
    bool wordWrap = false;
    Align align = Align::TopLeft;
    // Labels: acts as a link (a pointing hand over it, and it takes clicks).
    bool link = false;
    // Labels and lines; none: the form's own.
    std::optional<Colour> foreColour = std::nullopt;
    // Points; 0: the form's font. Labels may be underlined.
    double fontSize = 0;
    bool underline = false;
};
