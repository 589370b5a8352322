#pragma once

#include <functional>
#include <string>
#include <string_view>

class CheckBox;
class CommandButton;
class Label;
class ListBox;
class TextBox;

// A window built by the toolkit from its FormSpec. Making it is loading it: the form class
// that asked for it runs its Form_Load once it has it. Controls are found by their names
// in the table; asking for a name the table does not hold, or for the wrong kind, is a
// programming error and ends the program.
class Form {
public:
    virtual ~Form() = default;

    virtual ListBox& listBox(std::string_view name) = 0;
    virtual TextBox& textBox(std::string_view name) = 0;
    virtual CommandButton& button(std::string_view name) = 0;
    virtual CheckBox& checkBox(std::string_view name) = 0;
    virtual Label& label(std::string_view name) = 0;

    virtual std::u16string caption() const = 0;
    // Takes the window's icon away (a form without an icon shows none, also where the
    // desktop would put the program's in its place).
    virtual void clearIcon() = 0;

    // Shows an ordinary window, or brings a shown one forward: restored when minimised,
    // raised and activated.
    virtual void show() = 0;
    // Shows the form modally and returns once it is hidden. Timers and the wake-up go on
    // meanwhile.
    virtual void showModal() = 0;
    virtual void hide() = 0;
    // A minimised window counts as visible.
    virtual bool visible() const = 0;
    // Asks the form to close as its close box does: the close request's handler may cancel;
    // otherwise the form hides.
    virtual void close() = 0;

    // The form became the active window (also once when a modal form is first shown).
    virtual void onActivate(std::function<void()> handler) = 0;
    // The user (close box, Escape without a cancel button) or close() asks the form to
    // close; setting cancel keeps it open.
    virtual void onCloseRequest(std::function<void(bool& cancel)> handler) = 0;
};
