/*
 * Checks JobList, the ordered store of job rows, and JobTableModel, the Qt item model that shows
 * it. JobList holds each row's Job fields, status and a row id that stays with the row, and
 * announces each change through its signals; it also keeps a bounded stack of removals and
 * clearings that undo restores. A locked list still takes appended rows and status writes but
 * refuses removal, clearing and undo. JobTableModel listens to those signals, turns them into Qt's
 * insert, change, remove and reset signals, and is the only place a status and its progress become
 * text. QAbstractItemModelTester in fatal mode checks that the model keeps Qt's model rules
 * through every change.
 */
#include "jobs/JobList.h"
#include "jobs/JobTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <utility>

namespace vidora {
namespace {

// The start time text shared by the table test.
const QString StartText = QStringLiteral("0:00:00");

TEST(JobList, ColumnsAreTheSevenHeadersInOrder) {
    EXPECT_EQ(JobList::columnHeaders(),
              QStringList({"File Name", "Start", "End", "Size", "Format", "Status", "Video Time"}));
    // ColumnCount must stay equal to the header list's length, since the model's column count
    // comes from it.
    EXPECT_EQ(JobList::ColumnCount, JobList::columnHeaders().size());
    // columnField maps a column to the Job field it shows; column 5 is the status.
    EXPECT_EQ(JobList::columnField(0), JobField::Path);
    EXPECT_EQ(JobList::columnField(1), JobField::Start);
    EXPECT_EQ(JobList::columnField(5), JobField::Status);
    EXPECT_EQ(JobList::columnField(6), JobField::VideoTime);
}

TEST(JobList, RowsKeepTheOrderTheyWereAddedInAndTheSameFileMayComeTwice) {
    JobList list;
    QSignalSpy added(&list, &JobList::rowAdded);
    // append returns the index of the new row, which is always the current count.
    EXPECT_EQ(list.append("/videos/b.avi"), 0);
    EXPECT_EQ(list.append("/videos/a b.mkv"), 1);
    EXPECT_EQ(list.append("/videos/b.avi"), 2);

    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(0).path, "/videos/b.avi");
    EXPECT_EQ(list.at(1).path, "/videos/a b.mkv");
    EXPECT_EQ(list.at(2).path, "/videos/b.avi");
    // Row ids do not come from the path, so two rows for one file are separate jobs with separate
    // ids.
    EXPECT_NE(list.rowId(0), list.rowId(2)); // two independent jobs
    ASSERT_EQ(added.size(), 3);
    // The first argument of rowAdded is the new row's index.
    EXPECT_EQ(added.at(2).at(0).toInt(), 2);

