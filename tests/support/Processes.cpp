/*
 * Reads the Linux /proc files afresh on each call to tell whether a process runs, its state letter
 * and its children. processRuns is built on processState, and both that and childProcesses read
 * the fields of /proc/<pid>/stat that come after the last closing parenthesis.
 */
#include "support/Processes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace vidora::test {

bool processRuns(qint64 pid) {
    // A vanished process ('?') and a zombie ('Z') both count as ended.
    const char state = processState(pid);
    return state != '?' && state != 'Z';
}

char processState(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return '?';
    // The state follows the command name in parentheses, which may hold blanks.
    const QByteArray line = stat.readAll();
    // The last ')' is used because the name may itself hold one; in "123 (my app) S 1", ')' is at
    // 11 and the state at 13.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : '?';
}

QList<qint64> childProcesses(qint64 parent) {
    QList<qint64> children;
    // Numeric folders are processes, and entries such as self are skipped; a process that ends
    // between the listing and the open is skipped too.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After the command name in parentheses: the state, then the parent's id.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            children << pid;
    }
    return children;
}

} // namespace vidora::test
