/*
 * Builds and runs the main window: a button bar over a grid that holds the job list, the preview,
 * and the profile chooser with its option sheet, plus a progress panel floating over them. Each
 * Command has one QAction, and the main menu, the job list's context menu and the button bar all
 * share it. updateCommands recomputes which actions are enabled from the job list, the prober and
 * the run, and it runs after every signal that can change them. The conversion run reads the
 * window through RunContextOfWindow. The constructor's order matters: widgets exist before the
 * actions bind to them, and load comes last.
 */
#include "app/MainWindow.h"

#include "app/AboutWindow.h"
#include "app/ButtonBar.h"
#include "app/FolderPicker.h"
#include "app/Links.h"
#include "app/ProfileChooser.h"
#include "app/ProgressPanel.h"
#include "app/PropertySheet.h"
#include "app/SettingsDialog.h"
#include "app/Skin.h"
#include "base/TextValues.h"
#include "capture/CaptureWindow.h"
#include "capture/SystemCaptureDevice.h"
#include "download/DownloadWindow.h"
#include "engine/ExpectedSize.h"
#include "engine/Keyframes.h"
#include "jobs/InputFiles.h"
#include "jobs/JobTableModel.h"
#include "jobs/MediaProbe.h"
#include "platform/Desktop.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/ToolProcesses.h"
#include "preview/PreviewArea.h"
#include "preview/PreviewPlayer.h"
#include "preview/TrimmingWindow.h"
#include "profiles/Catalogue.h"
#include "profiles/OptionItems.h"
#include "profiles/OptionSets.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

namespace vidora {

namespace {
// The space around and between the window's areas.
constexpr int kBodyMargin = 10;
// The question before a close ends a run.
constexpr char16_t QuitDuringRunQuestion[] = u"A conversion is running. Stop it and quit?";
// The job list shows at least this many rows at the window's smallest.
constexpr int kLeastJobRows = 5;
} // namespace

// What the conversion run reads from this window: the job list, the chosen profile and the
// option sheet.
class MainWindow::RunContextOfWindow final : public RunContext {
public:
    // Holds only a reference to the window. The constructor's initializer builds m_run from
    // *m_runContext, so this object must exist before the run does.
    explicit RunContextOfWindow(MainWindow& window) : m_window(window) {}
    int jobCount() const override { return m_window.m_jobs.count(); }
    QString jobPath(int row) const override { return field(row, JobField::Path); }
    QString jobStart(int row) const override { return field(row, JobField::Start); }
    QString jobEnd(int row) const override { return field(row, JobField::End); }
    QString jobVideoTime(int row) const override { return field(row, JobField::VideoTime); }
    void setJobStatus(int row, JobStatus status, const QString& detail) override {
        m_window.m_jobs.setStatus(row, status, detail);
    }
    JobStatus jobStatus(int row) const override { return m_window.m_jobs.status(row); }
    // A row counts as ready once the prober no longer works on it, so the run can wait for rows
    // that were added while it goes on.
    bool isJobReady(int row) const override { return !m_window.m_prober.isProbing(row); }
    void setJobProgress(int row, int percent) override {
        m_window.m_jobs.setProgress(row, percent);
    }
    void setJobPrivateFolder(int row, const QString& folder) override {
        m_window.m_jobs.setField(row, JobField::PrivateFolder, folder);
    }
    int selectedItemNumber() const override {
        return m_window.m_profileChooser->selectedItemNumber();
    }
    QString selectedCaption() const override {
        return m_window.m_profileChooser->selectedCaption();
    }
    // This is empty when the sheet's values cannot be read, and the run then gets no option
    // values.
    std::optional<OptionValues> optionValues() const override {
        return readOptionValues(m_window.m_sheet);
    }

private:
    QString field(int row, JobField which) const { return m_window.m_jobs.field(row, which); }
    MainWindow& m_window;
};

// The order of the steps matters. buildLayout creates every widget that buildMenus, connectRun and
// wirePreview use. wirePreview creates the preview state that later commands stop. load comes
// last, once everything is wired.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_runContext(std::make_unique<RunContextOfWindow>(*this)),
      m_run(*m_runContext) {
    setObjectName(QStringLiteral("Form1"));
    // The reason a job failed is its status tooltip: it shows also while another window has
    // the focus, for example right after the end-of-run message closed.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowTitle(QStringLiteral("Vidora"));
    buildLayout();
    buildMenus();
    connectRun();
    wirePreview();
    updateCommands();
    load();
}

// This repeats the cleanup closeEvent already did. endPreview returns at once when there is no
// preview state.
MainWindow::~MainWindow() {
    endPreview();
}

QAction* MainWindow::action(const QString& name) const {
    return actionByItemName(m_actions, name);
}

// This indexes by the command's number with no range check, so it relies on m_actions holding one
// action per command in enumeration order.
QAction* MainWindow::action(Command command) const {
    return m_actions[static_cast<std::size_t>(command)];
}

void MainWindow::buildLayout() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_buttonBar = new ButtonBar(central);
    m_buttonBar->loadPictures(AppFolder());
    outer->addWidget(m_buttonBar);

