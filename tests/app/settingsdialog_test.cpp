// The settings dialog "Video Options" over a real settings file: what it shows when it opens,
// what "OK" stores and in which order, what "Cancel" and the close box leave alone, and the
// folder picker behind "Browse...".

#include "app/ButtonBar.h"
#include "app/FolderPicker.h"
#include "app/MainWindow.h"
#include "app/SettingsDialog.h"
#include "platform/Inifun.h"
#include "support/HomeGuard.h"
#include "support/PersonFolders.h"
#include "support/ProgramFolder.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/widgets/ModalWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace vidora;

namespace {

// Answers "Browse..." as the person would, and keeps what the dialog asked.
class PickerRecorder : public FolderPicker {
public:
    // Installs itself as the dialog's folder picker while it lives and removes itself when
    // destroyed, so any test without one gets the real picker.
    PickerRecorder() { setFolderPickerForTesting(this); }
    ~PickerRecorder() override { setFolderPickerForTesting(nullptr); }
    QString pickFolder(QWidget* owner, const QString& startFolder) override {
        owners << owner;
        starts << startFolder;
        // The answer is empty unless a test sets one. An empty answer behaves like a cancel: the
        // dialog keeps the text already in the box.
        return answer;
    }
    QString answer;
    QList<QWidget*> owners;
    QStringList starts;
};

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ProgramFolder is made here rather than in the member list, so it is only pointed at
        // the temporary directory after that directory is known to exist.
        ASSERT_TRUE(m_program.isValid());
        m_programFolder.emplace(m_program.path());
    }
    QString file() const { return m_program.filePath(QStringLiteral("settings.dat")); }
    void writeFile(const QByteArray& content) const {
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    QByteArray fileBytes() const {
        QFile in(file());
        // A missing file reads as "<no file>", so it never equals a written file, even an empty
        // one.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<no file>");
    }

    template <typename Widget> static Widget* part(const SettingsDialog& dialog, const char* name) {
        auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
        // A missing widget is recorded under its object name, and nullptr is returned.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Text2 holds the output folder and Text1 the thread count.
    static QLineEdit* folderBox(const SettingsDialog& d) { return part<QLineEdit>(d, "Text2"); }
    static QLineEdit* threadsBox(const SettingsDialog& d) { return part<QLineEdit>(d, "Text1"); }
    // Option1 is "Add New" and Option2 is "Overwrite".
    static QRadioButton* addNew(const SettingsDialog& d) {
        return part<QRadioButton>(d, "Option1");
    }
    static QRadioButton* overwrite(const SettingsDialog& d) {
        return part<QRadioButton>(d, "Option2");
    }
    static QComboBox* whenDone(const SettingsDialog& d) { return part<QComboBox>(d, "WhenDone"); }
    static QComboBox* jobsAtOnce(const SettingsDialog& d) {
        return part<QComboBox>(d, "JobsAtOnce");
    }
    static void click(const SettingsDialog& d, const char* button) {
        part<QPushButton>(d, button)->click();
    }

    QTemporaryDir m_program;
    test::PersonFolders m_person;
    // Collects each message the dialog shows, for example "error: Thread error!".
    test::MessageRecorder m_messages;
    std::optional<test::ProgramFolder> m_programFolder;
};

} // namespace

TEST_F(SettingsDialogTest, ShowsItsControlsWithTheirTexts) {
    SettingsDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Frmset"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Video Options"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(part<QPushButton>(dialog, "Command4")->text(), QStringLiteral("Browse..."));
    EXPECT_EQ(part<QPushButton>(dialog, "Command1")->text(), QStringLiteral("OK"));
    EXPECT_EQ(part<QPushButton>(dialog, "Command2")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(addNew(dialog)->text(), QStringLiteral("Add \"New\" after filename"));
    EXPECT_EQ(overwrite(dialog)->text(), QStringLiteral("Overwrite the existed file"));
    QStringList afterRun;
    for (int at = 0; at < whenDone(dialog)->count(); ++at)
        afterRun << whenDone(dialog)->itemText(at);
    EXPECT_EQ(afterRun, (QStringList{"Do nothing", "Quit Vidora", "Suspend", "Power off"}));
    QStringList frames;
    // Frames come in child order. The third frame has an empty title.
    for (const QGroupBox* frame : dialog.findChildren<QGroupBox*>())
        frames << frame->title();
    EXPECT_EQ(frames,
              (QStringList{"Save Video Files to", "If same as an existed file", "", "Thread"}));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Output Folder", "When done", "Number of threads to use for",
                                   "(0-8), 0 - Disable multi-thread", "Jobs at once"}));
    // "Auto", then one count per core.
    const int cores = std::max(QThread::idealThreadCount(), 1);
    ASSERT_EQ(jobsAtOnce(dialog)->count(), 1 + cores);
    EXPECT_EQ(jobsAtOnce(dialog)->itemText(0), QStringLiteral("Auto"));
    EXPECT_EQ(jobsAtOnce(dialog)->itemText(cores), QString::number(cores));
    // Choosing one of the two options un-chooses the other.
    overwrite(dialog)->click();
    EXPECT_FALSE(addNew(dialog)->isChecked());
}

