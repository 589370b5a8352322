/*
 * Each prompt records its question first, then runs the pending hook, then takes the next queued
 * answer of its own kind. A hook therefore already sees its prompt in asked().
 */
#include "platform/fake/ScriptedPrompts.h"

namespace {
template <typename T> T takeFirstOr(std::deque<T>& queue, T fallback) {
    if (queue.empty())
        return fallback;
    T first = std::move(queue.front());
    queue.pop_front();
    return first;
}
} // namespace

void ScriptedPrompts::runHook() {
    if (m_hook) {
        // Moved out and cleared before the call, so it runs once, and a new hook it sets for a
        // later prompt is kept.
        auto hook = std::move(m_hook);
        m_hook = nullptr;
        hook();
    }
}

int ScriptedPrompts::MsgBox(const std::u16string& text, int style, const std::u16string& caption) {
    m_asked.push_back({Asked::Message, text, style, caption, {}, {}});
    runHook();
    return takeFirstOr(m_messageAnswers, Msg::Ok);
}

std::u16string ScriptedPrompts::InputBox(const std::u16string& prompt,
                                         const std::u16string& caption,
                                         const std::u16string& defaultText) {
    m_asked.push_back({Asked::Input, prompt, 0, caption, defaultText, {}});
    runHook();
    return takeFirstOr(m_inputAnswers, std::u16string());
}

std::u16string ScriptedPrompts::FileDialog(const FileDialogOptions& options) {
    m_asked.push_back({Asked::File, options.title, 0, {}, {}, options});
    runHook();
    return takeFirstOr(m_fileAnswers, std::u16string());
}
