/*
 * Drives the Qt prompts through their real modal dialogs. A User object made before each blocking
 * call polls for each new modal window and runs one scripted step on it, from inside the call's
 * own event loop. The fixture loads Qt's Chinese button texts, moves the current folder to the
 * test's work folder for its life and restores it afterwards, and builds file-dialog options with
 * two filters. Results are checked against the message-box answer codes, the text typed, and full
 * paths under the work folder.
 */
#include "platform/qt/QtPrompts.h"

#include "platform/linux/IconvCodec936.h"
#include "platform/qt/QtText.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "support/PrintQt.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts as the user on the real modal dialogs: each step waits for a new modal window and
// then works on it. A step that finds no window in time fails the test and closes every
// modal window, so that no test blocks on a dialog.
class User : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    // Polling starts at construction, so the User must exist before the prompt call that blocks;
    // the deadline counts from here to the first dialog.
    explicit User(QList<Step> steps) : m_steps(std::move(steps)) {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &User::poll);
        m_timer.start();
        m_deadline.start();
    }
    // Checked when the User goes at the end of its test: every step must have found its dialog.
    ~User() override { EXPECT_TRUE(m_steps.isEmpty()) << m_steps.size() << " steps not taken"; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // Once all steps are taken the timer stops, leaving later dialogs alone.
        if (m_steps.isEmpty()) {
            m_timer.stop();
            return;
        }
        // Fifteen seconds with no new dialog fails the test; closing modal windows until none is
        // active frees any call still blocked on one.
        if (m_deadline.elapsed() > 15000) {
            ADD_FAILURE() << "no dialog appeared";
            m_steps.clear();
            while (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        // A step acts only on a visible modal window other than the last one handled, so one
        // dialog never takes two steps. When a warning over a file dialog closes, that file dialog
        // counts as new again, since it is not the warning.
        if (!modal || modal == m_last.data() || !modal->isVisible())
            return;
        m_last = modal;
        const Step step = m_steps.takeFirst();
        // The deadline restarts with each step, so the limit applies to each dialog, not to the
        // whole script.
        m_deadline.restart();
        // The step runs from a timer of its own: a step that opens a further dialog waits
        // in that dialog's loop, where this timer must go on polling for the next step.
        QPointer<QWidget> target = modal;
        QTimer::singleShot(0, this, [step, target] {
            // The guarded pointer turns null if the dialog closed before this timer ran, and the
            // step is then skipped.
            if (target)
                step(target);
        });
    }

    QList<Step> m_steps;
    QTimer m_timer;
    QElapsedTimer m_deadline;
    QPointer<QWidget> m_last; // null again once that dialog is gone
};

// Null when the widget is not a message box or has no such button.
QPushButton* buttonOf(QWidget* box, QMessageBox::StandardButton which) {
    auto* message = qobject_cast<QMessageBox*>(box);
    return message ? qobject_cast<QPushButton*>(message->button(which)) : nullptr;
}

class QtPromptsTest : public ::testing::Test {
protected:
    QtPromptsTest() {
        // The program's Chinese buttons, as main() installs them.
        if (m_qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&m_qtTexts);
        // With the folder moved here, bare names typed into the dialogs come out under env.work(),
        // as the expected paths show; the old folder is kept for the destructor to restore.
        m_savedDir = QDir::currentPath();
        QDir::setCurrent(env.work());
    }
    ~QtPromptsTest() override {
        QApplication::removeTranslator(&m_qtTexts);
        QDir::setCurrent(m_savedDir);
    }

    static FileDialogOptions listOptions(bool save) {
        FileDialogOptions o;
        o.save = save;
        o.title = save ? u"保存" : u"打开";
        o.filters = {{u"列表文件(*.lst)", u"*.lst"}, {u"所有文件", u"*.*"}};
        // The 255 here is the length that the deep-path test goes beyond.
        o.maxFile = 255;
        o.flags = save ? 0x80100E : 0x80100C;
        o.defaultExt = u"*";
        return o;
    }

    static void typeName(QWidget* dialog, const QString& name) {
        // The name field of Qt's file dialog, found by its object name; Return then accepts the
        // typed name.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    static QStringList typeEntries(QWidget* dialog) {
        QStringList entries;
        // Empty when the dialog has no type chooser.
        if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < combo->count(); ++i)
                entries << combo->itemText(i);
        return entries;
    }

    // The names the dialog's file list shows, once it shows the expected ones or has had
    // ample time to read the folder.
    static QStringList listedNames(QWidget* dialog, const QStringList& expected) {
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        QStringList names;
        if (!view)
            return names;
        // qWaitFor polls until the names match or its default five seconds pass; the names last
        // read are returned either way, so a mismatch shows in the caller's check.
        [[maybe_unused]] const bool shown = QTest::qWaitFor([&] {
            names.clear();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                names << view->model()->index(row, 0, root).data().toString();
            // Sorted so the model's row order does not matter; the expected lists are given
            // sorted.
            names.sort();
            return names == expected;
        });
        return names;
    }

    void makeFiles(const QStringList& names) const {
        for (const QString& name : names) {
            QFile file(env.work() + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Every file below the private configuration folder.
    QStringList configFiles() const {
        QStringList files;
        // Hidden and system files count too, in every subfolder.
        QDirIterator it(env.configHome(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    TestEnv env;
    const IconvCodec936 codec;
    // Declared after the codec it uses, so the codec is built first.
    QtPrompts prompts{codec};

private:
    QTranslator m_qtTexts;
    QString m_savedDir;
};

TEST_F(QtPromptsTest, QuestionShowsYesAndNoWithYesTheDefault) {
    QString title;
    QString yesText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    User user({[&](QWidget* box) {
        title = box->windowTitle();
        icon = qobject_cast<QMessageBox*>(box)->icon();
        QPushButton* yes = buttonOf(box, QMessageBox::Yes);
        ASSERT_NE(yes, nullptr);
        ASSERT_NE(buttonOf(box, QMessageBox::No), nullptr);
        EXPECT_TRUE(yes->isDefault());
        yesText = yes->text();
        // Return presses the default Yes, for which MsgBox answers 6.
        QTest::keyClick(box, Qt::Key_Return);
    }});
    EXPECT_EQ(prompts.MsgBox(u"你确定要退出吗？", 0x24, u"询问"), 6);
    EXPECT_EQ(title, QStringLiteral("询问"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_TRUE(yesText.startsWith(QStringLiteral("是"))) << yesText.toStdString();
}

TEST_F(QtPromptsTest, EscapeAnswersNoAndAMessageWithoutCaptionShowsTheTitle) {
    // First call: Escape on the Yes/No box answers 7. Second call: an empty caption shows the
    // program's title, and Return on its one button answers 1.
    User user({[](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); },
               [](QWidget* box) {
                   EXPECT_EQ(box->windowTitle(), QStringLiteral("墨枫哨兵"));
                   EXPECT_EQ(qobject_cast<QMessageBox*>(box)->icon(), QMessageBox::Critical);
                   QTest::keyClick(box, Qt::Key_Return);
               }});
    EXPECT_EQ(prompts.MsgBox(u"?", 0x24, u"询问"), 7);
    EXPECT_EQ(prompts.MsgBox(u"导出列表失败！无法创建文件。", 0x10, u""), 1);
}

TEST_F(QtPromptsTest, InputPromptIsFilledAndCancelGivesEmptyText) {
    User user({[](QWidget* dialog) {
                   auto* input = qobject_cast<QInputDialog*>(dialog);
                   ASSERT_NE(input, nullptr);
                   EXPECT_EQ(input->windowTitle(), QStringLiteral("墨枫哨兵"));
                   EXPECT_EQ(input->labelText(), QStringLiteral("请输入关键字"));
                   EXPECT_EQ(input->textValue(), QStringLiteral("旧的"));
                   // The spaces are kept: the prompt returns the text as typed, untrimmed.
                   input->setTextValue(QStringLiteral(" 新的 "));
                   QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
               },
               [](QWidget* dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape); }});
    EXPECT_EQ(prompts.InputBox(u"请输入关键字", u"墨枫哨兵", u"旧的"), u" 新的 ");
    // The second call is cancelled by Escape and gives an empty string, not the default.
    EXPECT_EQ(prompts.InputBox(u"请输入关键字", u"墨枫哨兵", u"旧的"), u"");
}

TEST_F(QtPromptsTest, SaveDialogCompletesTheExtensionFromTheSelectedFilter) {
    QString selected;
    QString title;
    User user({[&](QWidget* dialog) {
                   title = dialog->windowTitle();
                   selected = qobject_cast<QFileDialog*>(dialog)->selectedNameFilter();
                   // No extension is typed, so the selected first filter, *.lst, supplies .lst.
                   typeName(dialog, QStringLiteral("我的列表"));
               },
               [&](QWidget* dialog) {
                   // The user picks "所有文件": a name without extension stays so.
                   auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                   ASSERT_NE(combo, nullptr);
                   combo->setFocus();
                   QTest::keyClick(combo, Qt::Key_Down);
                   typeName(dialog, QStringLiteral("plain"));
               }});
    // Taken before the dialogs run, so the check at the end shows they left the current folder as
    // it was.
    const QString cwd = QDir::currentPath();
    EXPECT_EQ(QtText::toQ(prompts.FileDialog(listOptions(true))),
              env.work() + QStringLiteral("/我的列表.lst"));
    EXPECT_EQ(title, QStringLiteral("保存"));
    EXPECT_TRUE(selected.startsWith(QStringLiteral("列表文件"))) << selected.toStdString();
    EXPECT_EQ(QtText::toQ(prompts.FileDialog(listOptions(true))),
              env.work() + QStringLiteral("/plain"));
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(QtPromptsTest, SaveDialogAsksBeforeReplacingAFile) {
    const QString existing = env.work() + QStringLiteral("/old.lst");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    bool asked = false;
    // Typing "old" becomes old.lst, which exists, so a question box follows; Yes keeps the name.
    User user({[](QWidget* dialog) { typeName(dialog, QStringLiteral("old")); },
               [&](QWidget* question) {
                   asked = qobject_cast<QMessageBox*>(question) != nullptr;
                   QPushButton* yes = buttonOf(question, QMessageBox::Yes);
                   ASSERT_NE(yes, nullptr);
                   yes->click();
               }});
    EXPECT_EQ(QtText::toQ(prompts.FileDialog(listOptions(true))), existing);
    EXPECT_TRUE(asked);
}

TEST_F(QtPromptsTest, OpenDialogTakesExistingFilesOnlyAndCancelGivesNothing) {
    const QString existing = env.work() + QStringLiteral("/a.lst");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The second step's typed name raises a warning. The third step answers it from inside the
    // warning's loop, and only then does the second step go on, finding the file dialog still open
    // and rejecting it.
    User user({[](QWidget* dialog) {
                   EXPECT_EQ(dialog->windowTitle(), QStringLiteral("打开"));
                   typeName(dialog, QStringLiteral("a.lst"));
               },
               [](QWidget* dialog) {
                   // A name that does not exist is not taken; the dialog says so and
                   // stays open.
                   typeName(dialog, QStringLiteral("missing.lst"));
                   EXPECT_TRUE(dialog->isVisible());
                   qobject_cast<QDialog*>(dialog)->reject();
               },
               [](QWidget* warning) {
                   EXPECT_NE(qobject_cast<QMessageBox*>(warning), nullptr);
                   QTest::keyClick(warning, Qt::Key_Return);
               }});
    EXPECT_EQ(QtText::toQ(prompts.FileDialog(listOptions(false))), existing);
    // The rejected second dialog gives an empty path.
    EXPECT_EQ(QtText::toQ(prompts.FileDialog(listOptions(false))), QString());
}

TEST_F(QtPromptsTest, PathBeyondTheBufferIsRefusedWithAMessage) {
    // Short names in deep folders: the path, not a name, is too long.
    QString deep = env.work();
    // Each segment is "/" and 90 letters, 91 characters; three make 273, already past the 255 of
    // maxFile before the work folder and "/x" are counted.
    for (int i = 0; i < 3; ++i)
        deep += QLatin1Char('/') + QString(90, QChar(u'a' + i));
    ASSERT_TRUE(QDir().mkpath(deep));
    bool warned = false;
    User user({[&](QWidget* dialog) { typeName(dialog, deep + QStringLiteral("/x")); },
               [&](QWidget* warning) {
                   warned = qobject_cast<QMessageBox*>(warning) != nullptr;
                   QTest::keyClick(warning, Qt::Key_Return);
               },
               [&](QWidget* dialog) { typeName(dialog, QStringLiteral("short")); }});
    FileDialogOptions options = listOptions(true);
    // The file dialog, active again once the warning closes, takes the short name, which gains
    // .lst.
    EXPECT_EQ(QtText::toQ(prompts.FileDialog(options)), env.work() + QStringLiteral("/short.lst"));
    EXPECT_TRUE(warned);
}

TEST_F(QtPromptsTest, FileTypesShowTheDescriptionsAsGivenAndFilterByTheirPatterns) {
    makeFiles({QStringLiteral("a.lst"), QStringLiteral("b.txt"), QStringLiteral("noext")});
    const QStringList all = {QStringLiteral("a.lst"), QStringLiteral("b.txt"),
                             QStringLiteral("noext")};
    struct Case {
        QList<QPair<QString, QString>> filters;
        QStringList entries;
        QList<QStringList> listed; // for each entry, chosen in turn
    };
    // Case one: the list filter shows a.lst, then "所有文件" shows all three names, noext included.
    // Case two: a description that already names its pattern is shown unchanged. Case three: both
    // patterns of "*.txt;*.lst" apply, so only noext is hidden.
    const QList<Case> cases = {
        {{{QStringLiteral("列表文件(*.lst)"), QStringLiteral("*.lst")},
          {QStringLiteral("所有文件"), QStringLiteral("*.*")}},
         {QStringLiteral("列表文件(*.lst)"), QStringLiteral("所有文件")},
         {{QStringLiteral("a.lst")}, all}},
        // The chooser's own default, and a filter of two patterns.
        {{{QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}},
         {QStringLiteral("所有文件 (*.*)")},
         {all}},
        {{{QStringLiteral("文本"), QStringLiteral("*.txt;*.lst")}},
         {QStringLiteral("文本")},
         {{QStringLiteral("a.lst"), QStringLiteral("b.txt")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.join(QLatin1Char('|')).toStdString());
        QStringList entries;
        QList<QStringList> listed;
        User user({[&](QWidget* dialog) {
            // Points the dialog at the work folder, where the three files were made.
            qobject_cast<QFileDialog*>(dialog)->setDirectory(env.work());
            entries = typeEntries(dialog);
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(combo, nullptr);
            combo->setFocus();
            for (int i = 0; i < c.listed.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(combo, Qt::Key_Down);
                listed << listedNames(dialog, c.listed[i]);
            }
            qobject_cast<QDialog*>(dialog)->reject();
        }});
        FileDialogOptions options = listOptions(false);
        options.filters.clear();
        for (const auto& [description, pattern] : c.filters)
            options.filters.emplace_back(QtText::fromQ(description), QtText::fromQ(pattern));
        // Rejecting ends each case with no chosen file.
        EXPECT_EQ(prompts.FileDialog(options), u"");
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(QtPromptsTest, FileDialogsWriteNothingUnderTheConfigFolder) {
    makeFiles({QStringLiteral("a.lst")});
    const auto cancel = [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); };
    struct Case {
        const char* what;
        bool save;
        User::Step step;
        QString result;
    };
    // Each of the four cases opens or saves, then chooses or cancels, and after each one the
    // config folder must still hold no file at all.
    const QList<Case> cases = {
        {"open, chosen", false, [](QWidget* d) { typeName(d, QStringLiteral("a.lst")); },
         env.work() + "/a.lst"},
        {"open, cancelled", false, cancel, QString()},
        {"save, chosen", true, [](QWidget* d) { typeName(d, QStringLiteral("new")); },
         env.work() + "/new.lst"},
        {"save, cancelled", true, cancel, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        User user({[&](QWidget* dialog) {
            qobject_cast<QFileDialog*>(dialog)->setDirectory(env.work());
            c.step(dialog);
        }});
        EXPECT_EQ(QtText::toQ(prompts.FileDialog(listOptions(c.save))), c.result);
        EXPECT_EQ(configFiles(), QStringList());
    }
}

} // namespace
