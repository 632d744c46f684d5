#pragma once

#include "app/ImageList.h"
#include "app/Menus.h"
#include "engine/ConversionRun.h"
#include "jobs/JobList.h"
#include "jobs/JobListStore.h"
#include "jobs/MediaProbe.h"
#include "profiles/OptionSheet.h"

#include <QMainWindow>
#include <memory>

class QGridLayout;
class QGroupBox;
class QTreeView;
class QModelIndex;

namespace vidora {

class ButtonBar;
class PreviewArea;
class PreviewPlayer;
class PreviewState;
class ProfileChooser;
class ProgressPanel;
class PropertySheet;
class JobTableModel;

// The main window. It builds its areas and wires menus, buttons and widgets to the logic; the
// work behind each command lives in the logic layers.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    ProfileChooser* profileChooser() const { return m_profileChooser; }
    OptionSheet& optionSheet() { return m_sheet; }
    PropertySheet* propertySheet() const { return m_propertySheet; }
    ButtonBar* buttonBar() const { return m_buttonBar; }
    ProgressPanel* progressPanel() const { return m_progressPanel; }
    PreviewArea* previewArea() const { return m_preview; }
    QTreeView* jobListView() const { return m_jobListView; }
    CommandMenu* jobListMenu() const { return m_jobListMenu; }
    // A command's action by the name of its menu or context-menu item ("AddFiles",
    // "convertnow1", ...); nullptr for any other name.
    QAction* action(const QString& name) const;
    QAction* action(Command command) const;
    JobList& jobs() { return m_jobs; }
    MediaProber& prober() { return m_prober; }
    ConversionRun& conversionRun() { return m_run; }
    PreviewState& previewState() { return *m_previewState; }
    PreviewPlayer& previewPlayer() { return *m_previewPlayer; }

    // Adding, removing and clearing jobs.
    void addFiles();
    void addDroppedFiles(const QStringList& paths);
    // Files from the command line or handed over by a later start: the window comes to the
    // front and they are added as if dropped, each batch after the one before; files handed
    // over during a run are added when it ends.
    void addHandedOverFiles(const QStringList& paths);
    // Recordings a crash cut off become files, and the person is told where (a start's step,
    // after the window shows).
    void recoverCutOffRecordings();

    void removeSelectedFile();
    void clearAllFiles();
    // Brings back the rows of the last removal or clearing.
    void undoRemoval();
    // Shows the selected job's file and times in the option sheet.
    void showJobInSheet();
    // The output size to expect for the selected job and profile.
    void showExpectedSize();
    // The progress panel shows while a run goes on, placed and above the preview's picture.
    void showProgressPanel(bool visible);
    // The items that follow the others: the size to expect, and whether the Aspect Ratio can be
    // chosen.
    void followSheet();
    // "CONVERT NOW", Action > "Convert Now!" and the context menu's "Convert Now!".
    void convertNow();

    // The chooser's handler: applies the selected row's option set to the sheet; with no
    // row selected it changes nothing.
    void onProfileChosen();
    // Menu "Exit" and the "EXIT" button: the player is told to quit, then the window closes.
    void exitProgram();
    void showAbout();
    // A request to end from outside (a logout, a shutdown): the window closes at once, without
    // asking, and a run in progress ends with it.
    void endAtOnce();

protected:
    // The close box, Exit and Ctrl+X: while a conversion runs, the person is asked first.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void buildMenus();
    // Tab and Shift+Tab go through the controls as they are read: the button bar, the job list,
    // the preview, the profile chooser and the option sheet.
    void setReadingOrder();
    // Screen readers' names of the window's own controls (the buttons' come with their commands).
    void nameControls();
    // The preview gives way when the window is too short for it and five rows of the job list.
    void updatePreviewRoom();
    // The smallest height that keeps every control reachable: the preview is left out, the
    // option sheet shrinks, the job list keeps five rows.
    void updateMinimumHeight();
    // Gives the job list the height of five rows, its header and a scroll bar.
    void keepJobRowsInSight();
    // The progress panel lies over the preview, which a run stops; when the window is too
    // small to show the preview, along the window's bottom edge, where the window makes room.
    void placeProgressPanel();
    void connectRun();
    // Adds one row per file through the probe, in order.
    void probeFiles(const QStringList& paths);
    // Offers the commands the run, the probes and the job list allow now.
    void updateCommands();
    void onRunningChanged(bool running);
    // A click on a job: the sheet shows it and the preview takes its file.
    void onJobClicked();
    // The start-up sequence, in its order; every step runs even when one before failed.
    void load();
    // The end sequence: remembers the selected profile for the next start.
    void unload();

    // "Capture Video From DV": the capture window, modal, with this computer's devices.
    void openCaptureWindow();

    // "Import Video From Youtube": the web video download window, modal.
    void openDownloadWindow();
    // Edit > "Video Settings" and the "Settings" button: the settings dialog, modal.
    void openSettingsDialog();

    // The preview and the trimming window.
    void wirePreview();
    // Play Selected File: the selected job (the first when none is selected) from its start.
    void playSelectedFile();
    // The context menu's "Stop This Job" and "Skip": the selected row's job ends "Cancel".
    void stopSelectedJob();
    // Add Folder...: every file below a chosen folder that the list takes, as a drop of it.
    void addFolder();
    // Convert Again: the selected row's status is cleared, so the next run converts it.
    void convertSelectedAgain();
    // Video Clip and a double-click on a job: the trimming window, modal, for the selected job.
    void openTrimmingWindow();
    // The row the preview and the trimming window act on; -1 for an empty list.
    int selectedJobRow() const;
    // Ends the preview before its host goes: the ticker stops, the players end.
    void endPreview();

    class RunContextOfWindow;

    ImageList m_chooserPictures;
    OptionSheet m_sheet;
    JobList m_jobs;
    // The list as it was when the program last ended comes back at start.
    JobListStore m_jobStore{m_jobs, QString()};
    MediaProber m_prober{m_jobs};
    JobTableModel* m_jobModel = nullptr;
    std::unique_ptr<RunContextOfWindow> m_runContext;
    ConversionRun m_run;
    CommandActions m_actions{};
    int m_runPercent = 0; // the run's total, for the title
    ButtonBar* m_buttonBar = nullptr;
    QGroupBox* m_videoList = nullptr;
    QTreeView* m_jobListView = nullptr;
    CommandMenu* m_jobListMenu = nullptr;
    ProfileChooser* m_profileChooser = nullptr;
    PropertySheet* m_propertySheet = nullptr;
    PreviewArea* m_preview = nullptr;
    std::unique_ptr<PreviewState> m_previewState;
    std::unique_ptr<PreviewPlayer> m_previewPlayer;
    ProgressPanel* m_progressPanel = nullptr;
    QGridLayout* m_body = nullptr;
    // Room kept free along the bottom edge for the progress panel.
    int m_panelRoom = 0;
    bool m_endingAtOnce = false;
};

} // namespace vidora