TEST_F(SettingsDialogTest, WithoutASettingsFileItShowsTheVideosFolderAndTheDefaults) {
    // Three cases with no usable [set] section: no file at all (the empty string writes nothing),
    // an empty section, and the keys under another section.
    for (const char* content : {"", "[set]\n", "[other]\nthread=4\n"}) {
        if (*content)
            writeFile(content);
        SettingsDialog dialog;
        EXPECT_EQ(folderBox(dialog)->text(), m_person.videos()) << content;
        // The videos folder is created when it is missing.
        EXPECT_TRUE(QFileInfo(m_person.videos()).isDir()) << "made when missing";
        EXPECT_TRUE(addNew(dialog)->isChecked()) << content;
        EXPECT_EQ(whenDone(dialog)->currentText(), QStringLiteral("Do nothing")) << content;
        EXPECT_EQ(threadsBox(dialog)->text(), QString()) << content;
        EXPECT_EQ(jobsAtOnce(dialog)->currentText(), QStringLiteral("Auto")) << content;
    }
}

TEST_F(SettingsDialogTest, AFullSettingsFileIsShownAsStored) {
    // The folder is shown trimmed. existedfile=2 checks Overwrite, even though OK writes 1 for it.
    // autoshut=1 is "Power off". thread is shown as text, unparsed. jobsatonce=37 is shown even
    // though it is above the combo's counts.
    writeFile("[set]\noutputfolder= /home/me/My Films é \nexistedfile=2\nautoshut=1\n"
              "thread=2.5abc\njobsatonce=37\n");
    SettingsDialog dialog;
    EXPECT_EQ(folderBox(dialog)->text(), QStringLiteral("/home/me/My Films é"));
    EXPECT_TRUE(overwrite(dialog)->isChecked());
    EXPECT_EQ(whenDone(dialog)->currentText(), QStringLiteral("Power off"));
    EXPECT_EQ(threadsBox(dialog)->text(), QStringLiteral("2.5abc")) << "exactly as stored";
    EXPECT_EQ(jobsAtOnce(dialog)->currentText(), QStringLiteral("37"))
        << "a count from a machine with more cores is kept";

    // Values that are not the numbers asked for read as their defaults.
    writeFile("[set]\nexistedfile=abc\nautoshut=yes\njobsatonce=1.5\n");
    SettingsDialog second;
    EXPECT_TRUE(addNew(second)->isChecked());
    EXPECT_EQ(whenDone(second)->currentText(), QStringLiteral("Do nothing"));
    EXPECT_EQ(jobsAtOnce(second)->currentText(), QStringLiteral("Auto"));
}

