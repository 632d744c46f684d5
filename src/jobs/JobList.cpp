/*
 * Keeps the job rows in order, each with an id that never changes, and emits a signal before and
 * after every change so that a model can bracket it. fieldOf maps a JobField to the text member it
 * names, and both field and setField go through it. Removals and clearings push the removed rows,
 * with their positions, onto a bounded stack that undo replays. Locking blocks removal and hides
 * undo; setLocked, keepRemoval and undo emit canUndoChanged only when canUndo's answer flips.
 */
#include "jobs/JobList.h"

#include <algorithm>

namespace vidora {

namespace {

// Serves const and non-const Jobs alike: decltype(&job.path) is const QString* for a const Job and
// QString* otherwise. Status is no text and gives null, so field returns an empty string for it
// and setField returns false.
template <typename J> auto fieldOf(J& job, JobField field) -> decltype(&job.path) {
    switch (field) {
    case JobField::Path:
        return &job.path;
    case JobField::Start:
        return &job.start;
    case JobField::End:
        return &job.end;
    case JobField::Size:
        return &job.size;
    case JobField::Format:
        return &job.format;
    case JobField::Status:
        return nullptr;
    case JobField::VideoTime:
        return &job.videoTime;
    case JobField::StatusDetail:
        return &job.statusDetail;
    case JobField::PrivateFolder:
        return &job.privateFolder;
    }
    // Reached only for a value outside the enumeration.
    return nullptr;
}

} // namespace

QStringList JobList::columnHeaders() {
    return {QStringLiteral("File Name"), QStringLiteral("Start"),  QStringLiteral("End"),
            QStringLiteral("Size"),      QStringLiteral("Format"), QStringLiteral("Status"),
            QStringLiteral("Video Time")};
}

JobField JobList::columnField(int column) {
    // The columns are the first fields of JobField, in the same order.
    return static_cast<JobField>(column);
}

JobList::JobList(QObject* parent) : QObject(parent) {}

Job JobList::at(int row) const {
    return isValidRow(row) ? m_rows[row].job : Job{};
}

QString JobList::field(int row, JobField field) const {
    if (!isValidRow(row))
        return {};
    const QString* value = fieldOf(m_rows[row].job, field);
    return value ? *value : QString();
}

// 0 for a position that does not exist; m_nextId starts at 1, so 0 never names a row.
quint64 JobList::rowId(int row) const {
    return isValidRow(row) ? m_rows[row].id : 0;
}

int JobList::indexOfId(quint64 id) const {
    for (int row = 0; row < count(); ++row) {
        if (m_rows[row].id == id)
            return row;
    }
    return -1;
}

int JobList::append(const QString& path) {
    Row row;
    // m_nextId only grows, so an id is never handed out twice, not even after a removal.
    row.id = m_nextId++;
    row.job.path = path;
    const int index = count();
    emit rowAboutToBeAdded(index);
    m_rows.append(row);
    emit rowAdded(index);
    return index;
}

bool JobList::setField(int row, JobField field, const QString& value) {
    if (!isValidRow(row))
        return false;
    QString* target = fieldOf(m_rows[row].job, field);
    if (!target)
        return false;
    // An unchanged value emits nothing, so listeners such as the store do no work for it.
    if (*target != value) {
        *target = value;
        emit rowChanged(row);
    }
    return true;
}

JobStatus JobList::status(int row) const {
    return isValidRow(row) ? m_rows[row].job.status : JobStatus::None;
}

bool JobList::setStatus(int row, JobStatus status, const QString& detail) {
    if (!isValidRow(row))
        return false;
    Job& job = m_rows[row].job;
    // Only a "Processing" job keeps its private folder.
    const bool keepsFolder = status == JobStatus::Processing;
    // The last clause makes a repeated non-Processing status still clear a leftover folder and
    // announce it.
    if (job.status != status || job.statusDetail != detail ||
        (!keepsFolder && !job.privateFolder.isEmpty())) {
        job.status = status;
        job.statusDetail = detail;
        // Any status change drops the progress, so "Processing 42 %" never outlives its run.
        job.progress = -1;
        if (!keepsFolder)
            job.privateFolder.clear();
        emit rowChanged(row);
    }
    return true;
}

bool JobList::setProgress(int row, int percent) {
    if (!isValidRow(row))
        return false;
    Job& job = m_rows[row].job;
    if (job.status != JobStatus::Processing)
        return false;
    // For example, 150 becomes 100 and -5 becomes 0.
    percent = std::clamp(percent, 0, 100);
    if (job.progress != percent) {
        job.progress = percent;
        emit progressChanged(row);
    }
    return true;
}

bool JobList::remove(int row) {
    if (m_locked || !isValidRow(row))
        return false;
    // The row is copied with its id before it goes, so undo restores the same id.
    keepRemoval({{{row, m_rows[row]}}});
    emit rowAboutToBeRemoved(row);
    m_rows.removeAt(row);
    emit rowRemoved(row);
    return true;
}

bool JobList::clear() {
    if (m_locked)
        return false;
    // An empty list keeps no removal but still emits aboutToClear and cleared and returns true.
    if (!m_rows.isEmpty()) {
        Removal removal;
        for (int row = 0; row < count(); ++row)
            removal.rows.append({row, m_rows[row]});
        keepRemoval(std::move(removal));
    }
    emit aboutToClear();
    m_rows.clear();
    emit cleared();
    return true;
}

void JobList::setLocked(bool locked) {
    if (m_locked == locked)
        return;
    // canUndo depends on m_locked, so locking hides any kept removals and unlocking shows them
    // again.
    const bool couldUndo = canUndo();
    m_locked = locked;
    emit lockedChanged(locked);
    if (canUndo() != couldUndo)
        emit canUndoChanged(canUndo());
}

void JobList::keepRemoval(Removal removal) {
    const bool couldUndo = canUndo();
    m_removals.append(std::move(removal));
    // With UndoDepth 20, the 21st kept removal drops the oldest.
    if (m_removals.size() > UndoDepth)
        m_removals.removeFirst();
    if (!couldUndo)
        emit canUndoChanged(true);
}

bool JobList::undo() {
    if (!canUndo())
        return false;
    // The most recent removal comes back first.
    const Removal removal = m_removals.takeLast();
    // In the order of their old positions, so each lands where it was (or at the end, when
    // rows were removed before it since).
    for (const auto& [position, row] : removal.rows) {
        // For example, a row removed at position 5 goes back at position 3 when the list now holds
        // 3 rows.
        const int at = std::min(position, count());
        emit rowAboutToBeAdded(at);
        m_rows.insert(at, row);
        emit rowAdded(at);
    }
    if (!canUndo())
        emit canUndoChanged(false);
    return true;
}

} // namespace vidora
