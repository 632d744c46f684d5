// Every window of the program on the screen this run was given (see CMakeLists.txt): where the
// windows open, how small the main window gets, the keyboard's way through each window and
// the names screen readers read out.

#include "FakeCaptureDevice.h"
#include "app/AboutWindow.h"
#include "app/ButtonBar.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/ProfileChooser.h"
#include "app/ProgressPanel.h"
#include "app/PropertySheet.h"
#include "app/SettingsDialog.h"
#include "app/Skin.h"
#include "app/WindowPlacement.h"
#include "capture/CaptureWindow.h"
#include "download/DownloadWindow.h"
#include "preview/PreviewArea.h"
#include "preview/PreviewState.h"
#include "preview/TrimmingWindow.h"
#include "support/EventLoop.h"
#include "support/ProgramFolder.h"
#include "support/Recorders.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace vidora;

namespace {

// A program folder with the built skin and pictures, and nothing else: no tool runs.
class Screens : public ::testing::Test {
protected:
    // Links the four built parts of the program folder into a fresh temporary folder, so the
    // windows find the skin and pictures and nothing else; an ASSERT failing here ends SetUp at
    // once and gtest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        for (const char* part : {"skins", "pictures", "buttons", "loading.jpg"})
            ASSERT_TRUE(
                QFile::link(QStringLiteral(VIDORA_PROGRAM_DIR "/") + QLatin1StringView(part),
                            m_folder.filePath(QLatin1StringView(part))));
        // Made only now, after every link exists, and kept in std::optional because it needs the
        // temporary path.
        m_programFolder.emplace(m_folder.path());
        WindowPlacement::install();
    }

    // Members are destroyed in reverse order: the message recorder first, then the program folder
    // setting, and the temporary folder with its links last.
    QTemporaryDir m_folder;
    std::optional<test::ProgramFolder> m_programFolder;
    // Records message boxes for the whole test, so none of them opens a window.
    test::MessageRecorder m_messages;
};

// The checks of this file compare the windows with this screen's geometry and pixel ratio.
QScreen* screen() {
    return QGuiApplication::primaryScreen();
}

// The windows of the program, each made as the program makes it, with a name for messages.
struct NamedWindow {
    const char* name;
    // Takes the main window as parent and returns the window not yet shown; the caller owns it and
    // shows it.
    std::function<std::unique_ptr<QWidget>(QWidget* mainWindow)> make;
};

// The list is built anew on each call, but the preview state and fake device are function statics,
// so windows from every call share the same two objects and those objects live until the program
// ends. Windows made with new go through skinned, which applies the skin before wrapping them; the
// windows made with make_unique get no applySkin call here.
std::vector<NamedWindow> otherWindows() {
    static PreviewState preview;
    static test::FakeCaptureDevice device;
    const auto skinned = [](QWidget* window) {
        applySkin(window);
        return std::unique_ptr<QWidget>(window);
    };
    return {
        {"help", [](QWidget* main) { return std::make_unique<HelpWindow>(main); }},
        {"about", [](QWidget* main) { return std::make_unique<AboutWindow>(main); }},
        {"settings", [](QWidget* main) { return std::make_unique<SettingsDialog>(main); }},
        {"download", [](QWidget* main) { return std::make_unique<DownloadWindow>(main); }},
        {"capture",
         [skinned](QWidget* main) {
             // Set again before each capture window is made, so every one starts from the same
             // single device name.
             device.names = {QStringLiteral("Camera")};
             return skinned(new CaptureWindow(device, main));
         }},
        {"trimming",
         [skinned](QWidget* main) {
             // The job names a file that does not exist and gives the other three fields as text.
             const TrimHandOver job{QStringLiteral("/nowhere/clip.avi"), QStringLiteral("0:00:00"),
                                    QStringLiteral("0:00:10"), QStringLiteral("0:00:10")};
             return skinned(new TrimmingWindow(preview, job, main));
         }},
    };
}