TEST_F(SettingsDialogTest, OkAtOnceWithoutAFileWritesTheFourKeysInOrder) {
    SettingsDialog dialog;
    dialog.show();
    click(dialog, "Command1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The keys are written in the order outputfolder, existedfile, autoshut, thread, jobsatonce.
    // The defaults are the videos folder and 0 for each of the others.
    EXPECT_EQ(fileBytes(), "[set]\noutputfolder=" + m_person.videos().toUtf8() +
                               "\nexistedfile=0\nautoshut=0\nthread=0\njobsatonce=0\n");
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(SettingsDialogTest, OkStoresWhatThePersonChanged) {
    SettingsDialog dialog;
    // Spaces around the folder are trimmed, but quotes and apostrophes inside it are stored as
    // typed.
    folderBox(dialog)->setText(QStringLiteral("  /srv/it's a \"film\" folder  "));
    overwrite(dialog)->click();
    whenDone(dialog)->setCurrentIndex(2);
    threadsBox(dialog)->setText(QStringLiteral("4"));
    jobsAtOnce(dialog)->setCurrentIndex(1);
    click(dialog, "Command1");
    EXPECT_EQ(fileBytes(), "[set]\noutputfolder=/srv/it's a \"film\" folder\nexistedfile=1\n"
                           "autoshut=2\nthread=4\njobsatonce=1\n");
    // The next opening shows what was stored.
    SettingsDialog again;
    EXPECT_EQ(folderBox(again)->text(), QStringLiteral("/srv/it's a \"film\" folder"));
    EXPECT_TRUE(overwrite(again)->isChecked());
    EXPECT_EQ(whenDone(again)->currentText(), QStringLiteral("Suspend"));
    whenDone(again)->setCurrentIndex(1);
    click(again, "Command1");
    EXPECT_TRUE(fileBytes().contains("\nautoshut=3\n")) << "Quit Vidora";
    EXPECT_EQ(threadsBox(again)->text(), QStringLiteral("4"));
    EXPECT_EQ(jobsAtOnce(again)->currentText(), QStringLiteral("1"));
}

TEST_F(SettingsDialogTest, OnlyTheUpperThreadLimitIsChecked) {
    // Only the leading number counts: "abc" and "" store 0, " 3 threads" stores 3, and "-1" is
    // accepted as it is, because only the upper limit is checked.
    const std::pair<const char*, const char*> accepted[] = {
        {"8", "8"}, {"abc", "0"}, {"-1", "-1"}, {" 3 threads", "3"}, {"", "0"}};
    for (const auto& [typed, stored] : accepted) {
        SettingsDialog dialog;
        threadsBox(dialog)->setText(QString::fromUtf8(typed));
        click(dialog, "Command1");
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << typed;
        EXPECT_EQ(ReadSetting(file(), QStringLiteral("set"), QStringLiteral("thread")),
                  QString::fromLatin1(stored))
            << typed;
    }
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(SettingsDialogTest, MoreThanEightThreadsIsRefusedAndWritesNothing) {
    // Anything above 8 is refused, including fractions such as "8.5" and text with a leading
    // number such as "12abc".
    for (const char* typed : {"8.5", "9", "12abc"}) {
        SettingsDialog dialog;
        dialog.show();
        folderBox(dialog)->setText(QStringLiteral("/somewhere"));
        threadsBox(dialog)->setText(QString::fromLatin1(typed));
        click(dialog, "Command1");
        EXPECT_EQ(m_messages.shown, QStringList{"error: Thread error!"}) << typed;
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(threadsBox(dialog)->text(), QString::fromLatin1(typed)) << "input unchanged";
        EXPECT_FALSE(QFile::exists(file())) << typed;
        m_messages.shown.clear();
    }
}

TEST_F(SettingsDialogTest, ATypedFolderIsStoredWithItsFullPath) {
    // With home set to /home/someone, the relative " films/new " is trimmed and resolved against
    // home, giving "/home/someone/films/new".
    const test::HomeGuard home(QByteArray("/home/someone"), QString());
    SettingsDialog dialog;
    folderBox(dialog)->setText(QStringLiteral(" films/new "));
    click(dialog, "Command1");
    EXPECT_EQ(ReadSetting(file(), QStringLiteral("set"), QStringLiteral("outputfolder")),
              QStringLiteral("/home/someone/films/new"));
    SettingsDialog again;
    EXPECT_EQ(folderBox(again)->text(), QStringLiteral("/home/someone/films/new"));
}

TEST_F(SettingsDialogTest, ABlanksOnlyFolderIsStoredEmpty) {
    SettingsDialog dialog;
    folderBox(dialog)->setText(QStringLiteral("    "));
    click(dialog, "Command1");
    // A folder of only spaces is stored as an empty value, and the next opening shows the videos
    // folder for it.
    EXPECT_TRUE(fileBytes().startsWith("[set]\noutputfolder=\nexistedfile=0\n"));
    // Empty means the videos folder, which the next opening shows.
    SettingsDialog again;
    EXPECT_EQ(folderBox(again)->text(), m_person.videos());
}

TEST_F(SettingsDialogTest, CancelAndTheCloseBoxWriteNothing) {
    const QByteArray stored = "[set]\noutputfolder=/kept\nthread=2\n";
    writeFile(stored);
    // The same edits, thrown away once through Cancel and once through the close box.
    for (bool closeBox : {false, true}) {
        SettingsDialog dialog;
        dialog.show();
        folderBox(dialog)->setText(QStringLiteral("/changed"));
        // "20" would be refused on OK, but neither way of closing checks the thread count, so no
        // message is expected.
        threadsBox(dialog)->setText(QStringLiteral("20"));
        overwrite(dialog)->click();
        if (closeBox)
            dialog.close();
        else
            click(dialog, "Command2");
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << closeBox;
        EXPECT_FALSE(dialog.isVisible()) << closeBox;
        EXPECT_EQ(fileBytes(), stored) << closeBox;
    }
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(SettingsDialogTest, BrowseTakesThePickedFolderAndACancelKeepsATypedOne) {
    PickerRecorder picker;
    SettingsDialog dialog;
    folderBox(dialog)->setText(QStringLiteral(" /typed by hand "));
    click(dialog, "Command4");
    // With the recorder's empty answer the box keeps its text, spaces included, while the picker
    // was given the trimmed "/typed by hand" as its start folder.
    EXPECT_EQ(folderBox(dialog)->text(), QStringLiteral(" /typed by hand "));
    ASSERT_EQ(picker.owners.size(), 1);
    EXPECT_EQ(picker.owners[0], &dialog);
    EXPECT_EQ(picker.starts[0], QStringLiteral("/typed by hand"));

    picker.answer = QStringLiteral("/media/disk/-new folder ü");
    click(dialog, "Command4");
    // A picked folder replaces the box's text exactly, and OK then stores it as it is.
    EXPECT_EQ(folderBox(dialog)->text(), QStringLiteral("/media/disk/-new folder ü"));
    click(dialog, "Command1");
    EXPECT_EQ(ReadSetting(file(), QStringLiteral("set"), QStringLiteral("outputfolder")),
              QStringLiteral("/media/disk/-new folder ü"));
}

// No PickerRecorder here, so the dialog opens its own folder dialog.
TEST_F(SettingsDialogTest, TheRealPickerIsAFoldersOnlyDialogTitledVidora) {
    SettingsDialog dialog;
    dialog.show();
    folderBox(dialog)->setText(m_program.path());
    QString title;
    bool foldersOnly = false;
    QWidget* parent = nullptr;
    // Closes whatever modal window opens over the dialog, so nothing waits on it.
    QTimer closer;
    // Every 20 ms, checks for an active modal QFileDialog, records its title, mode and parent, and
    // rejects it so that click() returns.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!picker)
            return;
        title = picker->windowTitle();
        foldersOnly = picker->fileMode() == QFileDialog::Directory &&
                      picker->testOption(QFileDialog::ShowDirsOnly);
        parent = picker->parentWidget();
        picker->reject();
    });
    closer.start(20);
    click(dialog, "Command4");
    // The timer is stopped once click() returns, so it cannot act on a later modal window.
    closer.stop();
    EXPECT_EQ(title, QStringLiteral("Vidora"));
    EXPECT_TRUE(foldersOnly);
    EXPECT_EQ(parent, &dialog);
    EXPECT_EQ(folderBox(dialog)->text(), m_program.path()) << "cancelled: kept";
}

TEST_F(SettingsDialogTest, OpensWithTheSharedSkin) {
    // The dialog takes skins/frmmain.skn from the program folder as its style sheet, word for
    // word.
    QDir(m_program.path()).mkdir(QStringLiteral("skins"));
    QFile skin(m_program.filePath(QStringLiteral("skins/frmmain.skn")));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("QDialog { background-color: #123456; }\n");
    skin.close();
    SettingsDialog dialog;
    EXPECT_EQ(dialog.styleSheet(), QStringLiteral("QDialog { background-color: #123456; }\n"));
}

TEST_F(SettingsDialogTest, TheMenuEntryAndTheSettingsButtonOpenItModally) {
    MainWindow window;
    QAction* entry = window.action(QStringLiteral("options"));
    EXPECT_EQ(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    // Both ways of opening the dialog are run: the "options" action and the Image10 button in the
    // button bar.
    const std::function<void()> opens[] = {
        [entry] { entry->trigger(); },
        [&window] { window.buttonBar()->button(QStringLiteral("Image10"))->click(); }};
    for (const auto& open : opens) {
        const test::OpenedModal opened = test::openModal(open);
        EXPECT_EQ(opened.name, QStringLiteral("Frmset"));
        EXPECT_TRUE(opened.modal);
    }
    // By the check below, each opened dialog was left through its close box, so no settings file
    // was written.
    EXPECT_FALSE(QFile::exists(file())) << "closed with its close box: nothing written";
}