    auto* body = new QGridLayout;
    m_body = body;
    body->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    body->setHorizontalSpacing(kBodyMargin);
    body->setVerticalSpacing(kBodyMargin);
    outer->addLayout(body, 1);

    m_videoList = new QGroupBox(QStringLiteral("Video List"), central);
    m_videoList->setObjectName(QStringLiteral("VideoListFrame"));
    m_jobListView = new QTreeView(m_videoList);
    // Presses, drags and drops on the list arrive through the viewport's event filter below, not
    // through the view's own handlers.
    m_jobListView->setObjectName(QStringLiteral("lvwAudioTracks"));
    m_jobListView->setRootIsDecorated(false);
    m_jobListView->setUniformRowHeights(true);
    m_jobListView->setAlternatingRowColors(true);
    m_jobListView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_jobListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The context menu is opened by eventFilter on a right-button press instead, so Qt's own
    // context-menu request stays off.
    m_jobListView->setContextMenuPolicy(Qt::NoContextMenu);
    m_jobListView->viewport()->installEventFilter(this);
    m_jobListView->viewport()->setAcceptDrops(true);
    m_jobModel = new JobTableModel(&m_jobs, this);
    m_jobListView->setModel(m_jobModel);
    // Long paths keep their end, the file's own name, in sight.
    m_jobListView->setTextElideMode(Qt::ElideLeft);
    m_jobListView->header()->setStretchLastSection(false);
    m_jobListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The path column takes all spare width. The other columns fit their contents and are never
    // narrower than 60 pixels.
    m_jobListView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_jobListView->header()->setMinimumSectionSize(60);
    connect(m_jobListView, &QTreeView::clicked, this, &MainWindow::onJobClicked);
    connect(m_jobListView, &QTreeView::doubleClicked, this, &MainWindow::openTrimmingWindow);
    auto* listLayout = new QVBoxLayout(m_videoList);
    listLayout->addWidget(m_jobListView);

    m_preview = new PreviewArea(central);
    m_preview->installEventFilter(this);

    auto* profileBox = new QWidget(central);
    auto* profileLayout = new QGridLayout(profileBox);
    profileLayout->setContentsMargins(0, 0, 0, 0);
    auto* profileLabel = new QLabel(QStringLiteral("Profile:"), profileBox);
    profileLabel->setObjectName(QStringLiteral("ProfileLabel"));
    m_profileChooser = new ProfileChooser(profileBox);
    profileLabel->setBuddy(m_profileChooser);
    m_propertySheet = new PropertySheet(m_sheet, profileBox);
    // What the sheet shows of the other values follows each value the person changes.
    connect(&m_sheet, &OptionSheet::valueChanged, this, [this](OptionItem* item) {
        // showJobInSheet and showExpectedSize write these two items themselves. Following them
        // would call showExpectedSize again and feed back into this handler.
        if (item != m_sheet.itemAt(kExpectedSize) && item != m_sheet.itemAt(kItemName))
            followSheet();
    });
    profileLayout->addWidget(profileLabel, 0, 0);
    profileLayout->addWidget(m_profileChooser, 0, 1);
    profileLayout->addWidget(m_propertySheet, 1, 0, 1, 2);
    profileLayout->setColumnStretch(1, 1);

    // The list sits at the top left and the preview below it, while the profile box spans both
    // rows on the right. Columns and rows both split their space 3:2.
    body->addWidget(m_videoList, 0, 0);
    body->addWidget(m_preview, 1, 0);
    body->addWidget(profileBox, 0, 1, 2, 1);
    body->setColumnStretch(0, 3);
    body->setColumnStretch(1, 2);
    body->setRowStretch(0, 3);
    body->setRowStretch(1, 2);

