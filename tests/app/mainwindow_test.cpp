/*
 * Checks the main window's menus, buttons, option sheet and progress panel, plus two widgets on
 * their own. For each MainWindowTest, a fresh temporary folder is set as the program folder before
 * the window is made and stays set for the whole test. captions and shownCaptions turn a menu into
 * its entries, with "-" for a separator, and hover delivers a mouse move with no button straight
 * to a widget. The PercentBar and ButtonBar tests need no window; the ButtonBar test sets the
 * build's program folder only while the pictures load.
 */
#include "app/ButtonBar.h"
#include "app/MainWindow.h"
#include "app/ProfileChooser.h"
#include "app/ProgressPanel.h"
#include "jobs/JobList.h"
#include "platform/Inifun.h"
#include "platform/Paths.h"
#include "profiles/OptionItems.h"
#include "profiles/OptionSheet.h"
#include "support/ProgramFolder.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <optional>

using namespace vidora;

namespace {

// The ProgramFolder is held in an optional so it is set only after the temporary folder is known
// to exist; members are destroyed in reverse order, so it ends before the folder is removed.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_programFolder.emplace(m_folder.path());
    }
    QTemporaryDir m_folder;
    std::optional<test::ProgramFolder> m_programFolder;
};

// captions reads each action's own text.
QStringList captions(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// What the job list's menu shows, as it draws its entries.
QStringList shownCaptions(const CommandMenu* menu) {
    // The CommandMenu may draw a caption other than the action's text, because one action is
    // shared between menus: RemoveSelectedFile, for example, shows here as "Remove Selected Item".
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : menu->shownText(action));
    return texts;
}

