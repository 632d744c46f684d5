/*
 * Mirrors a JobList into a JSON array file: every rowAdded, rowChanged, rowRemoved and cleared
 * signal rewrites the whole file, and restore reads it back. Each row becomes an object with the
 * text fields of kFieldNames, a status name, and the private folder only when it is non-empty.
 * Statuses are stored by name, not by enumeration value. restore appends rows through the list's
 * own methods with m_restoring set, so that the changes it makes do not each trigger a save.
 */
#include "jobs/JobListStore.h"

#include "jobs/JobList.h"
#include "launcher/OutputFiles.h"
#include "platform/Inifun.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <array>
#include <utility>

namespace vidora {

namespace {

// The names of a row's fields in the file.
constexpr std::array<std::pair<JobField, const char*>, 7> kFieldNames{{
    {JobField::Path, "path"},
    {JobField::Start, "start"},
    {JobField::End, "end"},
    {JobField::Size, "size"},
    {JobField::Format, "format"},
    {JobField::VideoTime, "videoTime"},
    {JobField::StatusDetail, "statusDetail"},
}};

// Statuses by their names in the file, so the file does not depend on the enumeration's order.
constexpr std::array<std::pair<JobStatus, const char*>, 6> kStatusNames{{
    {JobStatus::None, ""},
    {JobStatus::Processing, "processing"},
    {JobStatus::Succeeded, "ok"},
    {JobStatus::Failed, "fail"},
    {JobStatus::Cancelled, "cancel"},
    {JobStatus::Missing, "missing"},
}};

// The private folder of a job in progress.
constexpr char kPrivateFolderName[] = "privateFolder";

// A status missing from the table gives an empty name.
QString statusName(JobStatus status) {
    for (const auto& [each, name] : kStatusNames)
        if (each == status)
            return QString::fromLatin1(name);
    return {};
}

// Any text not in the table, including a missing key, gives None.
JobStatus statusNamed(const QString& text) {
    for (const auto& [status, name] : kStatusNames)
        if (text == QLatin1StringView(name))
            return status;
    return JobStatus::None;
}

} // namespace

JobListStore::JobListStore(JobList& list, QString filePath, QObject* parent)
    : QObject(parent), m_list(list), m_filePath(std::move(filePath)) {
    const auto changed = [this] {
        if (!m_restoring)
            save();
    };
    // progressChanged and lockedChanged are not followed, so progress and locking never write the
    // file.
    connect(&m_list, &JobList::rowAdded, this, changed);
    connect(&m_list, &JobList::rowChanged, this, changed);
    connect(&m_list, &JobList::rowRemoved, this, changed);
    connect(&m_list, &JobList::cleared, this, changed);
}

QString JobListStore::defaultFilePath() {
    return QFileInfo(settingsFilePath()).absolutePath() + QStringLiteral("/joblist.dat");
}

bool JobListStore::save() const {
    QJsonArray rows;
    for (int row = 0; row < m_list.count(); ++row) {
        QJsonObject object;
        for (const auto& [field, name] : kFieldNames)
            object.insert(QLatin1StringView(name), m_list.field(row, field));
        object.insert(QLatin1StringView("status"), statusName(m_list.status(row)));
        // Where a job in progress writes, so that a restore after a crash can clear it away.
        if (const QString folder = m_list.field(row, JobField::PrivateFolder); !folder.isEmpty())
            object.insert(QLatin1StringView(kPrivateFolderName), folder);
        rows.append(object);
    }
    // QSaveFile writes a temporary file that commit puts in place; if open or writing fails, the
    // old file stays as it was.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    return file.commit();
}

bool JobListStore::restore() {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A parse error gives a document that is no array, so restore returns false before touching
    // the list.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return false;
    m_restoring = true;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        const QString path = object.value(QLatin1StringView("path")).toString();
        // Rows without a path are skipped; a missing key reads as an empty string.
        if (path.isEmpty())
            continue;
        const int row = m_list.append(path);
        if (row < 0)
            break;
        // The path was already set by append, and setField on the other fields emits rowChanged,
        // which m_restoring keeps from saving.
        for (const auto& [field, name] : kFieldNames)
            if (field != JobField::Path)
                m_list.setField(row, field, object.value(QLatin1StringView(name)).toString());
        JobStatus status = statusNamed(object.value(QLatin1StringView("status")).toString());
        // The detail is read back from the row, where the loop above has just written it.
        QString detail = m_list.field(row, JobField::StatusDetail);
        // A job cut off by the program's end is converted again by the next run; what its
        // encoder left, when it was cut off too, goes.
        if (status == JobStatus::Processing) {
            status = JobStatus::None;
            detail.clear();
            if (const QString folder =
                    object.value(QLatin1StringView(kPrivateFolderName)).toString();
                !folder.isEmpty())
                removeCutOffPrivateFolder(QFile::encodeName(folder).toStdString());
        }
        // A file that is gone overrides any stored status, "ok" included, and loses its detail.
        if (!QFileInfo(path).isFile()) {
            status = JobStatus::Missing;
            detail.clear();
        }
        // The status here is never "Processing", so setStatus clears the private folder and the
        // list does not keep it.
        m_list.setStatus(row, status, detail);
    }
    // Nothing is saved by the restore itself; the file is rewritten at the next change.
    m_restoring = false;
    return true;
}

} // namespace vidora
