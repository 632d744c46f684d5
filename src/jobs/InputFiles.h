#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vidora {

// Which files may enter the job list: the open dialog's title and filters, and the endings a
// drop (and the command line) accepts: every ending the dialog's first filter offers, and the
// endings a drop has always taken (SWF, which no filter lists, among them).

inline constexpr char16_t OpenDialogTitle[] = u"Open Video File";
inline constexpr char16_t OnlyVideoFilesMessage[] = u"Only Video files are allowed!";

// One filter of the open dialog: the label the user sees and the file patterns it selects.
struct DialogFilter {
    QString label;
    QStringList patterns; // "*.avi", ...; "*" for every file
};

// The 18 filters in their order; the first is selected when the dialog opens.
const QList<DialogFilter>& openDialogFilters();

// A filter as QFileDialog takes it: the label, a blank, the patterns separated by blanks in
// parentheses. QFileDialog reads the patterns from the last parentheses only, so a label that
// lists its own patterns ("Flash Video files (*.flv;*.f4v)") is kept whole; with the option
// QFileDialog::HideNameFilterDetails the dialog shows exactly the label.
QString dialogNameFilter(const DialogFilter& filter);
// dialogNameFilter of every filter, in order.
QStringList openDialogNameFilters();

// Whether a dropped path may enter the list: its text ends, in any case, in one of the endings
// a drop has always taken (without a dot, so "STORM" ends in "RM") or in a dot and an ending of
// the dialog's first filter ("clip.webm"; "cats" is no ".ts").
bool isAcceptedDropPath(const QString& path);

// The paths with every folder among them replaced by the files below it, recursively, in name
// order (folders are entered where their name comes; links to folders are not followed, so a
// loop ends). Hidden files and folders are left out.
QStringList expandFolders(const QStringList& paths);

struct DropDecision {
    QStringList accepted; // in the order the drop delivered them
    QStringList refused;  // the others, in the same order
};
DropDecision acceptDroppedPaths(const QStringList& paths);

// The message for the refused paths of a drop: "Only Video files are allowed!" and their names.
QString refusedDropMessage(const QStringList& paths);

// Why a file cannot enter the list, or the empty text when it can: its name holds a line end or
// another control character (the player's output and the list would break on it), its name is
// not valid text in the file system's encoding (the file could not be found again under it), or
// it is there but not an ordinary file (a pipe or a device would never end a probe).
QString refusalReason(const QString& path);

// The one message for the files an add refused: each one with its reason, then what to do.
QString refusedFilesMessage(const QStringList& paths);

} // namespace vidora
