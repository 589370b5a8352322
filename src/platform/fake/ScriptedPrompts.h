#pragma once

#include "ui/Prompts.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Prompts for tests: every question is recorded, and its answer comes from a queue the
// test filled (or a default: OK for messages, empty text for the input box and the file
// dialog, which is what Cancel gives). A hook may run while a prompt is "open", to act as
// the user would in the middle of a modal question.
class ScriptedPrompts : public Prompts {
public:
    struct Asked {
        enum Kind { Message, Input, File } kind;
        std::u16string text;    // message text, input prompt, or file dialog title
        int style = 0;          // message style
        std::u16string caption; // caption as given (empty: the application title)
        std::u16string defaultText;
        FileDialogOptions file;
    };

    int MsgBox(const std::u16string& text, int style, const std::u16string& caption) override;
    std::u16string InputBox(const std::u16string& prompt, const std::u16string& caption,
                            const std::u16string& defaultText) override;
    std::u16string FileDialog(const FileDialogOptions& options) override;

    void answerMessage(int button) { m_messageAnswers.push_back(button); }
    void answerInput(std::u16string text) { m_inputAnswers.push_back(std::move(text)); }
    void answerFile(std::u16string path) { m_fileAnswers.push_back(std::move(path)); }
    // Runs inside the next prompt (any kind), then is cleared.
    void whileOpen(std::function<void()> hook) { m_hook = std::move(hook); }

    const std::vector<Asked>& asked() const { return m_asked; }
    void clear() { m_asked.clear(); }

private:
    void runHook();

    std::vector<Asked> m_asked;
    std::deque<int> m_messageAnswers;
    std::deque<std::u16string> m_inputAnswers;
    std::deque<std::u16string> m_fileAnswers;
    std::function<void()> m_hook;
};