    // The progress panel floats above the window's areas while a conversion runs.
    m_progressPanel = new ProgressPanel(central);

    connect(m_profileChooser, &ProfileChooser::rowChosen, this, &MainWindow::onProfileChosen);

    setCentralWidget(central);
    nameControls();
    resize(1100, 720);
}

void MainWindow::nameControls() {
    const auto name = [](QWidget* widget, const QString& name, const QString& description) {
        widget->setAccessibleName(name);
        widget->setAccessibleDescription(description);
    };
    name(m_jobListView, QStringLiteral("Job list"),
         QStringLiteral("The files to convert with their length, start, end and status; "
                        "Delete removes the selected file"));
    name(m_profileChooser, QStringLiteral("Profile"),
         QStringLiteral("The device or format the files are converted for"));
    name(m_propertySheet, QStringLiteral("Options"),
         QStringLiteral("The chosen profile's options and the selected file's times"));
}

// Chains the tab order pairwise along the list: the buttons from left to right, then the job list,
// the preview's controls, the chooser and the sheet. It needs the preview's controls, so load
// calls it last.
void MainWindow::setReadingOrder() {
    QList<QWidget*> order;
    for (PictureButton* button : m_buttonBar->buttons())
        order << button;
    order << m_jobListView;
    order << m_preview->controls();
    order << m_profileChooser << m_propertySheet;
    for (qsizetype at = 1; at < order.size(); ++at)
        setTabOrder(order[at - 1], order[at]);
}

// The preview is shown only when the list and the preview both fit at their minimum heights. The
// body's height is the central widget's height minus the button bar, the top and bottom margins
// and any room reserved for the panel. Example: 600 - 80 - 20 - 0 = 500 against a list of 200 + 10
// + a preview of 250 = 460, so the preview shows. setVisible is called only on a change.
void MainWindow::updatePreviewRoom() {
    const int body = centralWidget()->height() - m_buttonBar->sizeHint().height() -
                     2 * kBodyMargin - m_panelRoom;
    const int needed = m_videoList->minimumSizeHint().height() + kBodyMargin +
                       m_preview->minimumSizeHint().height();
    const bool room = body >= needed;
    if (m_preview->isVisibleTo(this) != room)
        m_preview->setVisible(room);
}

// Polishing first makes the size hints include the skin. The taller column is either the list
// alone or the chooser plus the sheet plus a margin. The menu bar, the button bar, both margins
// and the panel's reserved room are added to it.
void MainWindow::updateMinimumHeight() {
    ensurePolished();
    const int column = std::max(m_videoList->minimumSizeHint().height(),
                                m_profileChooser->minimumSizeHint().height() +
                                    m_propertySheet->minimumSizeHint().height() + kBodyMargin);
    const int menu = menuBar()->isVisibleTo(this) ? menuBar()->sizeHint().height() : 0;
    setMinimumHeight(menu + m_buttonBar->minimumSizeHint().height() + 2 * kBodyMargin +
                     m_panelRoom + column);
}

// A visible panel is centered over the preview when the preview is shown and at least as large as
// the panel. Otherwise it is docked at the bottom left, and its height plus a margin is reserved
// below the body. A hidden panel reserves nothing.
void MainWindow::placeProgressPanel() {
    ProgressPanel* panel = m_progressPanel;
    int room = 0;
    if (panel->isVisibleTo(this)) {
        const QRect preview = m_preview->geometry();
        const bool previewHoldsPanel = m_preview->isVisibleTo(this) &&
                                       preview.width() >= panel->width() &&
                                       preview.height() >= panel->height();
        if (previewHoldsPanel) {
            panel->move(preview.center() - panel->rect().center());
        } else {
            room = panel->height() + kBodyMargin;
            panel->move(kBodyMargin, centralWidget()->height() - panel->height() - kBodyMargin);
        }
    }
    // Only a change in the reserved room re-derives the margins, the minimum height and the
    // preview's visibility. Placement is called often, from resizes and from the preview's events.
    if (room != m_panelRoom) {
        m_panelRoom = room;
        m_body->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin + room);
        updateMinimumHeight();
        updatePreviewRoom();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The preview's visibility is settled first, because placing the panel depends on whether the
    // preview is shown.
    updatePreviewRoom();
    placeProgressPanel();
}

void MainWindow::showEvent(QShowEvent* event) {
    updateMinimumHeight();
    QMainWindow::showEvent(event);
}

