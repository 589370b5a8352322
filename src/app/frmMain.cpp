#include "app/frmMain.h"

#include "about/frmAbout.h"
#include "app/SilentPrompts.h"
#include "common/Text.h"
#include "keywords/FileDialogs.h"
#include "registry/AutoRun.h"
#include "ui/CheckBox.h"
#include "ui/CommandButton.h"
#include "ui/EventLoop.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/TextBox.h"
#include "ui/Timer.h"

namespace {

constexpr int kPatrolIntervalMs = 500;

// Blanks at both ends, and only blanks: a tab or another space character stays.
std::u16string trimBlanks(const std::u16string& text) {
    const size_t start = text.find_first_not_of(u' ');
    if (start == std::u16string::npos)
        return {};
    return text.substr(start, text.find_last_not_of(u' ') - start + 1);
}

// Short enough to ask about: at most 4 bytes in UTF-8, so one character or up to four Latin
// letters. Most Chinese keywords are two characters; asking about each of them would teach
// the user to answer Yes without reading.
bool isShortKeyword(const std::u16string& trimmed) {
    return Text::toUtf8(trimmed).size() <= 4;
}

// "U+" and the character's code point, in at least four upper-case hexadecimal digits.
std::u16string codeOf(const std::u16string& character) {
    char32_t code = character.empty() ? 0 : character[0];
    if (character.size() > 1 && Text::isHighSurrogate(character[0]) &&
        Text::isLowSurrogate(character[1]))
        code = 0x10000 + ((code - 0xD800) << 10) + (character[1] - 0xDC00);
    std::u16string digits;
    for (; code != 0 || digits.size() < 4; code >>= 4)
        digits.insert(digits.begin(), u"0123456789ABCDEF"[code & 0xF]);
    return u"U+" + digits;
}

// The message that names the characters of a keyword that the list file cannot keep, each
// with its code, since some of them (a no-break space) cannot be told apart by eye.
std::u16string unstorableMessage(const std::vector<std::u16string>& characters) {
    std::u16string named;
    for (const std::u16string& character : characters) {
        if (!named.empty())
            named += u"、";
        named += u"“" + character + u"”(" + codeOf(character) + u")";
    }
    return u"关键字中有无法保存的字符：" + named + u"\n请删除这些字符后再试。";
}

std::u16string listFilter() {
    return FileDialogs::MakeFilter({{u"列表文件(*.lst)", u"*.lst"}, {u"所有文件", u"*.*"}});
}

} // namespace

frmMain::frmMain(MainWindowServices services)
    : m_services(std::move(services)),
      m_listFile(m_services.prompts, m_services.files, m_services.codec),
      m_search(m_services.windows, m_services.codec),
      m_form(m_services.toolkit.createForm(layout())),
      m_keyList(std::make_unique<ListBoxKeywords>(m_form->listBox("Key_List"))) {
    m_pass = std::make_unique<PatrolPass>(m_search, *m_keyList, static_cast<PatrolHost&>(*this));
    connectHandlers();
    startPatrol();
    Form_Load();
}

frmMain::~frmMain() {
    // The window system outlives the window.
    m_services.windows.setChangeListener({});
}

