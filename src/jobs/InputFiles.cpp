/*
 * Decides which paths may enter the job list and words the refusals. A static table of labels and
 * extension lists is turned once into the open dialog's filters and cached. The first filter's
 * patterns also serve drops, together with a fixed list of endings. expandFolders replaces folders
 * by the files below them, and refusalReason with the two message builders explains what was left
 * out.
 */
#include "jobs/InputFiles.h"

#include <QDir>
#include <QFileInfo>

namespace vidora {

namespace {

// Both members point at static literals in FilterRows.
struct FilterRow {
    const char16_t* label;
    // Extensions separated by blanks; empty for the filter of every file.
    const char16_t* extensions;
};

// The open dialog's filters, in the order the dialog lists them.
constexpr FilterRow FilterRows[] = {
    {u"All supported media files",
     u"avi wmv wma asf mov mp4 3gp 3g2 rm rmvb flv mkv m2ts m1v mpe mpg mpeg m2v divx ogm vro "
     u"dr amv ms-dvr dvr-ms m4v qt 3gp2 3gpp mpeg4 rv f4v avs mts tod mpv dat mpeg1 vob mpeg2 "
     u"m2p mod ts tp m2t ogv ogg nsv webm weba mka m4a opus flac oga mxf y4m hevc h264 ivf wav "
     u"mp3 aac"},
    {u"Windows Media files (*.avi;*.wmv;*.wma;*.asf;*.ms-dvr;*.dvr-ms)",
     u"avi wmv wma asf ms-dvr dvr-ms"},
    {u"Mov/MP4 Files (*.mov;*.mp4;*.3gp;*.3g2;*.m4v;*.qt;*.3gp2;*.3gpp;*.mpeg4)",
     u"mov mp4 3gp 3g2 m4v qt 3gp2 3gpp mpeg4"},
    {u"Real Media Files (*.rm;*.rmvb;*.rv)", u"rm rmvb rv"},
    {u"Flash Video files (*.flv;*.f4v)", u"flv f4v"},
    {u"Matroska Video files (*.mkv)", u"mkv"},
    {u"AviSynth Scripts (*.avs)", u"avs"},
    {u"Sony High Definition Video File (*.m2ts;*.mts;*.tod)", u"m2ts mts tod"},
    {u"MPEG-1 Video File (*.m1v;*.mpe;*.mpg;*.mpeg;*.mpv;*.dat;*.mpeg1)",
     u"m1v mpe mpg mpeg mpv dat mpeg1"},
    {u"MPEG-2 Video File (*.m2v;*.mpe;*.mpg;*.mpeg;*.mpv;*.vob;*.mpeg2;*.m2p;*.mod)",
     u"m2v mpe mpg mpeg mpv vob mpeg2 m2p mod"},
    {u"MPEG Transport Stream Files (*.ts;*.tp;*.m2t)", u"ts tp m2t"},
    {u"Divx Video File (*.divx)", u"divx"},
    {u"Ogg Media File (*.ogm;*.ogv;*.ogg)", u"ogm ogv ogg"},
    {u"DVD-VR Video File(*.vro)", u"vro"},
    {u"Nullsoft Stream Video Files (*.nsv)", u"nsv"},
    {u"Other Video File(*.dr;*.amv)", u"dr amv"},
    {u"Other media files (*.webm;*.weba;*.mka;*.m4a;*.opus;*.flac;*.oga;*.mxf;*.y4m;*.hevc;"
     u"*.h264;*.ivf;*.wav;*.mp3;*.aac)",
     u"webm weba mka m4a opus flac oga mxf y4m hevc h264 ivf wav mp3 aac"},
    // "*.*" means every file where it comes from; here names need no dot, so it is "*".
    {u"All files (*.*)", u""},
};

// Endings a drop has always accepted, compared with the upper-cased path with or without a dot
// before them; every ending of the first filter is accepted too, after its dot.
constexpr const char16_t* DropEndings[] = {u"AVI", u"MPG",  u"WMV", u"FLV",  u"ASF", u"MOV",
                                           u"QT",  u"MPEG", u"RM",  u"RMVB", u"MP4", u"3GP",
                                           u"3G2", u"SWF",  u"MKV", u"DIVX"};

// Each extension becomes a pattern: "flv f4v" gives "*.flv" and "*.f4v".
QList<DialogFilter> buildFilters() {
    QList<DialogFilter> filters;
    for (const FilterRow& row : FilterRows) {
        DialogFilter filter;
        filter.label = QString::fromUtf16(row.label);
        const QStringList extensions =
            QString::fromUtf16(row.extensions).split(u' ', Qt::SkipEmptyParts);
        for (const QString& extension : extensions)
            filter.patterns << QStringLiteral("*.") + extension;
        // Only the last row, whose extension list is empty, reaches this and gets "*".
        if (filter.patterns.isEmpty())
            filter.patterns << QStringLiteral("*");
        filters << filter;
    }
    return filters;
}

} // namespace

const QList<DialogFilter>& openDialogFilters() {
    // Built on the first call and kept, so the returned reference stays valid for the program's
    // whole run.
    static const QList<DialogFilter> filters = buildFilters();
    return filters;
}

QString dialogNameFilter(const DialogFilter& filter) {
    // The label keeps its own parentheses: "Flash Video files (*.flv;*.f4v) (*.flv *.f4v)".
    return filter.label + QStringLiteral(" (") + filter.patterns.join(u' ') + u')';
}

QStringList openDialogNameFilters() {
    QStringList filters;
    for (const DialogFilter& filter : openDialogFilters())
        filters << dialogNameFilter(filter);
    return filters;
}

bool isAcceptedDropPath(const QString& path) {
    // Upper-casing the path makes the fixed endings match in any case, with no dot needed.
    const QString upper = path.toUpper();
    for (const char16_t* ending : DropEndings) {
        if (upper.endsWith(QString::fromUtf16(ending)))
            return true;
    }
    // "*.webm" matches the name's end, dot included.
    for (const QString& pattern : openDialogFilters().front().patterns) {
        // mid(1) drops the "*" and keeps the dot, so "cats" does not match ".ts".
        if (path.endsWith(QStringView(pattern).mid(1), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

namespace {

void addFilesBelow(const QString& folder, QStringList& files) {
    const QDir dir(folder);
    // QDir::System also lists pipes, sockets, devices and broken links, so refusalReason can name
    // them later. Hidden is not requested, so hidden entries are left out.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // A link to a folder satisfies neither branch, so it is neither entered nor listed; a link
        // to a file is listed.
        if (entry.isDir() && !entry.isSymLink())
            addFilesBelow(entry.filePath(), files);
        else if (!entry.isDir())
            files << entry.filePath();
    }
}

} // namespace

QStringList expandFolders(const QStringList& paths) {
    QStringList expanded;
    for (const QString& path : paths) {
        // Paths that are not folders, missing ones among them, pass through unchanged in their
        // place.
        if (QFileInfo(path).isDir())
            addFilesBelow(path, expanded);
        else
            expanded << path;
    }
    return expanded;
}

DropDecision acceptDroppedPaths(const QStringList& paths) {
    DropDecision decision;
    for (const QString& path : paths)
        (isAcceptedDropPath(path) ? decision.accepted : decision.refused) << path;
    return decision;
}

QString refusedDropMessage(const QStringList& paths) {
    return QString::fromUtf16(OnlyVideoFilesMessage) + QStringLiteral("\nNot added:\n") +
           paths.join(u'\n');
}

QString refusalReason(const QString& path) {
    // Characters below U+0020 and DEL count as control characters, so line breaks and tabs are
    // among them.
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("its name holds a line break or another control character");
    }
    const QFileInfo info(path);
    // Bytes that are not valid text come back from the file system as U+FFFD, a name under
    // which the file does not exist.
    if (path.contains(QChar::ReplacementCharacter) && !info.exists() && !info.isSymLink())
        return QStringLiteral("its name is not valid text");
    // Folders, pipes and devices get this reason; a path that does not exist gets the empty reason
    // here.
    if (info.exists() && !info.isFile())
        return QStringLiteral("it is not an ordinary file");
    return {};
}

QString refusedFilesMessage(const QStringList& paths) {
    QString text = QStringLiteral("These files were not added:\n");
    for (const QString& path : paths)
        text += u'\n' + path + QStringLiteral(": ") + refusalReason(path) + u'.';
    return text + QStringLiteral("\n\nRename them (use only letters, digits, blanks and "
                                 "punctuation) or copy them into ordinary files, then add them "
                                 "again.");
}

} // namespace vidora