    // A new row holds its path and nothing else.
    const Job job = list.at(1);
    EXPECT_TRUE(job.start.isEmpty() && job.end.isEmpty() && job.size.isEmpty() &&
                job.format.isEmpty() && job.status == JobStatus::None && job.videoTime.isEmpty() &&
                job.statusDetail.isEmpty());
}

TEST(JobList, EveryFieldCanBeWrittenAndEachChangeIsAnnounced) {
    JobList list;
    list.append("/v/a.avi");
    list.append("/v/b.avi");
    QSignalSpy changed(&list, &JobList::rowChanged);

    // The status is no text: it is written with its reason, as the run writes it.
    EXPECT_FALSE(list.setField(1, JobField::Status, QStringLiteral("OK")));
    EXPECT_TRUE(list.field(1, JobField::Status).isEmpty());
    EXPECT_TRUE(list.setStatus(1, JobStatus::Failed, QStringLiteral("why")));
    EXPECT_EQ(list.status(1), JobStatus::Failed);
    EXPECT_EQ(list.field(1, JobField::StatusDetail), QStringLiteral("why"));
    // Writing the same status and detail again still returns true but sends no rowChanged, so the
    // count stays at one.
    EXPECT_TRUE(list.setStatus(1, JobStatus::Failed, QStringLiteral("why")));
    EXPECT_EQ(changed.size(), 1) << "the same status again announces nothing";
    // With two rows, index 2 is out of range, so the write fails and the status reads as None.
    EXPECT_FALSE(list.setStatus(2, JobStatus::Succeeded, QString()));
    EXPECT_EQ(list.status(2), JobStatus::None);
    changed.clear();

    const QList<JobField> fields = {JobField::Path,        JobField::Start,  JobField::End,
                                    JobField::Size,        JobField::Format, JobField::VideoTime,
                                    JobField::StatusDetail};
    // Each of the seven writable fields is written once on row 1, and each write sends one
    // rowChanged carrying that row.
    for (int i = 0; i < fields.size(); ++i)
        EXPECT_TRUE(list.setField(1, fields[i], QStringLiteral("value %1").arg(i)));
    for (int i = 0; i < fields.size(); ++i)
        EXPECT_EQ(list.field(1, fields[i]), QStringLiteral("value %1").arg(i));
    const Job job = list.at(1);
    EXPECT_EQ(job.start, "value 1");
    EXPECT_EQ(job.videoTime, "value 5");
    EXPECT_EQ(job.statusDetail, "value 6");
    EXPECT_EQ(list.at(0).path, "/v/a.avi"); // the other row is untouched
    ASSERT_EQ(changed.size(), fields.size());
    for (const QList<QVariant>& arguments : changed)
        EXPECT_EQ(arguments.at(0).toInt(), 1);

    // Writing the value a field already holds changes nothing and announces nothing.
    EXPECT_TRUE(list.setField(1, JobField::Format, "value 4"));
    EXPECT_EQ(changed.size(), fields.size());

    // Rows out of range are refused, and reading them gives empty values rather than failing.
    EXPECT_FALSE(list.setField(2, JobField::Format, "OK"));
    EXPECT_FALSE(list.setField(-1, JobField::Format, "OK"));
    EXPECT_TRUE(list.field(2, JobField::Path).isEmpty());
    EXPECT_TRUE(list.at(-1).path.isEmpty());
}

TEST(JobList, RemovingARowMovesTheLaterOnesUpAndIdsFollowThem) {
    JobList list;
    list.append("/v/0.avi");
    list.append("/v/1.avi");
    list.append("/v/2.avi");
    const quint64 lastId = list.rowId(2);
    QSignalSpy removed(&list, &JobList::rowRemoved);
    int countBefore = -1;
    // The lambda records the count only for row 1's announcement; any other row writes -2, so a
    // stray announcement fails the check below.
    QObject::connect(&list, &JobList::rowAboutToBeRemoved, &list,
                     [&](int row) { countBefore = row == 1 ? list.count() : -2; });

    EXPECT_TRUE(list.remove(1));
    // A count of 3 shows rowAboutToBeRemoved comes before the row leaves the list.
    EXPECT_EQ(countBefore, 3); // announced while the row was still there
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(1).path, "/v/2.avi");
    // The id of the row that was at 2 now finds it at 1: ids follow their rows as later ones move
    // up.
    EXPECT_EQ(list.indexOfId(lastId), 1);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 1);

    // Index 2 is out of range after the removal; failed removals send no rowRemoved.
    EXPECT_FALSE(list.remove(2));
    EXPECT_FALSE(list.remove(-1));
    EXPECT_EQ(removed.size(), 1);

    EXPECT_TRUE(list.remove(1));
    EXPECT_EQ(list.indexOfId(lastId), -1);
    // Ids are never given twice, even after the rows are gone.
    list.append("/v/3.avi");
    // The new row takes index 1 but a new id, distinct from the removed row's id.
    EXPECT_NE(list.rowId(1), lastId);
}

TEST(JobList, ClearRemovesEveryRow) {
    JobList list;
    list.append("/v/a.avi");
    list.append("/v/b.avi");
    QSignalSpy cleared(&list, &JobList::cleared);
    EXPECT_TRUE(list.clear());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(cleared.size(), 1);
    // After clearing, the next append starts again at index 0.
    EXPECT_EQ(list.append("/v/c.avi"), 0);
}

TEST(JobList, ALockedListTakesNewRowsAtItsEndAndStatusesButRemovesNone) {
    JobList list;
    list.append("/v/a.avi");
    list.append("/v/b.avi");
    QSignalSpy locked(&list, &JobList::lockedChanged);
    QSignalSpy added(&list, &JobList::rowAdded);
    QSignalSpy removed(&list, &JobList::rowRemoved);
    QSignalSpy cleared(&list, &JobList::cleared);

    list.setLocked(true);
    EXPECT_TRUE(list.isLocked());
    // A row added during a run comes after every row the run walks.
    EXPECT_EQ(list.append("/v/c.avi"), 2);
    EXPECT_FALSE(list.remove(0));
    EXPECT_FALSE(list.clear());
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(0).path, "/v/a.avi");
    EXPECT_EQ(list.at(2).path, "/v/c.avi");
    // Status writes are still allowed while locked.
    EXPECT_TRUE(list.setStatus(1, JobStatus::Processing, QString()));
    EXPECT_EQ(list.at(1).status, JobStatus::Processing);
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(removed.size() + cleared.size(), 0);

    // Setting the lock to the value it already has sends no lockedChanged, so only two signals
    // arrive.
    list.setLocked(true); // no change, no signal
    list.setLocked(false);
    ASSERT_EQ(locked.size(), 2);
    EXPECT_TRUE(locked.at(0).at(0).toBool());
    EXPECT_FALSE(locked.at(1).at(0).toBool());
    EXPECT_TRUE(list.remove(0));
    EXPECT_TRUE(list.clear());
}