// Qt::StrongFocus and Qt::TabFocus both carry the TabFocus bit, and Qt::ClickFocus alone does not;
// hidden or disabled widgets never count.
bool tabStop(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

// What a screen reader reads out as the widget's name.
QString spokenName(QWidget* widget) {
    // With no accessible interface the name is empty, which expectSpokenNames then reports.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The widgets Tab reaches from `start`, in order, once round (or after `limit` presses).
QList<QWidget*> tabRound(QWidget* window, QWidget* start, int limit, Qt::Key key = Qt::Key_Tab) {
    // The first entry is whatever holds focus after setFocus. It is start itself only when start
    // can take focus in an active window.
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached{QApplication::focusWidget()};
    // The round ends when no widget has focus or focus is back on the first entry; limit stops a
    // cycle that never returns there. With stops A, B and C the round is A, B, C, and the fourth
    // press lands on A and ends it.
    for (int press = 0; press < limit; ++press) {
        QWidget* before = QApplication::focusWidget();
        // Sends the key to the focused widget, or to the window when nothing has focus, so every
        // press has a receiver.
        QTest::keyClick(before ? before : window, key);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == reached.first())
            break;
        reached << now;
    }
    return reached;
}

// Each widget becomes objectName/ClassName and a null one becomes (none), so rounds compare and
// print as text.
QStringList names(const QList<QWidget*>& widgets) {
    QStringList texts;
    for (const QWidget* widget : widgets)
        texts << (widget ? widget->objectName() + u'/' + widget->metaObject()->className()
                         : QStringLiteral("(none)"));
    return texts;
}

// Every Tab stop of the window is reached by Tab, and Shift+Tab goes the same way back.
void expectTabReachesEveryControl(QWidget* window, const char* name) {
    // Keeps only visible, enabled Tab stops whose top-level window is this one, so widgets of
    // other windows with this parent are left out.
    QList<QWidget*> stops;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (tabStop(widget) && widget->window() == window)
            stops << widget;
    // A window without controls (the about box) closes with Escape.
    if (stops.isEmpty())
        return;
    // The round may run to three presses per stop: 12 presses for 4 stops.
    const QList<QWidget*> forward = tabRound(window, stops.first(), int(stops.size()) * 3);
    // A stop counts as reached when it is in the forward round. An auto-exclusive radio button
    // also counts when another radio button with the same parent is in it.
    const auto reached = [&forward](QWidget* stop) {
        if (forward.contains(stop))
            return true;
        // Tab reaches one button of a group of radio buttons, the arrow keys the others.
        auto* radio = qobject_cast<QRadioButton*>(stop);
        if (!radio || !radio->autoExclusive())
            return false;
        return std::any_of(forward.begin(), forward.end(), [radio](QWidget* other) {
            return qobject_cast<QRadioButton*>(other) &&
                   other->parentWidget() == radio->parentWidget();
        });
    };
    for (QWidget* stop : stops)
        EXPECT_TRUE(reached(stop))
            << name << ": Tab never reaches " << stop->objectName().toStdString() << " ("
            << stop->metaObject()->className()
            << "); reached: " << names(forward).join(u", ").toStdString();
    // Starts from the same first stop. With forward A, B, C the correct backward round is A, C, B.
    QList<QWidget*> backward =
        tabRound(window, stops.first(), int(stops.size()) * 3, Qt::Key_Backtab);
    // Shift+Tab from the first stop goes round the other way: the same stops, reversed.
    std::reverse(backward.begin() + 1, backward.end());
    // Compared as text, so a failure prints both orders.
    EXPECT_EQ(names(backward), names(forward)) << name;
}

// Unlike the Tab check, this looks at every widget of the window that takes Tab focus, whether
// shown or hidden, enabled or disabled. A name of blanks only fails, and so does a name that
// repeats the object name.
void expectSpokenNames(QWidget* window, const char* name) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->window() != window)
            continue;
        const QString spoken = spokenName(widget);
        EXPECT_FALSE(spoken.trimmed().isEmpty())
            << name << ": " << widget->objectName().toStdString() << " ("
            << widget->metaObject()->className() << ") has no name";
        EXPECT_NE(spoken, widget->objectName())
            << name << ": " << widget->objectName().toStdString() << " is named by its object name";
    }
}

void expectInsideTheScreen(const QWidget* window, const char* name) {
    // availableGeometry leaves out the screen space the desktop reserves. frameGeometry includes
    // the window frame, so the whole framed window must fit.
    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << name << ": " << window->frameGeometry().x() << ',' << window->frameGeometry().y() << ' '
        << window->frameGeometry().width() << 'x' << window->frameGeometry().height()
        << " is not inside " << available.width() << 'x' << available.height();
}