FormSpec frmMain::layout() {
    using K = ControlKind;
    const auto button = [](const char* name, std::u16string caption, int left, int top, int width,
                           int height, int tab) {
        return ControlSpec{.kind = K::CommandButton,
                           .name = name,
                           .caption = std::move(caption),
                           .left = left,
                           .top = top,
                           .width = width,
                           .height = height,
                           .tabIndex = tab};
    };
    FormSpec form{.name = "frmMain",
                  .caption = AppInfo::mainCaption(),
                  .width = 6795,
                  .height = 6810,
                  .minButton = true,
                  .icon = FormSpec::Icon::Program};
    ControlSpec addKey = button("AddKey_Cmd", u"添加关键字", 5265, 540, 1215, 510, 1);
    addKey.isDefault = true;
    ControlSpec command1 = button("Command1", u"Command1", 5355, 0, 915, 465, 4);
    ControlSpec command2 = button("Command2", u"Command2", 4200, 0, 975, 375, 14);
    // The diagnostic buttons stay part of the window but are never shown.
    command1.visible = command2.visible = false;
    form.controls = {
        {.kind = K::ListBox,
         .name = "Key_List",
         .left = 90,
         .top = 990,
         .width = 4935,
         .height = 5280,
         .tabIndex = 0},
        addKey,
        {.kind = K::TextBox,
         .name = "Key_Text",
         .left = 90,
         .top = 585,
         .width = 4935,
         .height = 270,
         .tabIndex = 2},
        {.kind = K::Label,
         .name = "lblKeyword",
         .caption = u"关键字(区分大小写)：",
         .left = 120,
         .top = 360,
         .width = 1800,
         .height = 180,
         .tabIndex = 3},
        command1,
        button("Update_cmd", u"修改关键字", 5265, 1170, 1215, 465, 5),
        button("SetMima_cmd", u"密码设置", 5280, 4080, 1230, 420, 6),
        button("cmdOutList", u"导出列表", 5265, 2295, 1230, 420, 7),
        button("cmdInputList", u"导入列表", 5265, 1755, 1230, 420, 8),
        button("cmdHide", u"隐藏", 5265, 4680, 1230, 420, 9),
        button("cmdAbout", u"关于", 5265, 5280, 1230, 420, 10),
        button("cmdDelList", u"清除列表", 5280, 3480, 1215, 420, 11),
        button("cmdDelOne", u"清除选定项", 5280, 2880, 1215, 420, 12),
        {.kind = K::CheckBox,
         .name = "cekAutoRun",
         .caption = u"开机自动运行",
         .left = 5280,
         .top = 5880,
         .width = 1455,
         .height = 255,
         .tabIndex = 13},
        command2,
        {.kind = K::Label,
         .name = "lblNotice",
         .caption = u"说明：当软件窗口标题包含关键字列表中的任意一条关键字时，窗口就会立即被关闭！",
         .left = 120,
         .top = 6360,
         .width = 6255,
         .height = 375,
         .tabIndex = 15,
         .wordWrap = true,
         .foreColour = Colour::rgb(255, 0, 0)},
    };
    return form;
}

void frmMain::connectHandlers() {
    Form& f = *m_form;
    const std::pair<const char*, void (frmMain::*)()> clicks[] = {
        {"AddKey_Cmd", &frmMain::AddKey_Cmd_Click},     {"Update_cmd", &frmMain::Update_cmd_Click},
        {"cmdDelOne", &frmMain::cmdDelOne_Click},       {"cmdDelList", &frmMain::cmdDelList_Click},
        {"cmdInputList", &frmMain::cmdInputList_Click}, {"cmdOutList", &frmMain::cmdOutList_Click},
        {"cmdHide", &frmMain::cmdHide_Click},           {"cmdAbout", &frmMain::cmdAbout_Click},
        {"SetMima_cmd", &frmMain::SetMima_cmd_Click},   {"Command1", &frmMain::Command1_Click},
        {"Command2", &frmMain::Command2_Click},
    };
    for (const auto& [name, handler] : clicks)
        f.button(name).onClick([this, handler = handler] { (this->*handler)(); });
    // Only a change made by the user writes the registry.
    f.checkBox("cekAutoRun").onClick([this] { cekAutoRun_Click(); });
    f.textBox("Key_Text").onGotFocus([this] { Key_Text_GotFocus(); });
    f.listBox("Key_List").onClick([this] { Key_List_Click(); });
    f.onCloseRequest([this](bool& cancel) { Form_QueryUnload(cancel); });
}

