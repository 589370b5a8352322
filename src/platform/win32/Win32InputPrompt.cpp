/*
 * Builds and runs a small modal dialog that asks the user for one line of text. layout turns the
 * prompt and caption into a FormSpec table in twips. ask hands that table to the toolkit, fills
 * the text box, wires the two buttons and waits in showModal until the form is hidden. The answer
 * is read after showModal returns, while the form still exists, and the accepted flag chooses
 * between it and the empty text.
 */
#include "platform/win32/Win32InputPrompt.h"

#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/TextBox.h"
#include "ui/Toolkit.h"

#include <memory>

FormSpec Win32InputPrompt::layout(const std::u16string& prompt, const std::u16string& caption) {
    using K = ControlKind;
    FormSpec form{.name = "InputBox",
                  .caption = caption,
                  .width = 6240,
                  .height = 2070,
                  .border = FormSpec::Border::FixedDialog,
                  .icon = FormSpec::Icon::None};
    // The table's order is not the tab order: tabIndex 0 puts the first focus in "Answer", then
    // OK, then Cancel. isDefault and isCancel tie Enter and Escape to the two buttons.
    form.controls = {
        {.kind = K::Label,
         .name = "Prompt",
         .caption = prompt,
         .left = 180,
         .top = 180,
         .width = 4500,
         .height = 1080,
         .wordWrap = true},
        {.kind = K::CommandButton,
         .name = "OK",
         .caption = u"确定",
         .left = 4920,
         .top = 180,
         .width = 1140,
         .height = 375,
         .tabIndex = 1,
         .isDefault = true},
        {.kind = K::CommandButton,
         .name = "Cancel",
         .caption = u"取消",
         .left = 4920,
         .top = 630,
         .width = 1140,
         .height = 375,
         .tabIndex = 2,
         .isCancel = true},
        {.kind = K::TextBox,
         .name = "Answer",
         .left = 180,
         .top = 1530,
         .width = 5880,
         .height = 300,
         .tabIndex = 0},
    };
    return form;
}

std::u16string Win32InputPrompt::ask(Toolkit& toolkit, const std::u16string& prompt,
                                     const std::u16string& caption,
                                     const std::u16string& defaultText) {
    const std::unique_ptr<Form> form = toolkit.createForm(layout(prompt, caption));
    TextBox& answer = form->textBox("Answer");
    answer.setText(defaultText);
    bool accepted = false;
    // Hiding the form ends showModal. The lambdas capture form and accepted by reference; both
    // outlive the handlers' use, because showModal returns before ask does.
    form->button("OK").onClick([&] {
        accepted = true;
        form->hide();
    });
    form->button("Cancel").onClick([&] { form->hide(); });
    form->showModal();
    // Any end other than the OK handler leaves accepted false, so the empty text comes back even
    // when the field holds text.
    return accepted ? answer.text() : std::u16string();
}