void MainWindow::buildMenus() {
    // One action per command is shared by the main menus, the context menu and the button bar, so
    // enabling an action updates every place it appears.
    m_actions = makeCommandActions(this);
    buildMainMenus(menuBar(), m_actions);
    m_jobListMenu = new CommandMenu(this);
    buildJobListMenu(m_jobListMenu, m_actions);
    m_buttonBar->bind(m_actions);

    // slot is generic, so this helper takes either a member function of this window or a lambda.
    const auto on = [this](Command command, auto slot) {
        connect(action(command), &QAction::triggered, this, slot);
    };
    on(Command::AddFiles, &MainWindow::addFiles);
    on(Command::AddFolder, &MainWindow::addFolder);
    on(Command::RemoveSelectedFile, &MainWindow::removeSelectedFile);
    // Clearing is on Ctrl+C, the key people press to copy: every removal can be undone.
    on(Command::ClearAllFiles, &MainWindow::clearAllFiles);
    on(Command::CaptureVideo, &MainWindow::openCaptureWindow);
    on(Command::ImportVideo, &MainWindow::openDownloadWindow);
    on(Command::Exit, &MainWindow::exitProgram);
    on(Command::Undo, &MainWindow::undoRemoval);
    on(Command::VideoSettings, &MainWindow::openSettingsDialog);
    on(Command::ConvertNow, &MainWindow::convertNow);
    on(Command::PlaySelectedFile, &MainWindow::playSelectedFile);
    on(Command::VideoClip, &MainWindow::openTrimmingWindow);
    on(Command::Help, [this] { OpenHelp(this); });
    on(Command::HomePage, [] { OpenLink(homePageAddress()); });
    on(Command::SupportOnline, [] { OpenLink(supportPageAddress()); });
    on(Command::About, &MainWindow::showAbout);
    on(Command::StopThisJob, &MainWindow::stopSelectedJob);
    on(Command::SkipJob, &MainWindow::stopSelectedJob);
    on(Command::ConvertAgain, &MainWindow::convertSelectedAgain);

    // The Delete key removes the selected row while the list has the focus.
    auto* deleteRow = new QAction(m_jobListView);
    deleteRow->setObjectName(QStringLiteral("DeleteSelectedRow"));
    deleteRow->setShortcut(QKeySequence::Delete);
    // The shortcut works only while the list or one of its children has the focus. Delete in the
    // sheet's editors therefore does not remove a row.
    deleteRow->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_jobListView->addAction(deleteRow);
    connect(deleteRow, &QAction::triggered, this, &MainWindow::removeSelectedFile);

    // Convert Now is locked while probing, so the commands are recomputed when the prober's busy
    // state flips.
    connect(&m_prober, &MediaProber::busyChanged, this, &MainWindow::updateCommands);
    // A row added during a run starts once its times are known.
    connect(&m_prober, &MediaProber::rowProbed, &m_run, &ConversionRun::jobBecameReady);
    connect(&m_jobs, &JobList::canUndoChanged, this, &MainWindow::updateCommands);
    connect(&m_jobs, &JobList::rowAdded, this, &MainWindow::updateCommands);
    connect(&m_jobs, &JobList::rowRemoved, this, &MainWindow::updateCommands);
    connect(&m_jobs, &JobList::cleared, this, &MainWindow::updateCommands);
    // The commands on the selected job follow the selection and the job's status.
    connect(&m_jobs, &JobList::rowChanged, this, &MainWindow::updateCommands);
    connect(m_jobListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::updateCommands);
}

void MainWindow::updateCommands() {
    // The list is locked exactly while a run goes on.
    const int selected = selectedJobRow();
    // The aggregate fills WindowState's fields in their declared order: running, probing,
    // jobCount, canUndo, then the selected job's running, waiting and ended states. Reordering
    // either side silently swaps meanings. A row counts as ended when it is valid and its status
    // is not None.
    const EnabledCommands enabled = enabledCommands(
        {m_jobs.isLocked(), m_prober.isBusy(), m_jobs.count(), m_jobs.canUndo(),
         m_run.isJobRunning(selected), m_run.isJobWaiting(selected),
         m_jobs.isValidRow(selected) && m_jobs.status(selected) != JobStatus::None});
    for (const CommandRow& row : commandRows()) {
        const bool on = commandEnabled(enabled, row.command);
        action(row.command)->setEnabled(on);
        // The entries for one job of a run show only where they apply.
        if (row.locks & (kNeedsRunningJob | kNeedsWaitingJob))
            action(row.command)->setVisible(on);
    }
    // The preview's start controls are enabled exactly when Play Selected File is.
    m_preview->setStartControlsEnabled(commandEnabled(enabled, Command::PlaySelectedFile));
}