TEST(JobList, RemovalsAndClearingsAreUndoneWithEveryFieldWhereTheRowsWere) {
    JobList list;
    for (const char* path : {"/v/a.avi", "/v/b.avi", "/v/c.avi"})
        list.append(QString::fromLatin1(path));
    list.setField(1, JobField::End, QStringLiteral("0:01:00"));
    list.setStatus(1, JobStatus::Failed, QStringLiteral("No video or audio found"));
    const quint64 idOfB = list.rowId(1);
    QSignalSpy canUndo(&list, &JobList::canUndoChanged);
    // The model is made after the rows exist; the tester checks every insert the undos below
    // produce.
    JobTableModel model(&list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(list.canUndo());
    EXPECT_FALSE(list.undo());

    ASSERT_TRUE(list.remove(1));
    ASSERT_TRUE(list.clear());
    EXPECT_EQ(list.count(), 0);
    // Undo restores the latest step first, so the clearing comes back before the removal.
    ASSERT_TRUE(list.undo()); // the clearing: a and c
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(0).path, "/v/a.avi");
    EXPECT_EQ(list.at(1).path, "/v/c.avi");
    // The removed row returns to its old index 1 between a and c, with every field, its status and
    // its old id.
    ASSERT_TRUE(list.undo()); // the removal: b between them, as it was
    ASSERT_EQ(list.count(), 3);
    const Job b = list.at(1);
    EXPECT_EQ(b.path, "/v/b.avi");
    EXPECT_EQ(b.end, "0:01:00");
    EXPECT_EQ(b.status, JobStatus::Failed);
    EXPECT_EQ(b.statusDetail, "No video or audio found");
    EXPECT_EQ(list.indexOfId(idOfB), 1) << "a probe still running for it finds it again";
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(list.canUndo());
    // canUndoChanged fires only on a change of state: on with the first removal, not again for the
    // clearing, and off after the last undo.
    EXPECT_EQ(canUndo.count(), 2); // on with the first removal, off with the last undo

    // Clearing an empty list leaves nothing to undo; a locked list undoes nothing.
    JobList empty;
    // Clearing a list that is already empty records no undo step.
    empty.clear();
    EXPECT_FALSE(empty.canUndo());
    ASSERT_TRUE(list.remove(0));
    // While locked, canUndo is false even with a removal stored; unlocking makes that step
    // available again.
    list.setLocked(true);
    EXPECT_FALSE(list.canUndo());
    EXPECT_FALSE(list.undo());
    list.setLocked(false);
    EXPECT_TRUE(list.undo());
    EXPECT_EQ(list.at(0).path, "/v/a.avi");

    // Only the last removals are kept.
    for (int i = 0; i < JobList::UndoDepth + 5; ++i) {
        list.append(QStringLiteral("/v/x.avi"));
        list.remove(list.count() - 1);
    }
    int undone = 0;
    while (list.undo())
        ++undone;
    EXPECT_EQ(undone, JobList::UndoDepth);
}

TEST(JobTableModel, ShowsTheHeadersTheFieldsAndTheFailureDetail) {
    JobList list;
    list.append("/v/a.avi");
    JobTableModel model(&list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Seven columns, and any header past the last one is an invalid QVariant.
    ASSERT_EQ(model.columnCount(), 7);
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(),
                  JobList::columnHeaders().at(column));
    EXPECT_FALSE(model.headerData(7, Qt::Horizontal).isValid());

    // Rows added before the model was made are shown from the start.
    ASSERT_EQ(model.rowCount(), 1); // a row that was there before the model
    list.setField(0, JobField::Start, StartText);
    list.setField(0, JobField::End, "0:02:05");
    list.setField(0, JobField::Size, "640x480");
    list.setField(0, JobField::Format, "XVID");
    // The status is set with an empty detail, then the detail is written as an ordinary field.
    list.setStatus(0, JobStatus::Failed, QString());
    list.setField(0, JobField::VideoTime, "0:02:05");
    list.setField(0, JobField::StatusDetail, "The encoder ended with code 1");

    const QStringList expected = {"/v/a.avi", "0:00:00", "0:02:05", "640x480",
                                  "XVID",     "Fail",    "0:02:05"};
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(model.data(model.index(0, column)).toString(), expected[column]);
    // The detail shows as the tooltip of the status column only; other columns have none, and an
    // empty detail gives no tooltip.
    EXPECT_EQ(model.data(model.index(0, 5), Qt::ToolTipRole).toString(),
              "The encoder ended with code 1");
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ToolTipRole).isValid());

    list.setField(0, JobField::StatusDetail, QString());
    EXPECT_FALSE(model.data(model.index(0, 5), Qt::ToolTipRole).isValid());
}

