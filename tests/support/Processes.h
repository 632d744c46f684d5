#pragma once

#include <QList>
#include <QtGlobal>

namespace vidora::test {

// Whether a process with this id still runs (a zombie counts as ended).
bool processRuns(qint64 pid);

// The state letter /proc tells of a process ('T' when stopped, 'Z' for a zombie); '?' when it
// is gone.
char processState(qint64 pid);

// The processes whose parent is this one, as /proc tells them now.
QList<qint64> childProcesses(qint64 parent);

} // namespace vidora::test