void MainWindow::showProgressPanel(bool visible) {
    m_progressPanel->setVisible(visible);
    placeProgressPanel();
    // Above the preview's picture, which is a window of its own.
    if (visible)
        m_progressPanel->raise();
}

void MainWindow::connectRun() {
    ProgressPanel* panel = m_progressPanel;
    connect(&m_run, &ConversionRun::runningChanged, this, &MainWindow::onRunningChanged);
    connect(&m_run, &ConversionRun::panelVisibleChanged, this, &MainWindow::showProgressPanel);
    connect(&m_run, &ConversionRun::busyChanged, this, [this](bool busy) {
        if (busy)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    });
    connect(&m_run, &ConversionRun::totalProgressChanged, panel, &ProgressPanel::setTotalPercent);
    // The percent is kept so that the title can show it again on resume. While the run is paused,
    // the title stays "Paused".
    connect(&m_run, &ConversionRun::totalProgressChanged, this, [this](int percent) {
        // The title shows how far the run is, also when the window is minimised or covered.
        m_runPercent = percent;
        if (m_run.isRunning() && !m_run.isPaused())
            setWindowTitle(QStringLiteral("%1% - Vidora").arg(percent));
    });
    connect(panel, &ProgressPanel::pauseToggled, this, [this](bool pause) {
        if (pause)
            m_run.pause();
        else
            m_run.resume();
    });
    connect(&m_run, &ConversionRun::pausedChanged, this, [this, panel](bool paused) {
        panel->setPaused(paused);
        if (!m_run.isRunning())
            return;
        setWindowTitle(paused ? QStringLiteral("Paused - Vidora")
                              : QStringLiteral("%1% - Vidora").arg(m_runPercent));
    });
    connect(&m_run, &ConversionRun::trackProgressChanged, panel, &ProgressPanel::setJobPercent);
    connect(&m_run, &ConversionRun::jobCaptionChanged, panel, &ProgressPanel::setJobCaption);
    connect(&m_run, &ConversionRun::elapsedTextChanged, panel, &ProgressPanel::setElapsedText);
    connect(&m_run, &ConversionRun::timeLeftTextChanged, panel, &ProgressPanel::setTimeLeftText);
    // Abandoned comes from closeEvent and shows nothing. Refused shows its text as an error and
    // stops there. Completed and Cancelled go on to the notification and the message.
    connect(&m_run, &ConversionRun::runEnded, this, [this](const RunSummary& summary) {
        const QString text = summary.text();
        switch (summary.ending) {
        case RunSummary::Ending::Abandoned:
            return; // the window is closing
        case RunSummary::Ending::Refused:
            messages().error(text);
            return;
        case RunSummary::Ending::Completed:
        case RunSummary::Ending::Cancelled:
            break;
        }
        // A person working in another window learns of the end from the desktop; one who asked
        // the program to end when done learns it there too, and no message waits for a click.
        if (!isActiveWindow() || summary.quitProgram)
            notifications().notify(QStringLiteral("Vidora"), text);
        if (summary.quitProgram) {
            // Deferring the close lets this handler and the run's signal return before the window
            // is torn down.
            QTimer::singleShot(0, this, [this] { close(); });
            return;
        }
        if (summary.ending == RunSummary::Ending::Completed)
            messages().information(text);
        else
            messages().error(text);
    });
    connect(panel, &ProgressPanel::cancelRequested, &m_run, &ConversionRun::requestCancel);
    connect(&m_run, &ConversionRun::jobEnded, this, &MainWindow::updateCommands);
    // The run paused by itself (a nearly full disk): the person is told why.
    connect(&m_run, &ConversionRun::pausedBecause, this,
            [](const QString& why) { messages().error(why); });
    connect(&m_run, &ConversionRun::stateChanged, this, &MainWindow::updateCommands);
}

// The job list stays locked for the whole run. updateCommands reads that lock as the run's running
// state.
void MainWindow::onRunningChanged(bool running) {
    m_jobs.setLocked(running);
    updateCommands();
    if (running) {
        m_progressPanel->raise();
        setWindowTitle(QStringLiteral("0% - Vidora"));
    } else {
        setWindowTitle(QStringLiteral("Vidora"));
    }
}

