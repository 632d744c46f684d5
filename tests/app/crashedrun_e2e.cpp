// The real program ended by SIGKILL during a run, with the real fp.dll and FFmpeg: the tools it
// started do not outlive it, and the next start brings the job list back as it was, without
// what the cut-off jobs left. The program runs as a process of its own (vidora_run_driver: the
// program's window, started as the program starts, converting as a person would).

#include "platform/Inifun.h"
#include "support/EventLoop.h"
#include "support/Media.h"
#include "support/PersonFolders.h"
#include "support/Processes.h"
#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

using namespace vidora;

namespace {

const QString kDriver = QStringLiteral(VIDORA_RUN_DRIVER);

// A row of the job list as the program saved it.
struct SavedRow {
    QString path;
    QString status;
    QString privateFolder;
};

// The encoders the program started (its children named fp.dll).
QList<qint64> encodersOf(qint64 program) {
    QList<qint64> encoders;
    for (const qint64 child : test::childProcesses(program)) {
        QFile name(QStringLiteral("/proc/%1/comm").arg(child));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "fp.dll")
            encoders << child;
    }
    return encoders;
}

class CrashedRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_work.isValid());
        ASSERT_TRUE(QDir().mkpath(m_folders.programData()));
        ASSERT_TRUE(QDir().mkpath(outputs()));
        ASSERT_TRUE(QDir().mkpath(inputs()));
        setting(QStringLiteral("outputfolder"), outputs());
        setting(QStringLiteral("jobsatonce"), QStringLiteral("2"));
    }

    QString inputs() const { return m_work.filePath(QStringLiteral("clips")); }
    QString outputs() const { return m_work.filePath(QStringLiteral("converted ü's")); }
    void setting(const QString& key, const QString& value) {
        WriteSetting(m_folders.programData() + QStringLiteral("/settings.dat"),
                     QStringLiteral("set"), key, value);
    }
    QString clip(const QString& name, int seconds, const QString& size) {
        const QString path = QDir(inputs()).filePath(name);
        QString error;
        EXPECT_TRUE(test::generateClip(path, seconds, size, &error)) << error.toStdString();
        return path;
    }
    QStringList environment() const {
        return m_folders.environment() << u"HOME=" + m_work.filePath(QStringLiteral("home"));
    }
    // The job list as the program last saved it.
    QList<SavedRow> savedRows() const {
        QFile file(m_folders.programData() + QStringLiteral("/joblist.dat"));
        QList<SavedRow> rows;
        if (!file.open(QIODevice::ReadOnly))
            return rows;
        for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
            const QJsonObject row = value.toObject();
            rows.append({row.value(QStringLiteral("path")).toString(),
                         row.value(QStringLiteral("status")).toString(),
                         row.value(QStringLiteral("privateFolder")).toString()});
        }
        return rows;
    }
    // Every entry of the output folder, hidden ones too.
    QStringList outputEntries() const {
        return QDir(outputs()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_work;
    test::PersonFolders m_folders;
};

} // namespace

// Killed while its encoders are paused: the kernel continues the stopped tools when their
// starter is gone, and they end as they do when the program ends, clearing up after them.
TEST_F(CrashedRun, TheProgramKilledWhileItsEncodersArePausedLeavesNoToolRunning) {
    // H.265 takes its time, so the jobs still run when the pause comes.
    setting(QStringLiteral("profile"), QStringLiteral("106"));
    const QString first = clip(QStringLiteral("clip 1 ü.avi"), 60, QStringLiteral("320x240"));
    const QString second = clip(QStringLiteral("-clip 2's.avi"), 60, QStringLiteral("320x240"));
    test::ProgramRun program(
        kDriver, {QStringLiteral("--convert"), QStringLiteral("--pause"), first, second},
        environment());
    // Both encoders and their FFmpeg stand still.
    QList<qint64> tools;
    ASSERT_TRUE(test::waitFor(
        [&] {
            tools.clear();
            const QList<qint64> encoders = encodersOf(program.processId());
            for (const qint64 encoder : encoders) {
                const QList<qint64> ffmpeg = test::childProcesses(encoder);
                if (ffmpeg.isEmpty())
                    return false;
                tools << encoder << ffmpeg;
            }
            return encoders.size() == 2 &&
                   std::all_of(tools.cbegin(), tools.cend(),
                               [](qint64 pid) { return test::processState(pid) == 'T'; });
        },
        90000))
        << program.errors().toStdString();

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGKILL), 0);
    EXPECT_TRUE(test::waitFor(
        [&] { return std::none_of(tools.cbegin(), tools.cend(), test::processRuns); }, 5000));
    // What they had begun is gone with them.
    EXPECT_TRUE(test::waitFor([&] { return outputEntries().isEmpty(); }, 5000))
        << outputEntries().join(u", ").toStdString();
}

