#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace vidora {

// What the job list hands the trimming window: TrimFile and TrimTimes (the job's Start, End
// and Video Time).
struct TrimHandOver {
    QString file;
    QString start;
    QString end;
    QString videoTime;
    // Whether the chosen profile copies the video, which can only be cut at a keyframe; false
    // when it encodes the video again.
    bool copiesVideo = false;
};

// The trimming window's marker logic without the window: the start and end markers in
// seconds, the start, end and clip time texts, and the check of "OK". Times are compared as
// seconds, so 9:00:00 comes before 10:00:00 and an end before the start is refused.
class ClipTrim {
public:
    explicit ClipTrim(const TrimHandOver& handOver);

    // "Clip Time  -  " and the file.
    QString caption() const;
    // Both markers range from 0 to the file's length in seconds.
    int markerMaximum() const { return m_maximum; }
    int startMarker() const { return m_startMarker; }
    int endMarker() const { return m_endMarker; }
    QString startText() const { return m_startText; }
    QString endText() const { return m_endText; }
    QString clipText() const { return m_clipText; }

    // A marker released at this second (also what the keys I and O do): its text and the clip
    // duration follow. The markers may cross; accepting checks them.
    void releaseStartMarker(int seconds);
    void releaseEndMarker(int seconds);

    // Where a cut that copies the video really starts, when that is before the start marker:
    // "Starts at 0:01:28, the keyframe before 0:01:30"; empty otherwise. While the keyframe is
    // not known yet, that it is being looked for; when it could not be found, that the cut
    // starts at a keyframe before the start all the same.
    QString cutNote() const;

    // The start (seconds) whose keyframe is to be looked up for the note: the file's keyframes
    // up to it are not known, and no lookup up to it has failed. Empty when nothing is needed.
    std::optional<double> keyframeQuestion() const;
    // The file's keyframes (seconds) from its beginning up to `upTo`: what a lookup found.
    void takeKeyframes(double upTo, const std::vector<double>& keyframes);
    // The lookup up to `start` found nothing: no more are made for that start.
    void keyframeLookupFailed(double start);

    // Whether "OK" may write the texts: both are times and the start lies before the end.
    bool canAccept() const;

    // The clip duration text of two time texts: the amount of end - start, without its sign.
    static QString durationText(const QString& start, const QString& end);

private:
    QString m_file;
    int m_maximum = 0;
    int m_startMarker = 0;
    int m_endMarker = 0;
    QString m_startText;
    QString m_endText;
    QString m_clipText;
    bool m_copiesVideo = false;
    // The keyframes found from the file's beginning up to m_keyframesUpTo seconds.
    std::vector<double> m_keyframes;
    double m_keyframesUpTo = -1;
    std::optional<double> m_failedStart;
};

} // namespace vidora
