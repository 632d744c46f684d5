#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

namespace vidora {

class ToolProcess;

// Finds, in the background, the keyframes of a file's video up to a start, the way the encoder
// finds where a copying cut begins (ffprobe lists the video's packets up to the start). One
// question at a time: a new one ends the one still running, whose answer never comes. A lookup
// that takes longer than its time limit is ended and reported as failed, and none outlives this
// object.
class KeyframeLookup : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeLimitMs = 20000;

    explicit KeyframeLookup(QObject* parent = nullptr);
    ~KeyframeLookup() override;

    void setTimeLimit(int ms) { m_timer.setInterval(ms); }
    // The lister; ffprobe from the search path unless set.
    void setProgram(const QString& program) { m_program = program; }

    // Starts looking up the keyframes of `file` up to `start` seconds.
    void lookUp(const QString& file, double start);
    // Ends a running lookup; its answer is dropped.
    void cancel();
    bool isBusy() const { return m_tool != nullptr; }

signals:
    // The keyframes (in seconds, in the file's order; none when there are none) of `file` up to
    // `start`.
    void found(const QString& file, double start, const std::vector<double>& keyframes);
    // The lookup of `file` up to `start` could not be done: ffprobe is missing, failed on the
    // file or took longer than the time limit.
    void failed(const QString& file, double start);

private:
    void onFinished();
    void onTimeLimit();

    QString m_program = QStringLiteral("ffprobe");
    QTimer m_timer;
    ToolProcess* m_tool = nullptr;
    QByteArray m_listing;
    QString m_file;
    double m_start = 0;
};

} // namespace vidora
