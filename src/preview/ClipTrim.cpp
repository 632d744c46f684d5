/*
 * Keeps the trimming window's markers and time texts in step and works out the note on where a
 * video-copying cut really begins. The constructor takes the handed-over texts as they are and
 * clamps only the markers into 0 to the file's length. Releasing a marker rewrites its text from
 * the clamped second and recomputes the clip text. For the note, keyframeQuestion names a start
 * whose keyframes are still unknown, takeKeyframes or keyframeLookupFailed record the answer, and
 * cutNote reads that state.
 */
#include "preview/ClipTrim.h"

#include "base/TextValues.h"
#include "launcher/KeyframeCut.h"
#include "preview/PreviewState.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace vidora {

namespace {

// A time past the file's length stands at the maximum, and one below zero stands at 0.
int markerAt(const QString& timeText, int maximum) {
    return std::clamp<int>(previewSeconds(timeText), 0, maximum);
}

} // namespace

// m_maximum must be set before the markers, because markerAt reads it; the header declares it
// before them, which fixes this order.
ClipTrim::ClipTrim(const TrimHandOver& handOver)
    : m_file(handOver.file), m_maximum(previewSeconds(handOver.videoTime)),
      m_startMarker(markerAt(handOver.start, m_maximum)),
      m_endMarker(markerAt(handOver.end, m_maximum)), m_startText(handOver.start),
      m_endText(handOver.end), m_clipText(durationText(handOver.start, handOver.end)),
      m_copiesVideo(handOver.copiesVideo) {}

QString ClipTrim::caption() const {
    return QStringLiteral("Clip Time  -  ") + m_file;
}

void ClipTrim::releaseStartMarker(int seconds) {
    m_startMarker = std::clamp(seconds, 0, m_maximum);
    m_startText = secondsToTimeText(m_startMarker);
    m_clipText = durationText(m_startText, m_endText);
}

void ClipTrim::releaseEndMarker(int seconds) {
    m_endMarker = std::clamp(seconds, 0, m_maximum);
    m_endText = secondsToTimeText(m_endMarker);
    m_clipText = durationText(m_startText, m_endText);
}

QString ClipTrim::cutNote() const {
    const std::optional<qint64> start = timeTextToSeconds(m_startText);
    // A cut from the beginning starts at the first picture, whatever the keyframes.
    if (!m_copiesVideo || !start || *start <= 0)
        return {};
    // m_keyframesUpTo starts at -1, so any positive start lands here until a listing covering it
    // arrives; a failure is only counted for exactly this start.
    if (double(*start) > m_keyframesUpTo) {
        if (m_failedStart == double(*start))
            return QStringLiteral("Starts at the last keyframe before %1").arg(m_startText);
        return QStringLiteral("Looking for the keyframe before %1 \u2026").arg(m_startText);
    }
    const std::optional<double> keyframe = keyframeAtOrBefore(m_keyframes, double(*start));
    // A file whose first keyframe comes late still starts at its first picture.
    const double cut = keyframe.value_or(0.0);
    // A keyframe on the start itself (90.0 for a start of 90) leaves no note, since the cut begins
    // where the marker stands.
    if (cut >= double(*start) - 1e-6)
        return {};
    return QStringLiteral("Starts at %1, the keyframe before %2")
        .arg(secondsToTimeText(qint64(std::floor(cut + 1e-6))), m_startText);
}

// Holds a value under the same conditions as cutNote's "Looking for" text, so the note stays there
// until takeKeyframes covers this start or keyframeLookupFailed names it.
std::optional<double> ClipTrim::keyframeQuestion() const {
    const std::optional<qint64> start = timeTextToSeconds(m_startText);
    if (!m_copiesVideo || !start || *start <= 0 || double(*start) <= m_keyframesUpTo ||
        m_failedStart == double(*start))
        return std::nullopt;
    return double(*start);
}

// A late answer for an earlier, smaller start is dropped, so the known range never shrinks.
void ClipTrim::takeKeyframes(double upTo, const std::vector<double>& keyframes) {
    // A listing from the beginning up to a later time holds every keyframe of an earlier one.
    if (upTo <= m_keyframesUpTo)
        return;
    m_keyframes = keyframes;
    m_keyframesUpTo = upTo;
}

// Only one failed start is kept; a new failure replaces it, so going back to an earlier failed
// start asks again.
void ClipTrim::keyframeLookupFailed(double start) {
    m_failedStart = start;
}

bool ClipTrim::canAccept() const {
    const std::optional<qint64> start = timeTextToSeconds(m_startText);
    const std::optional<qint64> end = timeTextToSeconds(m_endText);
    // An empty or non-time text fails, and so does a start equal to the end.
    return start && end && *start < *end;
}

QString ClipTrim::durationText(const QString& start, const QString& end) {
    // Widened to qint64 before subtracting; the amount keeps crossed markers from showing a
    // negative duration.
    return secondsToTimeText(qAbs(qint64(previewSeconds(end)) - previewSeconds(start)));
}

} // namespace vidora