// A modal dialog with a capture device that lives on the stack. Both end when exec returns.
void MainWindow::openCaptureWindow() {
    SystemCaptureDevice device;
    CaptureWindow window(device, this);
    applySkin(&window);
    window.load();
    window.exec();
}

void MainWindow::convertNow() {
    // A list still being probed has rows without their times.
    if (m_prober.isBusy() || m_run.isRunning() || m_jobs.count() == 0)
        return;
    // The preview stops before a run, so that no player competes with the encoder.
    m_previewState->stopAll();
    m_run.run();
}

void MainWindow::addFiles() {
    const QStringList filters = openDialogNameFilters();
    // Qt's own dialog shows each filter's label exactly as written.
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QString::fromUtf16(OpenDialogTitle), QString(), filters.join(QStringLiteral(";;")),
        nullptr,
        QFileDialog::DontResolveSymlinks | QFileDialog::HideNameFilterDetails |
            QFileDialog::DontUseNativeDialog);
    // A cancelled dialog yields an empty list, so nothing is probed and no message appears.
    probeFiles(files);
}

void MainWindow::addFolder() {
    const QString folder = folderPicker().pickFolder(this, QString());
    // As if the folder were dropped: every file below it the list takes.
    if (!folder.isEmpty())
        addDroppedFiles({folder});
}

// Each path goes to exactly one side: a path is accepted when refusalReason gives an empty text.
void MainWindow::probeFiles(const QStringList& paths) {
    QStringList accepted;
    QStringList refused;
    for (const QString& path : paths)
        (refusalReason(path).isEmpty() ? accepted : refused) << path;
    m_prober.add(accepted);
    // Every other file of the add arrives; the refused ones are named once, with what to do.
    if (!refused.isEmpty())
        messages().error(refusedFilesMessage(refused));
}

void MainWindow::addDroppedFiles(const QStringList& paths) {
    // Folders are expanded into their files before the drop decision is made. Refusals from the
    // drop are shown as information, while refusals from probing are shown as errors.
    const DropDecision decision = acceptDroppedPaths(expandFolders(paths));
    probeFiles(decision.accepted);
    if (!decision.refused.isEmpty())
        messages().information(refusedDropMessage(decision.refused));
    unsetCursor();
}

void MainWindow::addHandedOverFiles(const QStringList& paths) {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // As if dropped (during a run they join it): the probes run on without holding this call.
    addDroppedFiles(paths);
}

void MainWindow::removeSelectedFile() {
    const QModelIndex current = m_jobListView->currentIndex();
    if (current.isValid())
        m_jobs.remove(current.row());
}

void MainWindow::clearAllFiles() {
    m_jobs.clear();
}

void MainWindow::undoRemoval() {
    m_jobs.undo();
}

void MainWindow::onJobClicked() {
    showJobInSheet();
    // The clicked job's file is the one First Frame, Last Frames and seeking show.
    const int row = selectedJobRow();
    if (row >= 0)
        m_previewState->PreviewFile = m_jobs.field(row, JobField::Path);
}

// With an empty list or no current row, the sheet keeps what it showed before.
void MainWindow::showJobInSheet() {
    const QModelIndex current = m_jobListView->currentIndex();
    if (m_jobs.count() == 0 || !current.isValid())
        return;
    const Job job = m_jobs.at(current.row());
    m_sheet.SetValue(m_sheet.itemAt(kItemName), job.path);
    // The job's full length: the one figure of the list that fits the item's name.
    m_sheet.SetValue(m_sheet.itemAt(kAllClipDuration), job.videoTime);
    m_sheet.SetValue(m_sheet.itemAt(kStartTime), job.start);
    m_sheet.SetValue(m_sheet.itemAt(kStopTime), job.end);
    showExpectedSize();
}

void MainWindow::showExpectedSize() {
    const QModelIndex current = m_jobListView->currentIndex();
    const auto values = readOptionValues(m_sheet);
    QString text;
    // The expected size is empty text when there is no job, no current row or no readable option
    // values.
    if (m_jobs.count() > 0 && current.isValid() && values) {
        const Job job = m_jobs.at(current.row());
        text = expectedSizeText(Catalogue::profileIndex(m_profileChooser->selectedItemNumber()),
                                *values,
                                SizeFacts::ofJob(job.start, job.end, job.videoTime, job.path));
    }
    m_sheet.SetValue(m_sheet.itemAt(kExpectedSize), text);
}

