// A program that holds a recording of the test pattern and tone with its live picture, for the
// tests that end a program under its recording and start it again:
//
//   recording_holder PROGRAM_FOLDER JOURNAL FILE
//     Records into FILE through the program's capture device (the player with no picture
//     output), prints "RECORDER_PID PLAYER_PID" once both run, then the recorded milliseconds
//     twice a second, and waits to be ended.
//   recording_holder --recover PROGRAM_FOLDER JOURNAL
//     Finishes the recordings of the list JOURNAL that were cut off, as a start of the program
//     does, and prints what became of each, one line each.

#include "capture/SystemCaptureDevice.h"
#include "platform/Paths.h"
#include "platform/ToolProcesses.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

using namespace vidora;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const bool recover = arguments.size() == 4 && arguments[1] == QStringLiteral("--recover");
    if (recover)
        arguments.removeAt(1);
    else if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: recording_holder [--recover] PROGRAM_FOLDER JOURNAL FILE\n");
        return 2;
    }
    setAppFolderForTesting(arguments[1]);
    qputenv(kTestPatternVariable, "1");
    CaptureSession::Tools tools;
    tools.ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    tools.ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    tools.player = AppFolder() + kPlayerFileName;
    tools.playerVideoOutput = QStringLiteral("null");

    SystemCaptureDevice device(nullptr, &tools);
    device.setJournalPath(arguments[2]);
    if (recover) {
        for (const QString& message : device.recoverUnfinishedRecordings())
            std::printf("%s\n", qPrintable(message));
        return 0;
    }
    device.setPreviewWindow(1); // no window: the null output draws nowhere
    device.setSelectedDevice(device.deviceCount() - 1);
    device.setSoundSource(device.soundSourceCount() - 1); // the test tone
    device.setConnected(true);
    device.setCaptureFile(arguments[3]);
    if (!device.startRecording()) {
        std::fprintf(stderr, "%s\n", qPrintable(device.errorText()));
        return 1;
    }
    std::printf("%lld %lld\n", static_cast<long long>(device.session().recorderProcessId()),
                static_cast<long long>(device.session().playerProcessId()));
    std::fflush(stdout);
    QTimer figures;
    QObject::connect(&figures, &QTimer::timeout, [&device] {
        std::printf("%lld\n", static_cast<long long>(device.statistics().elapsedMs));
        std::fflush(stdout);
    });
    figures.start(500);
    return QCoreApplication::exec();
}