void frmMain::startPatrol() {
    // The timer runs from the moment the window is loaded, so a message shown while the
    // list loads already has the patrol behind it.
    EventLoop& loop = m_services.toolkit.loop();
    KillWindows = loop.createTimer();
    KillWindows->setInterval(kPatrolIntervalMs);
    KillWindows->setHandler([this] { KillWindows_Timer(); });
    KillWindows->start();
    // Between ticks, a window that appears or changes its title is checked as soon as the
    // platform reports it, that window alone; a change the platform cannot pin to a window
    // gets a whole pass. The timer still asks the windows that stay every 500 ms.
    m_extraPasses = std::make_unique<PatrolScheduler>(loop, [this] { m_pass->run(); });
    m_checks = std::make_unique<WindowChecks>(
        loop, [this](const std::vector<WindowHandle>& windows) { m_pass->check(windows); },
        [this] { m_extraPasses->changed(); });
    m_services.windows.setChangeListener(
        [this](WindowHandle window) { m_checks->changed(window); });
}

frmAbout* frmMain::aboutBox() const {
    return m_about && m_about->form().visible() ? m_about.get() : nullptr;
}

void frmMain::Form_Load() {
    const std::u16string path = storePath();
    if (m_listFile.FileExists(path)) {
        // A store that exists but could not be read is kept aside before it is first
        // overwritten, so that what it held is not lost.
        if (m_listFile.InputList(path, *m_keyList, ListFile::Links::Refuse) !=
            ListFile::ReadResult::Ok)
            m_keepStoreAside = true;
    }
    // Set by code, so the registry is neither written nor deleted.
    if (isAuto())
        m_form->checkBox("cekAutoRun").setValue(1);
}

void frmMain::OutputList(const std::u16string& path) {
    writeList(path, m_listFile, m_services.prompts);
}

void frmMain::SaveQuietly() {
    SilentPrompts silent;
    ListFile quiet(silent, m_services.files, m_services.codec);
    writeList(storePath(), quiet, silent);
}

void frmMain::writeList(const std::u16string& path, ListFile& listFile, Prompts& prompts) {
    if (m_keepStoreAside && m_services.files.sameFile(path, storePath())) {
        if (!listFile.KeepAside(storePath())) {
            // Without a safe copy the unread store is not overwritten; this save fails.
            prompts.MsgBox(u"导出列表失败！无法创建文件。", Msg::OkOnly | Msg::Critical, {});
            return;
        }
        m_keepStoreAside = false;
    }
    listFile.OutputList(path, *m_keyList,
                        isStorePath(path) ? ListFile::Links::Refuse : ListFile::Links::Follow);
}

std::u16string frmMain::storePath() const {
    return m_services.app.keyListPath();
}

bool frmMain::isStorePath(const std::u16string& path) const {
    return m_services.files.absolutePath(path) == m_services.files.absolutePath(storePath());
}

bool frmMain::isAuto() {
    return AutoRun(m_services.registry, m_services.codec, m_services.app).isAuto();
}

std::u16string frmMain::mainCaption() const {
    return m_form->caption();
}

std::uint32_t frmMain::ownProcessId() const {
    return m_services.processId;
}

void frmMain::KillWindows_Timer() {
    m_pass->run();
}

void frmMain::Command1_Click() {
    m_pass->run();
}

void frmMain::Command2_Click() {
    m_keyList->clear();
    std::vector<WindowInfo> found;
    if (!m_search.SearchWindows(found, 1, 0))
        return;
    for (const WindowInfo& window : found)
        m_keyList->append(window.Title + u"><" + window.ClassName);
}

void frmMain::cmdHide_Click() {
    OutputList(storePath());
    m_form->hide();
}

void frmMain::Form_QueryUnload(bool& cancel) {
    // The window stays in every case: Yes ends the process before this returns.
    cancel = true;
    // A second request while the question is open is the same request.
    if (m_unloading)
        return;
    m_unloading = true;
    const bool mayClose = Form_Unload();
    m_unloading = false;
    if (mayClose)
        m_services.endProcess();
}

bool frmMain::Form_Unload() {
    // Saved before asking, so the list is on disk even when the user stays.
    OutputList(storePath());
    const int answer =
        m_services.prompts.MsgBox(u"你确定要退出吗？", Msg::YesNo | Msg::Question, u"询问");
    return answer == Msg::Yes;
}

void frmMain::Key_Text_GotFocus() {
    m_form->button("AddKey_Cmd").setDefault(true);
}