// The pictures are loaded before the chooser builds its catalogue from them. The initial sheet is
// filled before any profile is applied. On a first start, the video size is set after
// onProfileChosen, so the profile's own value does not overwrite it.
void MainWindow::load() {
    applySkin(this);
    m_chooserPictures = ImageList::load(AppFolder());
    m_progressPanel->hide();
    m_profileChooser->buildCatalogue(m_chooserPictures);

    fillInitialSheet(m_sheet);

    // Only a whole number names a row; anything else leaves the chooser without a selection.
    // A first start, with no profile stored, offers a row whose files play nearly everywhere.
    const Settings settings;
    m_profileChooser->selectItemNumber(
        settings.hasProfile() ? settings.profileItemNumber()
                              : Catalogue::itemNumber(Catalogue::kFirstStartProfileIndex));
    onProfileChosen();
    if (!settings.hasProfile())
        m_sheet.SetValue(m_sheet.itemAt(kVideoSize),
                         QString::fromLatin1(Catalogue::kFirstStartVideoSize));

    m_propertySheet->setShadedCategories(true);
    m_propertySheet->setGridLines(true);
    m_propertySheet->setChoiceToolTips(true);

    m_preview->showPicture(AppFolder() + QStringLiteral("loading.jpg"));
    m_jobStore.restore();
    keepJobRowsInSight();
    setReadingOrder();
}

void MainWindow::keepJobRowsInSight() {
    m_jobListView->ensurePolished();
    QStyleOptionViewItem option;
    option.initFrom(m_jobListView);
    option.widget = m_jobListView;
    // One row is at least the font's height plus 8, or taller when the delegate asks for more. The
    // minimum height covers the header, five rows, both frame edges and a horizontal scroll bar.
    // Example: 24 + 5×22 + 2 + 16 = 152.
    const int row =
        std::max(m_jobListView->fontMetrics().height() + 8,
                 m_jobListView->itemDelegate()->sizeHint(option, m_jobModel->index(0, 0)).height());
    const QHeaderView* header = m_jobListView->header();
    m_jobListView->setMinimumHeight(header->sizeHint().height() + kLeastJobRows * row +
                                    2 * m_jobListView->frameWidth() +
                                    m_jobListView->horizontalScrollBar()->sizeHint().height());
}

void MainWindow::recoverCutOffRecordings() {
    for (const QString& message : RecoverCutOffRecordings())
        messages().information(message);
}

void MainWindow::onProfileChosen() {
    const int itemNumber = m_profileChooser->selectedItemNumber();
    // Item number 0 means no row is chosen, and the sheet is then left untouched.
    if (itemNumber == 0)
        return;
    applyOptionSet(m_sheet, Catalogue::profileIndex(itemNumber));
    followSheet();
}

void MainWindow::followSheet() {
    showExpectedSize();
    // An Aspect Ratio the profile does not use cannot be chosen: it would change nothing.
    const auto values = readOptionValues(m_sheet);
    // When the values cannot be read, an empty video size is passed to aspectRatioApplies.
    m_sheet.SetDisplayOnly(
        m_sheet.itemAt(kAspectRatio),
        !aspectRatioApplies(Catalogue::profileIndex(m_profileChooser->selectedItemNumber()),
                            values ? values->videoSize : QString()));
}

void MainWindow::exitProgram() {
    m_previewState->stopAll();
    close();
}

void MainWindow::showAbout() {
    AboutWindow about(this);
    about.exec();
}

void MainWindow::openSettingsDialog() {
    SettingsDialog dialog(this);
    dialog.exec();
}

void MainWindow::openDownloadWindow() {
    DownloadWindow window(this);
    connect(&window, &DownloadWindow::addToJobList, this,
            [this](const QString& file) { addDroppedFiles({file}); });
    window.exec();
}

void MainWindow::unload() {
    const int itemNumber = m_profileChooser->selectedItemNumber();
    // With no row selected the stored profile stays as it was.
    if (itemNumber == 0)
        return;
    Settings().setProfileItemNumber(itemNumber);
}

// close() runs closeEvent before it returns, so the flag covers exactly this close. The question
// about a running conversion is skipped, and later closes ask again.
void MainWindow::endAtOnce() {
    m_endingAtOnce = true;
    close();
    m_endingAtOnce = false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Only a running conversion asks the question. Answering no keeps the window open, with
    // nothing saved or stopped.
    if (m_run.isRunning() && !m_endingAtOnce &&
        !messages().question(QString::fromUtf16(QuitDuringRunQuestion))) {
        event->ignore();
        return;
    }
    unload();
    // A run in progress ends with the window; its encoder is told to stop.
    m_run.abandon();
    endPreview();
    event->accept();
}