// A rectangle of a widget in its window's coordinates.
QRect inWindow(const QWidget* widget) {
    // Maps the top-left corner to window coordinates and keeps the widget's own size, so
    // rectangles of widgets in different parents compare directly.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

TEST_F(Screens, TheTestRunsOnTheScreenItWasGiven) {
    // The screen the run should have is given as WxH in device pixels; a run started without the
    // variable fails here.
    const QByteArray wanted = qgetenv("VIDORA_TEST_SCREEN");
    ASSERT_FALSE(wanted.isEmpty()) << "run through ctest, which names the screen";
    // Logical size times pixel ratio: 1280x800 at ratio 1.5 gives 1920x1200, which must equal the
    // variable's text.
    const QSize devicePixels = screen()->geometry().size() * screen()->devicePixelRatio();
    EXPECT_EQ(QStringLiteral("%1x%2").arg(devicePixels.width()).arg(devicePixels.height()),
              QString::fromLatin1(wanted));
}

TEST_F(Screens, EveryWindowOpensInsideTheAvailableArea) {
    MainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    expectInsideTheScreen(&main, "main");
    // A default size that does not fit becomes 90 % of the area.
    const QRect available = screen()->availableGeometry();
    // A 90 % side is required only when the area is narrower than 1100 or lower than 720, and one
    // matching side is enough. The sizes use integer division: an area of 1024x600 gives 921 or
    // 540.
    if (available.width() < 1100 || available.height() < 720) {
        EXPECT_TRUE(main.width() == available.width() * 9 / 10 ||
                    main.height() == available.height() * 9 / 10);
    }
    for (const NamedWindow& entry : otherWindows()) {
        // Each window has the main window as parent and is destroyed at the end of its iteration,
        // before the next one opens.
        std::unique_ptr<QWidget> window = entry.make(&main);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << entry.name;
        expectInsideTheScreen(window.get(), entry.name);
    }
}

// The area runs from y 30 to 720. A window from y 500 to 1000 moves to y 30 + (690 - 500) / 2 =
// 125. A window of 1600x1000 becomes 1152x621, with x (1280 - 1152) / 2 = 64 and y 30 + 34 = 64.
TEST(WindowPlacement, ClampsAndShrinksWindowsIntoTheArea) {
    const QRect area(0, 30, 1280, 690);
    // A window that fits and lies inside stays as it is.
    EXPECT_EQ(placedInside({100, 100, 800, 500}, area, {200, 100}), QRect(100, 100, 800, 500));
    // One hanging over the bottom edge is moved up, centred in that direction.
    EXPECT_EQ(placedInside({100, 500, 800, 500}, area, {200, 100}), QRect(100, 125, 800, 500));
    // One too large takes 90 %, centred.
    EXPECT_EQ(placedInside({0, 0, 1600, 1000}, area, {200, 100}), QRect(64, 64, 1152, 621));
    // Only the side that does not fit shrinks. Width 1100 fits in 1280 and keeps x 0, while height
    // 720 becomes 621 at y 64.
    EXPECT_EQ(placedInside({0, 0, 1100, 720}, area, {200, 100}), QRect(0, 64, 1100, 621));
    // Never below its minimum.
    EXPECT_EQ(placedInside({0, 0, 1600, 1000}, area, {1200, 100}).width(), 1200);
}

TEST_F(Screens, TheMainWindowShrinksTo1024x600WithEveryControlReachable) {
    MainWindow main;
    // Eight jobs give the list more rows than the five that must be in sight, so row index 4
    // exists to measure.
    for (int row = 0; row < 8; ++row)
        main.jobs().append(QStringLiteral("/videos/clip %1.avi").arg(row));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Qt will not resize a widget below its minimum, so a minimum above 1024x600 would stop the
    // resize below from reaching that size.
    EXPECT_LE(main.minimumSize().width(), 1024);
    EXPECT_LE(main.minimumSize().height(), 600);
    main.resize(1024, 600);
    // The resize queues layout requests. Sending them and processing events again lets the layouts
    // settle before any size is read.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    ASSERT_EQ(main.size(), QSize(1024, 600));

    // Five rows of the job list are in sight, here and at the window's very smallest.
    QTreeView* list = main.jobListView();
    const auto expectFiveRows = [list](const char* size) {
        // Index 4 is the fifth row. Its whole rectangle must lie inside the viewport, not just its
        // top.
        const QRect fifth = list->visualRect(list->model()->index(4, 0));
        EXPECT_TRUE(list->viewport()->rect().contains(fifth))
            << size << ": the fifth row lies at " << fifth.y() << '+' << fifth.height() << " of "
            << list->viewport()->height();
    };
    expectFiveRows("1024x600");
    main.resize(main.minimumSize());
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    expectFiveRows("smallest");
    // Back to 1024x600, so the overlap checks below run at that size and not at the minimum.
    main.resize(1024, 600);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();

    // Every control shown lies inside the window and over no other.
    QList<QWidget*> controls;
    for (PictureButton* button : main.buttonBar()->buttons())
        controls << button;
    controls << main.jobListView() << main.profileChooser() << main.propertySheet();
    // The preview area is checked only when it is shown at this size.
    if (main.previewArea()->isVisible())
        controls << main.previewArea();
    const QRect window = main.rect();
    // Each pair is compared once, because other starts after at. The height check stops a control
    // squeezed to nothing from passing as overlapping no other.
    for (qsizetype at = 0; at < controls.size(); ++at) {
        const QRect place = inWindow(controls[at]);
        EXPECT_TRUE(window.contains(place)) << controls[at]->objectName().toStdString();
        EXPECT_GT(controls[at]->height(), 0) << controls[at]->objectName().toStdString();
        for (qsizetype other = at + 1; other < controls.size(); ++other)
            EXPECT_FALSE(place.intersects(inWindow(controls[other])))
                << controls[at]->objectName().toStdString() << " and "
                << controls[other]->objectName().toStdString();
    }
}

TEST_F(Screens, PicturesAreDrawnForTheScreensPixels) {
    MainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The ratio of device pixels to logical pixels on this screen, for example 2 at double
    // density.
    const qreal ratio = main.devicePixelRatioF();
    // The widest size the icon offers; an icon with no sizes gives 0 and fails any check.
    const auto sharpest = [](const QIcon& icon) {
        int largest = 0;
        for (const QSize& size : icon.availableSizes())
            largest = std::max(largest, size.width());
        return largest;
    };
    // A button icon 32 logical pixels wide, at a ratio of 2, needs a picture at least 64 pixels
    // wide.
    for (PictureButton* button : main.buttonBar()->buttons())
        EXPECT_GE(sharpest(button->icon()), button->iconSize().width() * ratio)
            << button->objectName().toStdString();
    ProfileChooser* chooser = main.profileChooser();
    int headers = 0;
    // Rows without an icon are skipped. The count of rows with one must be positive, so the loop
    // cannot pass without checking anything.
    for (int row = 0; row < chooser->count(); ++row) {
        const QIcon icon = chooser->itemIcon(row);
        if (icon.isNull())
            continue;
        ++headers;
        EXPECT_GE(sharpest(icon), chooser->iconSize().width() * ratio) << row;
    }
    EXPECT_GT(headers, 0);
}

TEST_F(Screens, TabGoesFromTheChooserToTheButtonBarAndSpacePressesConvertNow) {
    MainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Activating the window lets setFocus in tabRound take effect; focus asked for in an inactive
    // window waits until that window becomes active.
    main.activateWindow();
    const QList<QWidget*> reached = tabRound(&main, main.profileChooser(), 40);
    QStringList order;
    for (const QWidget* widget : reached)
        order << widget->objectName();
    // The chooser, the option sheet, then the button bar from the left, as the window reads.
    const QStringList expected{QStringLiteral("ImageCombo1"), QStringLiteral("PS1"),
                               QStringLiteral("Image1"),      QStringLiteral("Image2"),
                               QStringLiteral("Image9"),      QStringLiteral("Image10"),
                               QStringLiteral("Image8"),      QStringLiteral("Image7"),
                               QStringLiteral("Image11"),     QStringLiteral("lvwAudioTracks")};
    // Only the first ten widgets reached are compared, and more may follow before the round
    // closes.
    ASSERT_GE(order.size(), expected.size()) << order.join(u", ").toStdString();
    EXPECT_EQ(order.mid(0, expected.size()), expected) << order.join(u", ").toStdString();

    PictureButton* convert = main.buttonBar()->button(QStringLiteral("Image11"));
    // Focus goes straight to the convert button, so the key checks do not depend on the Tab order
    // above.
    convert->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), convert);
    QSignalSpy pressed(main.action(Command::ConvertNow), &QAction::triggered);
    QTest::keyClick(convert, Qt::Key_Space);
    // Space has triggered the action by the time the key click returns.
    EXPECT_EQ(pressed.count(), 1);
    QTest::keyClick(convert, Qt::Key_Return);
    // The check for Return waits up to 2000 ms for the count to reach 2.
    ASSERT_TRUE(test::waitFor([&] { return pressed.count() == 2; }, 2000));
}

