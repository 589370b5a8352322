#pragma once

#include <memory>
#include <string>
#include <vector>

class EventLoop;
class Form;
class Prompts;
struct FormSpec;

// The toolkit that every window of the program is made with: forms from their tables, the
// event loop with its timers, and the modal prompts (message box, input prompt, file
// chooser).
class Toolkit {
public:
    virtual ~Toolkit() = default;

    virtual std::unique_ptr<Form> createForm(const FormSpec& spec) = 0;
    virtual EventLoop& loop() = 0;
    virtual Prompts& prompts() = 0;
    // The titles of the program's windows shown now (forms, message boxes, prompts, file
    // choosers), for a window system that cannot tell the program's windows by process.
    virtual std::vector<std::u16string> openWindowTitles() const = 0;
};