// ---- The preview and the trimming window ------------------------------------------------

void MainWindow::wirePreview() {
    // The state is created before the player, which is built on it. endPreview checks for this
    // state to see whether the preview was ever wired.
    m_previewState = std::make_unique<PreviewState>();
    m_previewPlayer = std::make_unique<PreviewPlayer>(*m_previewState, mainWindowOptionTexts());
    connectPreview(m_preview, m_previewPlayer.get());
    connect(m_preview, &PreviewArea::playClicked, this, &MainWindow::playSelectedFile);
}

void MainWindow::convertSelectedAgain() {
    const int row = selectedJobRow();
    // Setting the status back to None makes the next run convert the row again. Nothing changes
    // during a run.
    if (row >= 0 && !m_run.isRunning())
        m_jobs.setStatus(row, JobStatus::None, QString());
}

void MainWindow::stopSelectedJob() {
    m_run.stopJob(selectedJobRow());
    updateCommands();
}

// Returns -1 for an empty list, the current row when it is valid, and otherwise row 0. Example:
// with three rows and nothing selected, Play Selected File plays the first row.
int MainWindow::selectedJobRow() const {
    if (m_jobs.count() == 0)
        return -1;
    const QModelIndex current = m_jobListView->currentIndex();
    return current.isValid() && m_jobs.isValidRow(current.row()) ? current.row() : 0;
}

void MainWindow::playSelectedFile() {
    const int row = selectedJobRow();
    if (row < 0)
        return;
    m_previewPlayer->play(m_jobs.field(row, JobField::Path),
                          m_jobs.field(row, JobField::VideoTime));
}

void MainWindow::openTrimmingWindow() {
    const int row = selectedJobRow();
    if (row < 0 || m_run.isRunning())
        return;
    // The running preview player is told to quit before the trimming window uses the same preview
    // state. The position and the length are zeroed for the new window.
    m_previewState->sendKey(kQuitKey);
    // Both windows count in the one preview state: this window's count stops with its player.
    m_previewPlayer->setTickerActive(false);
    const Job job = m_jobs.at(row);
    // The id is taken before the modal window opens, because rows may be added or removed while it
    // is open.
    const quint64 id = m_jobs.rowId(row);
    m_previewState->PreviewPosition = 0;
    m_previewState->PreviewLength = 0;

    // A profile that copies the video cuts at a keyframe: the window says which.
    const TrimHandOver handOver{
        job.path, job.start, job.end, job.videoTime,
        copiesVideo(Catalogue::profileIndex(m_profileChooser->selectedItemNumber()))};
    TrimmingWindow window(*m_previewState, handOver, this);
    applySkin(&window);
    // Anything other than Accepted leaves the job's times as they were.
    if (window.exec() != QDialog::Accepted)
        return;
    // Rows may have come or gone while the window was open: the job is found by its id.
    const int at = m_jobs.indexOfId(id);
    if (at < 0)
        return;
    m_jobs.setField(at, JobField::Start, window.startText());
    m_jobs.setField(at, JobField::End, window.endText());
    showJobInSheet();
}

void MainWindow::endPreview() {
    if (!m_previewState)
        return;
    m_previewPlayer->setTickerActive(false);
    m_previewState->endPlayers();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_preview) {
        // The panel follows the preview's place while it lies over it.
        const QEvent::Type type = event->type();
        // Any move, resize, show or hide of the preview places the panel again. The event itself
        // still goes on to the preview.
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
            type == QEvent::Hide)
            placeProgressPanel();
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched != m_jobListView->viewport())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The job list's context menu opens where the right button goes down.
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::RightButton)
            break;
        // The menu acts on the row it opens on.
        if (const QModelIndex at = m_jobListView->indexAt(press->position().toPoint());
            at.isValid())
            m_jobListView->setCurrentIndex(at);
        updateCommands();
        m_jobListMenu->popup(press->globalPosition().toPoint());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        // The event is always consumed. Only data that carries URLs gets its proposed action
        // accepted.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        // Only local files are taken from a drop, and other URLs are ignored.
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        drop->acceptProposedAction();
        addDroppedFiles(paths);
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vidora
