// The real program, started as Vidora starts, driven as a person drives it: for the tests that
// end the program during a run and start it again.
//
//   vidora_run_driver --convert [--pause] [FILE...]
//     Adds the files as if dropped on the job list, waits for their probes and chooses
//     "Convert Now!". With --pause it presses Pause once every job of the list runs and its
//     encoder has begun to encode. It ends when the run has ended: 0 when the run completed
//     with every job "OK", 1 otherwise. A test usually kills it before.
//   vidora_run_driver --list OUT
//     Starts as the program does, with the job list it restores, writes every row into OUT as
//     the list shows it ("path<TAB>status", one row a line) and ends.
//
// The window is the program's own, in the program folder of the build, which counts as one
// that cannot be written (as after a system-wide install): the settings, the job list and the
// statistics go to the person's data folder ($XDG_DATA_HOME/Vidora), so each test has its own.
// Message boxes go to standard error instead, and the desktop (the output folder opened at the
// end, the sleep inhibitor) is replaced by a recorder.

#include "app/MainWindow.h"
#include "app/ProgressPanel.h"
#include "app/WindowPlacement.h"
#include "jobs/JobList.h"
#include "platform/Inifun.h"
#include "platform/Paths.h"
#include "preview/PlayerEmbedding.h"
#include "support/Recorders.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <cstdio>

using namespace vidora;

namespace {

// What a message box would show, on standard error; a question is answered "No".
class MessagesOnStandardError : public Messages {
public:
    MessagesOnStandardError() { setMessagesForTesting(this); }
    ~MessagesOnStandardError() override { setMessagesForTesting(nullptr); }
    void information(const QString& text) override { print(u"information: " + text); }
    void error(const QString& text) override { print(u"error: " + text); }
    bool question(const QString& text) override {
        print(u"question: " + text);
        return false;
    }

private:
    static void print(const QString& text) {
        std::fprintf(stderr, "vidora_run_driver: %s\n", qPrintable(text));
    }
};

// Every row of the window's list: its file and the status the list shows.
QByteArray shownRows(MainWindow& window) {
    const QAbstractItemModel* model = window.jobListView()->model();
    const int statusColumn = static_cast<int>(JobField::Status);
    QByteArray rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows += window.jobs().field(row, JobField::Path).toUtf8() + '\t' +
                model->index(row, statusColumn).data().toString().toUtf8() + '\n';
    return rows;
}

// Whether every job of the list is in its encoder's hands and the encoder has begun.
bool everyJobEncoding(MainWindow& window) {
    const JobList& jobs = window.jobs();
    if (window.conversionRun().runningJobCount() != jobs.count())
        return false;
    for (int row = 0; row < jobs.count(); ++row)
        if (jobs.at(row).status != JobStatus::Processing || jobs.at(row).progress < 1)
            return false;
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: vidora_run_driver --convert [--pause] [FILE...]\n"
                         "       vidora_run_driver --list OUT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    prepareForEmbeddedPlayer();
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationName(QStringLiteral("Vidora"));
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString mode = arguments.isEmpty() ? QString() : arguments.takeFirst();
    const bool pause = mode == u"--convert" && arguments.value(0) == u"--pause";
    if (pause)
        arguments.removeFirst();
    if (mode != u"--convert" && !(mode == u"--list" && arguments.size() == 1))
        return usage();

    setAppFolderForTesting(QStringLiteral(VIDORA_PROGRAM_DIR));
    setAppFolderReadOnlyForTesting(true);
    MessagesOnStandardError messages;
    test::DesktopRecorder desktop;
    RemoveLeftoverSettingsTemporaries(settingsFilePath());
    WindowPlacement::install();
    MainWindow window;
    window.show();

    if (mode == u"--list") {
        QFile out(arguments.first());
        if (!out.open(QIODevice::WriteOnly) || out.write(shownRows(window)) < 0)
            return 1;
        return 0;
    }

    int exitCode = 1;
    QObject::connect(&window.conversionRun(), &ConversionRun::runEnded, &app,
                     [&](const RunSummary& summary) {
                         exitCode = summary.ending == RunSummary::Ending::Completed &&
                                            summary.failed == 0 && summary.cancelled == 0
                                        ? 0
                                        : 1;
                         QTimer::singleShot(0, &app, &QCoreApplication::quit);
                     });
    // The probes run in the event loop; the run starts once the list is complete.
    QTimer::singleShot(0, &window, [&window, arguments] {
        if (!arguments.isEmpty())
            window.addDroppedFiles(arguments);
    });
    QTimer convert;
    convert.setInterval(50);
    QObject::connect(&convert, &QTimer::timeout, &window, [&window, &convert] {
        if (window.prober().isBusy() || window.jobs().count() == 0)
            return;
        convert.stop();
        window.action(QStringLiteral("BurnNow"))->trigger();
    });
    convert.start();
    QTimer pauser;
    pauser.setInterval(50);
    QObject::connect(&pauser, &QTimer::timeout, &window, [&window, &pauser] {
        if (!everyJobEncoding(window))
            return;
        pauser.stop();
        window.progressPanel()->findChild<QPushButton*>(QStringLiteral("PauseButton"))->click();
    });
    if (pause)
        pauser.start();
    QApplication::exec();
    return exitCode;
}
