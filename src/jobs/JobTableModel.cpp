/*
 * Adapts a JobList to QAbstractTableModel by turning each before/after signal pair into the
 * matching begin and end call. The model keeps its own row count, so the view sees the new count
 * only at the end call. rowChanged and progressChanged both refresh a whole row. The list is held
 * through a QPointer, and when it is destroyed the model resets to zero rows.
 */
#include "jobs/JobTableModel.h"

#include "jobs/JobList.h"

namespace vidora {

JobTableModel::JobTableModel(JobList* list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list) {
    // Without a list, the model stays at zero rows and follows nothing.
    if (!m_list)
        return;
    // Rows that exist before construction are counted here, since no insert signal announces them.
    m_rowCount = m_list->count();
    connect(m_list, &JobList::rowAboutToBeAdded, this, &JobTableModel::onRowAboutToBeAdded);
    connect(m_list, &JobList::rowAdded, this, &JobTableModel::onRowAdded);
    connect(m_list, &JobList::rowChanged, this, &JobTableModel::onRowChanged);
    connect(m_list, &JobList::progressChanged, this, &JobTableModel::onRowChanged);
    connect(m_list, &JobList::rowAboutToBeRemoved, this, &JobTableModel::onRowAboutToBeRemoved);
    connect(m_list, &JobList::rowRemoved, this, &JobTableModel::onRowRemoved);
    connect(m_list, &JobList::aboutToClear, this, &JobTableModel::onAboutToClear);
    connect(m_list, &JobList::cleared, this, &JobTableModel::onCleared);
    // The reset pair ends with m_rowCount at 0, and the QPointer is null from then on, so data
    // returns nothing.
    connect(m_list, &QObject::destroyed, this, [this] {
        onAboutToClear();
        onCleared();
    });
}

// A progress of -1 shows "Processing", and 42 shows "Processing 42 %".
QString JobTableModel::statusText(JobStatus status, int progress) {
    if (status == JobStatus::Processing && progress >= 0)
        return QStringLiteral("Processing %1 %").arg(progress);
    return statusText(status);
}

QString JobTableModel::statusText(JobStatus status) {
    switch (status) {
    case JobStatus::None:
        return {};
    case JobStatus::Processing:
        return QStringLiteral("Processing");
    case JobStatus::Succeeded:
        return QStringLiteral("OK");
    case JobStatus::Failed:
        return QStringLiteral("Fail");
    case JobStatus::Cancelled:
        return QStringLiteral("Cancel");
    case JobStatus::Missing:
        return QStringLiteral("Missing");
    }
    return {};
}

int JobTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int JobTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : JobList::ColumnCount;
}

QVariant JobTableModel::data(const QModelIndex& index, int role) const {
    // m_rowCount keeps out rows the view has not been told of yet, and isValidRow keeps out rows
    // the list no longer has.
    if (!m_list || !index.isValid() || index.row() >= m_rowCount ||
        !m_list->isValidRow(index.row()))
        return {};
    const JobField field = JobList::columnField(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The Status cell is built from the status and progress, because field returns no text for
        // Status.
        if (field == JobField::Status)
            return statusText(m_list->status(index.row()), m_list->at(index.row()).progress);
        return m_list->field(index.row(), field);
    case Qt::ToolTipRole:
        // Only the Status cell has a tooltip, and only when a detail is set.
        if (field == JobField::Status) {
            const QString detail = m_list->field(index.row(), JobField::StatusDetail);
            if (!detail.isEmpty())
                return detail;
        }
        return {};
    default:
        return {};
    }
}

QVariant JobTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= JobList::ColumnCount)
        return {};
    return JobList::columnHeaders().at(section);
}

void JobTableModel::onRowAboutToBeAdded(int row) {
    beginInsertRows(QModelIndex(), row, row);
}

void JobTableModel::onRowAdded(int) {
    // The count grows before endInsertRows, so the view reads the new count when the insertion
    // ends.
    ++m_rowCount;
    endInsertRows();
}

void JobTableModel::onRowChanged(int row) {
    // Rows the view does not know of yet are ignored.
    if (row < 0 || row >= m_rowCount)
        return;
    emit dataChanged(index(row, 0), index(row, JobList::ColumnCount - 1));
}

void JobTableModel::onRowAboutToBeRemoved(int row) {
    if (row < 0 || row >= m_rowCount)
        return;
    // A removal outside the known range gets neither a begin nor an end; m_removing pairs the end
    // with its own begin.
    m_removing = row;
    beginRemoveRows(QModelIndex(), row, row);
}

void JobTableModel::onRowRemoved(int row) {
    if (row != m_removing)
        return;
    m_removing = -1;
    --m_rowCount;
    endRemoveRows();
}

void JobTableModel::onAboutToClear() {
    // m_resetting keeps beginResetModel and endResetModel paired, so an aboutToClear that arrives
    // during a reset is ignored.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void JobTableModel::onCleared() {
    // A cleared signal without an earlier begin does nothing.
    if (!m_resetting)
        return;
    m_resetting = false;
    m_rowCount = 0;
    endResetModel();
}

} // namespace vidora