// A mouse move without a button, as the window system delivers it to the widget under the mouse.
void hover(QWidget* widget, QPoint position) {
    // The event carries no button, neither pressed nor held, along with its local and global
    // positions; sent straight to the widget, it skips hit testing, so the caller chooses the
    // widget.
    QMouseEvent move(QEvent::MouseMove, QPointF(position), widget->mapToGlobal(QPointF(position)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

TEST_F(MainWindowTest, MenusHoldTheirItemsShortcutsAndSeparators) {
    MainWindow window;
    const QList<QAction*> menus = window.menuBar()->actions();
    // The third menu is counted but its entries are not checked.
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("File(&F)"));
    EXPECT_EQ(
        captions(menus[0]->menu()),
        (QStringList{"Add Files", "Add Folder...", "Remove Selected File", "Clear All Files", "-",
                     "Capture Video From DV", "-", "Import Video From Youtube", "-", "Exit"}));
    EXPECT_EQ(captions(menus[1]->menu()),
              (QStringList{"Undo", "-", "Video Settings", "-", "Check for Updates"}));
    EXPECT_EQ(captions(menus[3]->menu()),
              (QStringList{"Help", "-", "Vidora Home Page", "Support Online", "-", "About"}));
    EXPECT_EQ(window.action(QStringLiteral("AddFiles"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+A")));
    EXPECT_EQ(window.action(QStringLiteral("BurnNow"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(window.action(QStringLiteral("helphelp"))->shortcut(),
              QKeySequence(QStringLiteral("F1")));
    EXPECT_EQ(shownCaptions(window.jobListMenu()),
              (QStringList{"Convert Now!", "-", "Stop This Job", "Skip", "Convert Again", "-",
                           "Play Selected File", "-", "Video Clip", "-", "Add Files",
                           "Add Folder...", "Remove Selected Item", "Clear All Items", "-",
                           "Capture Video From DV", "-", "Import Video From Youtube"}));
    // Both menus and the button hold one action per command; the context menu shows its own
    // caption and no key.
    EXPECT_EQ(window.action(QStringLiteral("RemoveSelectedItem")),
              window.action(QStringLiteral("RemoveSelectedFile")));
    EXPECT_EQ(window.action(QStringLiteral("convertnow1")), window.action(Command::ConvertNow));
    EXPECT_TRUE(window.jobListMenu()->actions().contains(window.action(Command::AddFiles)));
    EXPECT_TRUE(menus[0]->menu()->actions().contains(window.action(Command::AddFiles)));
    // An unknown name gives a null pointer, not an action.
    EXPECT_EQ(window.action(QStringLiteral("nosuchitem")), nullptr);
    // A job is stopped or skipped only during a run: outside one the entries are not shown.
    for (const char* name : {"StopThisJob1", "SkipJob1"}) {
        EXPECT_FALSE(window.action(QString::fromLatin1(name))->isVisible()) << name;
        EXPECT_FALSE(window.action(QString::fromLatin1(name))->isEnabled()) << name;
    }
}

TEST_F(MainWindowTest, OnlyCheckForUpdatesIsDisabledAndButtonsFollowTheirEntries) {
    MainWindow window;
    // At start every entry of the Help and File menus and the Settings entry is enabled.
    for (const char* name : {"options", "helphelp", "HomePage", "SupportOnline", "About", "exit"})
        EXPECT_TRUE(window.action(QString::fromLatin1(name))->isEnabled()) << name;
    // It has nothing behind it.
    EXPECT_FALSE(window.action(QStringLiteral("checkupdate"))->isEnabled());
    // Settings, Help and EXIT start enabled along with their entries.
    for (const char* name : {"Image10", "Image8", "Image7"})
        EXPECT_TRUE(window.buttonBar()->button(QString::fromLatin1(name))->isEnabled()) << name;
    // A button follows its action when the action changes later.
    window.action(QStringLiteral("options"))->setEnabled(false);
    EXPECT_FALSE(window.buttonBar()->button(QStringLiteral("Image10"))->isEnabled());
}

TEST_F(MainWindowTest, ButtonBarShowsCaptionsAndHoverBorders) {
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ButtonBar* bar = window.buttonBar();
    QStringList texts;
    for (const PictureButton* button : bar->buttons())
        texts << button->text();
    EXPECT_EQ(texts, (QStringList{"Add Files", "Remove File", "Clear All", "Settings", "Help",
                                  "EXIT", "CONVERT NOW"}));
    // Hovering a button sets its "bordered" property, which the test reads in place of looking at
    // the drawing.
    PictureButton* add = bar->button(QStringLiteral("Image1"));
    hover(add, add->rect().center());
    EXPECT_TRUE(add->property("bordered").toBool());
    PictureButton* exitButton = bar->button(QStringLiteral("Image7"));
    hover(exitButton, exitButton->rect().center());
    EXPECT_TRUE(exitButton->property("bordered").toBool());
    // Moving over the bare bar takes every border away.
    hover(bar, QPoint(bar->width() / 2 + 40, 2));
    for (const PictureButton* button : bar->buttons())
        EXPECT_FALSE(button->property("bordered").toBool()) << button->objectName().toStdString();
}

TEST_F(MainWindowTest, ExitButtonClosesTheWindowAndRemembersTheProfile) {
    MainWindow window;
    window.show();
    // The chooser's index 12 is saved as "13" under [set] profile: the stored number is one more
    // than the index.
    window.profileChooser()->setCurrentIndex(12);
    window.buttonBar()->button(QStringLiteral("Image7"))->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ReadSetting(settingsFilePath(), QStringLiteral("set"), QStringLiteral("profile")),
              QStringLiteral("13"));
}

TEST_F(MainWindowTest, TheSheetFollowsItsValuesTheSizeToExpectAndWhetherTheAspectIsUsed) {
    MainWindow window;
    // choose selects by item number and then calls onProfileChosen, as a choice by the person
    // would.
    const auto choose = [&](int itemNumber) {
        window.profileChooser()->selectItemNumber(itemNumber);
        window.onProfileChosen();
    };
    OptionSheet& sheet = window.optionSheet();
    OptionItem* aspect = sheet.itemAt(kAspectRatio);
    const auto expected = [&] { return sheet.itemAt(kExpectedSize)->value(); };
    // A minute's job, shown in the sheet.
    const int row = window.jobs().append(QStringLiteral("/nowhere/a.avi"));
    window.jobs().setField(row, JobField::Start, QStringLiteral("0:00:00"));
    window.jobs().setField(row, JobField::End, QStringLiteral("0:01:00"));
    window.jobs().setField(row, JobField::VideoTime, QStringLiteral("0:01:00"));
    window.jobListView()->setCurrentIndex(window.jobListView()->model()->index(row, 0));
    window.showJobInSheet();

    choose(96); // "MP3 Audio": 128 kbit/s by default
    EXPECT_TRUE(aspect->isDisplayOnly()) << "sound has no shape";
    const QString before = expected();
    sheet.SetValue(sheet.itemAt(kAudioBitrate), QStringLiteral("256"));
    // At 256 kbit/s over 60 seconds, 256000 × 60 / 8 = 1,920,000 bytes, shown as about 1.9 MB.
    EXPECT_EQ(expected(), QStringLiteral("about 1.9 MB")) << "was " << before.toStdString();

    choose(2); // an iPad row, whose line asks for the aspect
    EXPECT_FALSE(aspect->isDisplayOnly());
    sheet.SetValue(sheet.itemAt(kVideoSize), QStringLiteral("Original"));
    EXPECT_TRUE(aspect->isDisplayOnly()) << "the source's size keeps the source's shape";
    EXPECT_EQ(aspect->value(), QStringLiteral("4:3")) << "the value stays for the rows using it";

    choose(103); // today's H.264 row: the picture's own shape
    EXPECT_TRUE(aspect->isDisplayOnly());
}

TEST_F(MainWindowTest, ProgressPanelIsHiddenAtStartAndDragsWithTheLeftButtonOnly) {
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ProgressPanel* panel = window.progressPanel();
    EXPECT_FALSE(panel->isVisible());
    panel->show();
    const QPoint start = panel->pos();

    // A right-button drag leaves the panel where it was.
    QTest::mousePress(panel, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseMove(panel, QPoint(60, 40));
    QTest::mouseRelease(panel, Qt::RightButton, {}, QPoint(60, 40));
    EXPECT_EQ(panel->pos(), start);

    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(panel->isDragging());
    // Moving by (50, 30) inside the panel moves the panel by the same amount.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 40), panel->mapToGlobal(QPointF(60, 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    EXPECT_EQ(panel->pos(), start + QPoint(50, 30));
    // The release point is given relative to the panel after it has moved, and it ends the drag.
    QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->rect().topLeft() + QPoint(10, 10));
    EXPECT_FALSE(panel->isDragging());
}

// The preview's picture is a window of its own (the player draws into it); on X11 a click goes
// to the topmost window under the mouse, so the panel must be a window of its own, raised over
// the picture when it shows, or Cancel would not answer where the panel covers the preview.
TEST_F(MainWindowTest, TheProgressPanelIsAWindowAboveThePreviewsPicture) {
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ProgressPanel* panel = window.progressPanel();
    // Without a native window of its own, the panel could not be stacked over the preview's
    // picture.
    EXPECT_TRUE(panel->testAttribute(Qt::WA_NativeWindow));
    window.showProgressPanel(true);
    EXPECT_TRUE(panel->isVisible());
    const QObjectList siblings = panel->parentWidget()->children();
    QWidget* preview = window.findChild<QWidget*>(QStringLiteral("Text2"));
    ASSERT_TRUE(preview);
    QWidget* previewBranch = preview;
    // The loop climbs from the preview to its ancestor that shares a parent with the panel; the
    // preview is expected to lie below that parent.
    while (previewBranch->parentWidget() != panel->parentWidget())
        previewBranch = previewBranch->parentWidget();
    // Qt keeps siblings in stacking order, so a higher index means the panel is drawn, and
    // receives clicks, above the preview's branch.
    EXPECT_GT(siblings.indexOf(panel), siblings.indexOf(previewBranch)) << "drawn and hit above";
    window.showProgressPanel(false);
    EXPECT_FALSE(panel->isVisible());
}

// A value of 102 is kept and shown rather than cut to 100: the maximum grows to hold it, and
// setting 0 brings the maximum back to 100.
TEST(PercentBar, ShowsValuesAboveAHundredWithoutBreaking) {
    PercentBar bar;
    bar.setPercent(33);
    EXPECT_EQ(bar.value(), 33);
    EXPECT_EQ(bar.text(), QStringLiteral("33%"));
    bar.setPercent(102);
    EXPECT_EQ(bar.text(), QStringLiteral("102%"));
    EXPECT_EQ(bar.value(), 102);
    EXPECT_GE(bar.maximum(), 102);
    bar.setPercent(0);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.maximum(), 100);
}

TEST(ButtonBar, DisabledButtonsShowAFadedPicture) {
    ButtonBar bar;
    {
        // The folder is set only within this block: long enough for loadPictures to read the
        // pictures, and ended before the icon is inspected.
        const test::ProgramFolder folder(QStringLiteral(VIDORA_PROGRAM_DIR));
        bar.loadPictures(AppFolder());
    }
    const QIcon icon = bar.button(QStringLiteral("Image10"))->icon();
    ASSERT_FALSE(icon.isNull());
    const QImage normal = icon.pixmap(QSize(48, 48), QIcon::Normal).toImage();
    const QImage faded = icon.pixmap(QSize(48, 48), QIcon::Disabled).toImage();
    // The alpha of every pixel of a 48x48 image is summed, at most 48 × 48 × 255 = 587,520.
    const auto opacity = [](const QImage& image) {
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    ASSERT_GT(opacity(normal), 0);
    // The faded picture must have less than half the normal one's opacity: for a normal total of
    // 400,000, the faded one must stay below 200,000.
    EXPECT_LT(opacity(faded), opacity(normal) / 2);
}