void frmMain::Key_List_Click() {
    m_form->button("Update_cmd").setDefault(true);
}

bool frmMain::isStorable(const std::u16string& keyword) {
    // The codec that writes the list file decides, so that nothing accepted here is saved
    // as "?".
    const std::vector<std::u16string> lost = m_services.codec.unencodable(keyword);
    if (lost.empty())
        return true;
    m_services.prompts.MsgBox(unstorableMessage(lost), Msg::OkOnly | Msg::Critical,
                              AppInfo::title());
    return false;
}

bool frmMain::hasRoom() {
    if (m_keyList->count() < ListFile::kMaxKeywords)
        return true;
    m_services.prompts.MsgBox(u"关键字列表已满，最多只能容纳 32767 个关键字。",
                              Msg::OkOnly | Msg::Exclamation, AppInfo::title());
    return false;
}

void frmMain::AddKey_Cmd_Click() {
    TextBox& keyText = m_form->textBox("Key_Text");
    const std::u16string typed = keyText.text();
    const std::u16string trimmed = trimBlanks(typed);
    if (trimmed.empty())
        return;
    // A keyword the list file cannot hold would come back from it as "?", which matches
    // nearly every title; and the list cannot address more than its limit.
    if (!isStorable(typed) || !hasRoom())
        return;
    if (isShortKeyword(trimmed)) {
        const int answer = m_services.prompts.MsgBox(u"关键字很短，你确定要添加吗?",
                                                     Msg::YesNo | Msg::Question, u"询问");
        if (answer != Msg::Yes)
            return;
    }
    m_keyList->append(typed);
    keyText.setText({});
    keyText.setFocus();
}

void frmMain::Update_cmd_Click() {
    const int index = m_keyList->selectionIndex();
    // Nothing selected: there is nothing to change.
    if (index < 0)
        return;
    const std::u16string current = m_keyList->at(index);
    const std::u16string text =
        m_services.prompts.InputBox(u"请输入关键字", AppInfo::title(), current);
    if (text.empty() || !isStorable(text))
        return;
    // The entry the prompt was filled with must still be the one at that place.
    if (index >= m_keyList->count() || m_keyList->at(index) != current)
        return;
    m_keyList->removeAt(index);
    m_keyList->insert(index, text);
}

void frmMain::cmdDelOne_Click() {
    // With nothing selected the removal fails, and that is ignored.
    m_keyList->removeAt(m_keyList->selectionIndex());
    m_form->listBox("Key_List").setFocus();
}

void frmMain::cmdDelList_Click() {
    m_keyList->clear();
}

void frmMain::cmdInputList_Click() {
    FileDialogs::Request request;
    request.lpstrFilter = listFilter();
    FileDialogs(m_services.prompts, m_services.codec).ShowOpenDialog(request);
    const std::u16string path = FileDialogs::ChosenPath(request);
    if (path.empty())
        return;
    m_listFile.InputList(path, *m_keyList);
}

void frmMain::cmdOutList_Click() {
    FileDialogs::Request request;
    request.lpstrFilter = listFilter();
    FileDialogs(m_services.prompts, m_services.codec).ShowSaveDialog(request);
    const std::u16string path = FileDialogs::ChosenPath(request);
    if (path.empty())
        return;
    OutputList(path);
}

void frmMain::cmdAbout_Click() {
    // At most one box; one that was closed is dropped and a new one loads.
    if (!aboutBox())
        m_about = std::make_unique<frmAbout>(m_services.toolkit, m_services.shell);
    m_about->form().show();
}

void frmMain::SetMima_cmd_Click() {
    if (m_services.setPassword)
        m_services.setPassword();
}

void frmMain::cekAutoRun_Click() {
    CheckBox& box = m_form->checkBox("cekAutoRun");
    const int shown = AutoRun(m_services.registry, m_services.codec, m_services.app)
                          .cekAutoRun_Click(box.value());
    // Set by code: no second registry operation follows.
    box.setValue(shown == 1 ? 1 : 0);
}