TEST_F(Screens, TabReachesEveryControlOfEveryWindow) {
    MainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    expectTabReachesEveryControl(&main, "main");
    for (const NamedWindow& entry : otherWindows()) {
        std::unique_ptr<QWidget> window = entry.make(&main);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << entry.name;
        // Both calls make the new window the active one, so the focus tabRound sets in it takes
        // effect.
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        expectTabReachesEveryControl(window.get(), entry.name);
    }
}

TEST_F(Screens, EveryControlHasANameForScreenReaders) {
    MainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    expectSpokenNames(&main, "main");
    // Besides a name, each picture button must have an accessible description.
    for (PictureButton* button : main.buttonBar()->buttons())
        EXPECT_FALSE(button->accessibleDescription().isEmpty())
            << button->objectName().toStdString();
    // One name is checked against known text, so a name taken from the wrong source fails.
    EXPECT_EQ(spokenName(main.buttonBar()->button(QStringLiteral("Image1"))),
              QStringLiteral("Add Files"));
    for (const NamedWindow& entry : otherWindows()) {
        std::unique_ptr<QWidget> window = entry.make(&main);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << entry.name;
        expectSpokenNames(window.get(), entry.name);
    }
}

TEST_F(Screens, TheProgressPanelCoversNeitherTheJobListNorConvertNow) {
    MainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ProgressPanel* panel = main.progressPanel();
    // Each check first runs the pending layouts. It then requires the panel to lie wholly inside
    // the window and clear of both the job list and the convert button.
    const auto check = [&](const char* size) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        const QRect place = inWindow(panel);
        EXPECT_TRUE(main.rect().contains(place)) << size;
        EXPECT_FALSE(place.intersects(inWindow(main.jobListView()))) << size;
        EXPECT_FALSE(
            place.intersects(inWindow(main.buttonBar()->button(QStringLiteral("Image11")))))
            << size;
    };
    main.showProgressPanel(true);
    ASSERT_TRUE(panel->isVisible());
    check("as opened");
    main.resize(1024, 600);
    check("smallest");
    // The minimum may be smaller than the 1024x600 just checked, so both sizes are tried.
    main.resize(main.minimumSize());
    check("minimum");

    // The 80-character folder makes the caption much wider than the frame; both paths end in
    // /clip.mp4.
    const QString caption =
        QStringLiteral("Progress....%1/clip.mp4 To %1/clip.mp4")
            .arg(QStringLiteral("/home/someone/Videos/holidays/") + QString(80, u'x'));
    panel->setJobCaption(caption);
    EXPECT_EQ(panel->jobCaption(), caption);
    // The shown text is shortened in the middle: it keeps the start and the end, is shorter than
    // the full text and fits the frame's width. The full caption stays in jobCaption and in the
    // frame's tooltip.
    const QString shown = panel->shownJobCaption();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Progress...."))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/clip.mp4"))) << shown.toStdString();
    EXPECT_LT(shown.size(), caption.size());
    auto* frame = panel->findChild<QGroupBox*>(QStringLiteral("Frame14"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->toolTip(), caption);
    EXPECT_LE(frame->fontMetrics().horizontalAdvance(shown), frame->width());
    main.showProgressPanel(false);
}