// Four clips, two at a time, killed once the first two are converted and the other two are
// being converted: the next start shows the converted rows "OK" and the others ready, and the
// private folders of the cut-off jobs are gone.
class KilledDuringARun : public CrashedRun {
protected:
    void SetUp() override {
        CrashedRun::SetUp();
        m_clips = QStringList{clip(QStringLiteral("a 1.avi"), 2, QStringLiteral("320x240")),
                              clip(QStringLiteral("-b 2's.avi"), 2, QStringLiteral("320x240")),
                              clip(QStringLiteral("c 3 ü.avi"), 40, QStringLiteral("640x480")),
                              clip(QStringLiteral("d \"4\".avi"), 40, QStringLiteral("640x480"))};
    }
    static bool twoDoneTwoRunning(const QList<SavedRow>& rows) {
        return rows.size() == 4 && rows[0].status == u"ok" && rows[1].status == u"ok" &&
               rows[2].status == u"processing" && rows[3].status == u"processing" &&
               !rows[2].privateFolder.isEmpty() && !rows[3].privateFolder.isEmpty();
    }
    // Runs the four jobs and kills the program with SIGKILL once two are converted and two are
    // being converted. With `encodersToo` the encoders and their FFmpeg are killed with it, as
    // when the machine goes down; otherwise they end by themselves. Gives the private folders of
    // the cut-off jobs (empty when the run did not get there).
    QStringList killDuringRun(bool encodersToo) {
        test::ProgramRun program(kDriver, QStringList{QStringLiteral("--convert")} + m_clips,
                                 environment());
        const auto pid = static_cast<pid_t>(program.processId());
        // Both encoders of the long jobs have started their FFmpeg.
        QList<qint64> encoders;
        const bool there = test::waitFor(
            [&] {
                encoders = encodersOf(pid);
                return twoDoneTwoRunning(savedRows()) && encoders.size() == 2 &&
                       std::none_of(encoders.cbegin(), encoders.cend(), [](qint64 encoder) {
                           return test::childProcesses(encoder).isEmpty();
                       });
            },
            120000);
        EXPECT_TRUE(there) << program.errors().toStdString();
        if (!there)
            return {};
        // The program stops first, so that it sees nothing of what happens to its encoders.
        EXPECT_EQ(::kill(pid, SIGSTOP), 0);
        QList<qint64> tools;
        for (const qint64 encoder : encoders) {
            tools << encoder << test::childProcesses(encoder);
            // Each encoder with its FFmpeg is a process group of its own.
            if (encodersToo) {
                EXPECT_EQ(::kill(-static_cast<pid_t>(encoder), SIGKILL), 0);
            }
        }
        EXPECT_EQ(::kill(pid, SIGKILL), 0);
        EXPECT_TRUE(test::waitFor([&] { return !program.isRunning(); }, 5000));
        EXPECT_TRUE(test::waitFor(
            [&] { return std::none_of(tools.cbegin(), tools.cend(), test::processRuns); }, 10000));
        const QList<SavedRow> rows = savedRows();
        EXPECT_TRUE(twoDoneTwoRunning(rows)) << "the program was killed during the two long jobs";
        QStringList folders;
        for (const SavedRow& row : rows.mid(2)) {
            folders << row.privateFolder;
            EXPECT_EQ(QFileInfo(row.privateFolder).absolutePath(), outputs());
        }
        return folders;
    }
    // Starts the program, which restores the list: each row "path<TAB>status" as it shows it.
    QStringList restoredList() {
        const QString listed = m_work.filePath(QStringLiteral("listed.txt"));
        test::ProgramRun program(kDriver, {QStringLiteral("--list"), listed}, environment());
        EXPECT_EQ(program.exitCode(60000), 0) << program.errors().toStdString();
        QFile list(listed);
        if (!list.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void expectTheListAsItWas() {
        EXPECT_EQ(restoredList(), (QStringList{m_clips[0] + u"\tOK", m_clips[1] + u"\tOK",
                                               m_clips[2] + u'\t', m_clips[3] + u'\t'}));
        EXPECT_EQ(outputEntries(),
                  (QStringList{QStringLiteral("-b 2's.mp4"), QStringLiteral("a 1.mp4")}));
    }

    QStringList m_clips;
};

TEST_F(KilledDuringARun, TheProgramAloneComesBackWithItsConvertedRowsAndTheOthersReady) {
    const QStringList privateFolders = killDuringRun(false);
    ASSERT_EQ(privateFolders.size(), 2);
    expectTheListAsItWas();
    for (const QString& folder : privateFolders)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
}

// The encoders had no time to clear up: the next start removes what they left. A run then
// converts the two others, and all four outputs play.
TEST_F(KilledDuringARun, WithItsEncodersTheNextStartRemovesWhatTheyLeftAndConvertsThemAgain) {
    const QStringList privateFolders = killDuringRun(true);
    ASSERT_EQ(privateFolders.size(), 2);
    for (const QString& folder : privateFolders)
        ASSERT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    expectTheListAsItWas();
    for (const QString& folder : privateFolders)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();

    // The next run converts the two that were cut off, and only those.
    {
        test::ProgramRun program(kDriver, {QStringLiteral("--convert")}, environment());
        EXPECT_EQ(program.exitCode(180000), 0) << program.errors().toStdString();
    }
    const QStringList outputs{QStringLiteral("-b 2's.mp4"), QStringLiteral("a 1.mp4"),
                              QStringLiteral("c 3 ü.mp4"), QStringLiteral("d \"4\".mp4")};
    ASSERT_EQ(outputEntries(), outputs);
    for (int each = 0; each < outputs.size(); ++each) {
        const QString output = QDir(this->outputs()).filePath(outputs[each]);
        const test::MediaInfo info = test::probeMedia(output);
        ASSERT_TRUE(info.readable) << info.error.toStdString();
        EXPECT_TRUE(info.hasVideo && info.hasAudio) << output.toStdString();
        // In the order of their names, as the clips: two short ones, then two long ones.
        EXPECT_NEAR(info.duration, each < 2 ? 2 : 40, 0.5) << output.toStdString();
        // Every frame decodes, to the end.
        QString errors;
        EXPECT_EQ(
            test::runProgram(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-nostdin"), QStringLiteral("-v"),
                              QStringLiteral("error"), QStringLiteral("-i"), output,
                              QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
                             120000, &errors),
            0);
        EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    }
}