TEST(JobTableModel, OnlyTheTableTurnsAStatusIntoWords) {
    // A status of None reads as empty text.
    const std::pair<JobStatus, const char*> words[] = {{JobStatus::None, ""},
                                                       {JobStatus::Processing, "Processing"},
                                                       {JobStatus::Succeeded, "OK"},
                                                       {JobStatus::Failed, "Fail"},
                                                       {JobStatus::Cancelled, "Cancel"},
                                                       {JobStatus::Missing, "Missing"}};
    JobList list;
    list.append("/v/a.avi");
    JobTableModel model(&list);
    for (const auto& [status, text] : words) {
        list.setStatus(0, status, QString());
        EXPECT_EQ(model.data(model.index(0, 5)).toString(), QString::fromLatin1(text));
        // statusText is static and gives the same words the model's data returns for column 5.
        EXPECT_EQ(JobTableModel::statusText(status), QString::fromLatin1(text));
    }
}

TEST(JobTableModel, AJobInProgressShowsItsPercentUntilItsNextStatus) {
    JobList list;
    list.append("/v/a.avi");
    JobTableModel model(&list);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy rowChanged(&list, &JobList::rowChanged);
    // Only a job in progress has a percent.
    EXPECT_FALSE(list.setProgress(0, 10));
    EXPECT_FALSE(list.setProgress(1, 10));
    list.setStatus(0, JobStatus::Processing, QString());
    EXPECT_EQ(model.data(model.index(0, 5)).toString(), "Processing");
    rowChanged.clear();
    // Progress reaches the view through the model's dataChanged but sends no rowChanged from the
    // list.
    EXPECT_TRUE(list.setProgress(0, 42));
    EXPECT_EQ(model.data(model.index(0, 5)).toString(), "Processing 42 %");
    EXPECT_FALSE(changed.isEmpty()) << "the view is told";
    EXPECT_TRUE(rowChanged.isEmpty()) << "progress is no change of the row itself";
    // Values over 100 show as 100: 140 becomes "Processing 100 %".
    EXPECT_TRUE(list.setProgress(0, 140));
    EXPECT_EQ(model.data(model.index(0, 5)).toString(), "Processing 100 %");
    list.setStatus(0, JobStatus::Succeeded, QString());
    EXPECT_EQ(model.data(model.index(0, 5)).toString(), "OK");
    // A new status drops the stored progress, so Processing set again shows no percent.
    list.setStatus(0, JobStatus::Processing, QString());
    EXPECT_EQ(model.data(model.index(0, 5)).toString(), "Processing") << "a new job starts at none";
}

TEST(JobTableModel, FollowsEveryChangeOfTheList) {
    JobList list;
    JobTableModel model(&list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removedRows(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    list.append("/v/a.avi");
    list.append("/v/b.avi");
    list.append("/v/c.avi");
    EXPECT_EQ(model.rowCount(), 3);
    ASSERT_EQ(inserted.size(), 3);
    // rowsInserted carries parent, first and last; the third append's first row is 2.
    EXPECT_EQ(inserted.at(2).at(1).toInt(), 2);

    list.setStatus(2, JobStatus::Succeeded, QString());
    ASSERT_EQ(changed.size(), 1);
    // Only the changed row is announced: dataChanged's top-left index is row 2.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(model.data(model.index(2, 5)).toString(), "OK");

    list.remove(0);
    EXPECT_EQ(model.rowCount(), 2);
    ASSERT_EQ(removedRows.size(), 1);
    // rowsRemoved's first row is the removed index 0.
    EXPECT_EQ(removedRows.at(0).at(1).toInt(), 0);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "/v/b.avi");
    // The row with OK moved from index 2 to 1 with the removal, and the model shows it at its new
    // place.
    EXPECT_EQ(model.data(model.index(1, 5)).toString(), "OK");

    list.clear();
    EXPECT_EQ(model.rowCount(), 0);
    // Clearing is reported as one model reset, not as row removals.
    EXPECT_EQ(reset.size(), 1);
    // With no rows the index is invalid, so data returns an invalid QVariant.
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
}

TEST(JobTableModel, OutlivesItsList) {
    // The model must stay usable after its list is deleted: it then reports no rows and invalid
    // data.
    auto* list = new JobList;
    list->append("/v/a.avi");
    JobTableModel model(list);
    delete list;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
}

} // namespace
} // namespace vidora
