#include "capture/CaptureProgress.h"

namespace vidora {

namespace {

constexpr qsizetype kLongestLine = 4096;

// A whole number as FFmpeg writes it; nothing for "N/A" and anything else.
std::optional<qint64> numberValue(QByteArrayView text) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// Hands each whole line of the piece (a CR before its LF dropped) to take, keeping the start of
// an unfinished line in partial for the next piece.
template <typename Take> void takeLines(QByteArray& partial, QByteArrayView piece, Take take) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] != '\n')
            continue;
        partial += piece.sliced(start, i - start);
        QByteArrayView line(partial);
        if (line.endsWith('\r'))
            line.chop(1);
        take(line);
        partial.clear();
        start = i + 1;
    }
    partial += piece.sliced(start);
    // A line that never ends is not a report line; it must not grow without bound.
    if (partial.size() > kLongestLine)
        partial.clear();
}

// The number after "key:" in a line of blank-separated "key:value" fields.
std::optional<qint64> fieldNumber(QByteArrayView line, QByteArrayView key) {
    for (const QByteArray& field : line.toByteArray().split(' ')) {
        if (field.startsWith(key) && field.size() > key.size() && field[key.size()] == ':')
            return numberValue(QByteArrayView(field).sliced(key.size() + 1));
    }
    return std::nullopt;
}

} // namespace

bool CaptureProgressReader::feed(QByteArrayView piece) {
    m_blockEnded = false;
    takeLines(m_partialLine, piece, [this](QByteArrayView line) { takeLine(line); });
    return m_blockEnded;
}

void CaptureProgressReader::takeLine(QByteArrayView line) {
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0)
        return;
    const QByteArrayView key = line.first(equals).trimmed();
    const QByteArrayView value = line.sliced(equals + 1);
    const std::optional<qint64> number = numberValue(value);
    if (key == "frame") {
        if (number)
            m_block.framesCaptured = qMax<qint64>(0, *number);
    } else if (key == "drop_frames") {
        if (number)
            m_block.framesDropped = qMax<qint64>(0, *number);
    } else if (key == "out_time_us") {
        if (number) {
            m_block.elapsedMs = qMax<qint64>(0, *number) / 1000;
            m_blockHasTimeUs = true;
        }
    } else if (key == "out_time_ms") {
        if (number && !m_blockHasTimeUs)
            m_block.elapsedMs = qMax<qint64>(0, *number) / 1000;
    } else if (key == "progress") {
        m_statistics = m_block;
        m_blockHasTimeUs = false;
        m_blockEnded = true;
        if (value.trimmed() == "end")
            m_ended = true;
    }
}

bool CaptureSoundReport::feed(QByteArrayView piece) {
    const qint64 before = m_blocks;
    takeLines(m_partialLine, piece, [this](QByteArrayView line) { takeLine(line); });
    return m_blocks != before;
}

void CaptureSoundReport::takeLine(QByteArrayView line) {
    static constexpr QByteArrayView kLevelKey = "lavfi.astats.Overall.Peak_level=";
    if (line.startsWith("frame:")) {
        m_blockNumber = fieldNumber(line, "frame");
        m_blockStart = fieldNumber(line, "pts");
        return;
    }
    if (!line.startsWith(kLevelKey))
        return;
    const QByteArray value = line.sliced(kLevelKey.size()).trimmed().toByteArray();
    bool ok = false;
    const double level = value.toDouble(&ok);
    // astats writes "-inf" for a silent block; anything else unreadable keeps the last level.
    if (ok)
        m_levelDb = level;
    else if (value == "-inf")
        m_levelDb = -std::numeric_limits<double>::infinity();
    ++m_blocks;
    if (!m_blockNumber || !m_blockStart)
        return;
    if (!m_firstStart)
        m_firstStart = *m_blockStart - *m_blockNumber * kSoundReportSamples;
    const qint64 drift = *m_blockStart - (*m_firstStart + *m_blockNumber * kSoundReportSamples);
    m_driftMs = drift * 1000 / kSoundSampleRate;
    m_blockNumber.reset();
    m_blockStart.reset();
}

} // namespace vidora
