#include "jobs/MediaProbe.h"

#include "base/TextValues.h"
#include "jobs/JobList.h"
#include "platform/Paths.h"
#include "platform/ToolProcesses.h"

#include <QDir>
#include <QList>
#include <QStringView>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace vidora {

namespace {

// "-endpos 1" stops after one second of the file, "-benchmark" decodes as fast as the machine
// can, "-nosound" and "-vo null" open no output; the crop lines of "-vf cropdetect" are not read.
const QStringList FixedArguments = {
    QStringLiteral("-identify"),  QStringLiteral("-benchmark"), QStringLiteral("-nosound"),
    QStringLiteral("-vo"),        QStringLiteral("null"),       QStringLiteral("-vf"),
    QStringLiteral("cropdetect"), QStringLiteral("-endpos"),    QStringLiteral("1")};

QString lengthToTimeText(QStringView value) {
    const double rounded = roundHalfEven(leadingNumberOrZero(value));
    // A length beyond any real file still gives a time text rather than an overflow.
    constexpr double Longest = 1e15;
    return secondsToTimeText(static_cast<qint64>(std::clamp(rounded, 0.0, Longest)));
}

} // namespace

QString IdentifyResult::sizeText() const {
    return QString::number(width) + u'x' + QString::number(height);
}

IdentifyResult parseIdentifyOutput(const QString& output) {
    IdentifyResult result;
    const QList<QStringView> lines = QStringView(output).split(u'\n');
    for (QStringView line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype firstEquals = line.indexOf(u'=');
        if (firstEquals < 0)
            continue;
        const QStringView key = line.left(firstEquals);
        QStringView value = line.mid(firstEquals + 1);
        const qsizetype secondEquals = value.indexOf(u'=');
        if (secondEquals >= 0)
            value = value.left(secondEquals);

        if (key == u"ID_VIDEO_WIDTH" || key == u"ID_VIDEO_HEIGHT") {
            const std::optional<qint32> number = toInt32(value);
            if (!number)
                return result; // the row keeps what was read so far, without Start and Size
            (key == u"ID_VIDEO_WIDTH" ? result.width : result.height) = *number;
        } else if (key == u"ID_LENGTH") {
            result.lengthText = lengthToTimeText(value);
        } else if (key == u"ID_VIDEO_FORMAT") {
            result.format = value.toString();
        }
    }
    result.complete = true;
    return result;
}

QStringList identifyArguments(const QString& path) {
    QString file = path;
    if (!file.isEmpty() && QDir::isRelativePath(file))
        file.prepend(QStringLiteral("./"));
    return FixedArguments + QStringList{file};
}

void applyIdentifyResult(JobList& list, int row, const IdentifyResult& result) {
    if (result.lengthText) {
        list.setField(row, JobField::End, *result.lengthText);
        list.setField(row, JobField::VideoTime, *result.lengthText);
    }
    if (result.format)
        list.setField(row, JobField::Format, *result.format);
    if (result.complete) {
        list.setField(row, JobField::Start, QString::fromUtf16(ProbeStartText));
        list.setField(row, JobField::Size, result.sizeText());
    }
}

MediaProber::MediaProber(JobList& list, int parallelRuns, int timeoutMs, QObject* parent)
    : QObject(parent), m_list(list),
      m_parallelRuns(parallelRuns > 0 ? parallelRuns : std::max(1, QThread::idealThreadCount())),
      m_timeoutMs(timeoutMs) {}

MediaProber::~MediaProber() {
    // Players still running are ended here; none outlives the prober.
    for (const Run& run : std::as_const(m_running)) {
        disconnect(run.player, nullptr, this, nullptr);
        run.player->kill();
        delete run.player;
    }
}

int MediaProber::add(const QStringList& paths) {
    int added = 0;
    for (const QString& path : paths) {
        const int row = m_list.append(path);
        m_queue.append({m_list.rowId(row), path});
        ++added;
    }
    if (added > 0) {
        setBusy(true);
        startRuns();
    }
    return added;
}

bool MediaProber::isProbing(int row) const {
    const quint64 id = m_list.rowId(row);
    return std::any_of(m_queue.cbegin(), m_queue.cend(),
                       [id](const Pending& each) { return each.rowId == id; }) ||
           std::any_of(m_running.cbegin(), m_running.cend(),
                       [id](const Run& each) { return each.rowId == id; });
}

void MediaProber::startRuns() {
    // A run that cannot start ends inside the loop below, which then goes on with the next.
    if (m_startingRuns)
        return;
    m_startingRuns = true;
    while (m_running.size() < m_parallelRuns && !m_queue.isEmpty()) {
        const Pending next = m_queue.takeFirst();
        if (m_list.indexOfId(next.rowId) < 0)
            continue; // removed before its turn
        auto* player = new ToolProcess(this);
        m_running.append({player, next.rowId, {}});
        connect(player, &ToolProcess::outputRead, this,
                [this, player](const QByteArray& piece) { keepOutput(player, piece); });
        connect(player, &ToolProcess::finished, this, [this, player] { runEnded(player); });
        // A player that has not ended by then is stopped; its row shows what a failed probe
        // shows.
        QTimer::singleShot(m_timeoutMs, player, [this, player] { stopRun(player); });
        player->start(AppFolder() + QString::fromUtf16(kPlayerFileName),
                      identifyArguments(next.path));
    }
    m_startingRuns = false;
    if (m_running.isEmpty() && m_queue.isEmpty())
        setBusy(false);
}

MediaProber::Run* MediaProber::runOf(ToolProcess* player) {
    for (Run& run : m_running) {
        if (run.player == player)
            return &run;
    }
    return nullptr;
}

void MediaProber::keepOutput(ToolProcess* player, const QByteArray& piece) {
    // What comes beyond the limit is still read, so the player never blocks, and dropped.
    Run* run = runOf(player);
    if (run && run->output.size() < OutputLimit)
        run->output += piece.left(OutputLimit - run->output.size());
}

void MediaProber::stopRun(ToolProcess* player) {
    if (Run* run = runOf(player)) {
        run->timedOut = true;
        player->kill();
    }
}

void MediaProber::runEnded(ToolProcess* player) {
    Run* run = runOf(player);
    if (!run)
        return;
    const quint64 rowId = run->rowId;
    // What a stopped player printed is no answer: its row shows a failed probe.
    const QString output = run->timedOut ? QString() : QString::fromUtf8(run->output);
    m_running.removeIf([player](const Run& each) { return each.player == player; });
    disconnect(player, nullptr, this, nullptr);
    player->deleteLater();
    const int row = m_list.indexOfId(rowId);
    if (row >= 0) {
        applyIdentifyResult(m_list, row, parseIdentifyOutput(output));
        emit rowProbed(row);
    }
    startRuns();
}

void MediaProber::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

} // namespace vidora
