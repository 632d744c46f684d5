/*
 * Checks the rules for which files may enter the job list: the open dialog's title and eighteen
 * filters, the endings a drop accepts, the MIME types the desktop entry declares, the reasons an
 * existing path is refused, and how folders expand into files. openDialogFilters supplies label
 * and pattern pairs, and openDialogNameFilters turns them into the strings QFileDialog takes; one
 * test asks Qt's own dialog to read them back as the same labels and patterns. Dropped paths go
 * through isAcceptedDropPath and acceptDroppedPaths, whose refused list feeds refusedDropMessage.
 * refusalReason and refusedFilesMessage are checked against real files, pipes and links made in a
 * temporary folder.
 */
#include "jobs/InputFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vidora {
namespace {

TEST(OpenDialog, TitleAndTheEighteenLabelsInOrder) {
    EXPECT_EQ(QString::fromUtf16(OpenDialogTitle), "Open Video File");
    const QList<DialogFilter>& filters = openDialogFilters();
    // Index 0 is the combined filter, 1 to 16 are the named families and 17 takes every file; the
    // tests below rely on this layout.
    ASSERT_EQ(filters.size(), 18);
    EXPECT_EQ(filters[0].label, "All supported media files");
    EXPECT_EQ(filters[1].label, "Windows Media files (*.avi;*.wmv;*.wma;*.asf;*.ms-dvr;*.dvr-ms)");
    EXPECT_EQ(filters[7].label, "Sony High Definition Video File (*.m2ts;*.mts;*.tod)");
    EXPECT_EQ(filters[13].label, "DVD-VR Video File(*.vro)");
    EXPECT_EQ(filters[15].label, "Other Video File(*.dr;*.amv)");
    EXPECT_EQ(filters[16].label,
              "Other media files (*.webm;*.weba;*.mka;*.m4a;*.opus;*.flac;*.oga;*.mxf;*.y4m;"
              "*.hevc;*.h264;*.ivf;*.wav;*.mp3;*.aac)");
    EXPECT_EQ(filters[17].label, "All files (*.*)");
}

// The labels of filters 2 to 17 name their own patterns; what they select must be just that.
TEST(OpenDialog, EachLabelledFilterSelectsThePatternsItsLabelNames) {
    const QList<DialogFilter>& filters = openDialogFilters();
    // Only indexes 1 to 16 are checked: filter 0's label names no patterns, and filter 17's label
    // says "*.*" while its pattern is "*", as the name-filter test shows.
    for (int i = 1; i <= 16; ++i) {
        const QString& label = filters[i].label;
        // The last '(' is taken so the final group is found even without a blank before it, as in
        // "DVD-VR Video File(*.vro)".
        const qsizetype open = label.lastIndexOf(u'(');
        ASSERT_GT(open, 0) << label.toStdString();
        ASSERT_TRUE(label.endsWith(u')')) << label.toStdString();
        // mid drops the '(' and the closing ')': for "X (*.a;*.b)" the size is 11 and open is 2,
        // so mid(3, 7) gives "*.a;*.b", which splits into "*.a" and "*.b".
        const QStringList named = label.mid(open + 1, label.size() - open - 2).split(u';');
        EXPECT_EQ(filters[i].patterns, named) << label.toStdString();
    }
}

// "All supported media files" is exactly every extension that one of the named filters offers.
TEST(OpenDialog, TheFirstFilterSelectsEveryNamedExtension) {
    const QList<DialogFilter>& filters = openDialogFilters();
    QSet<QString> named;
    for (int i = 1; i <= 16; ++i)
        for (const QString& pattern : filters[i].patterns)
            named.insert(pattern);
    const QStringList all = filters[0].patterns;
    // The count fixes the list's length, which the set comparison alone cannot, since a set drops
    // duplicates and order; the first and last entries fix both ends of the order.
    EXPECT_EQ(all.size(), 63);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()), named);
    EXPECT_EQ(all.first(), "*.avi");
    EXPECT_EQ(all.last(), "*.aac");
}

TEST(OpenDialog, NameFiltersKeepTheLabelAndListPatternsWithBlanks) {
    const QStringList filters = openDialogNameFilters();
    ASSERT_EQ(filters.size(), 18);
    // Each name filter is the full label followed by the patterns again, blank-separated in their
    // own parentheses, so a label that already names patterns carries two groups.
    EXPECT_EQ(filters[4], "Flash Video files (*.flv;*.f4v) (*.flv *.f4v)");
    // The "All files" pattern is a bare "*", so names without any dot match too.
    EXPECT_EQ(filters[17], "All files (*.*) (*)");
    EXPECT_TRUE(filters[0].startsWith("All supported media files (*.avi *.wmv *.wma *.asf "));
}

// Asks Qt's own dialog what it makes of the filters: the labels it shows, and the patterns it
// filters the folder with.
TEST(OpenDialog, QtsDialogShowsTheExactLabelsAndFiltersByThePatterns) {
    QFileDialog dialog;
    // The widget dialog is needed for its combo box and model to exist as children;
    // HideNameFilterDetails makes Qt show the text before the trailing pattern group, which is why
    // each item equals the bare label.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(openDialogNameFilters());

    const QList<DialogFilter>& filters = openDialogFilters();
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(combo->itemText(i), filters[i].label);
    EXPECT_EQ(combo->currentIndex(), 0);

    // The dialog's file-system model holds the patterns the selected filter applies to the folder
    // listing.
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < 18; ++i) {
        // Selecting the full name filter makes Qt parse its trailing group; the model's patterns
        // must equal the filter's own list, so the doubled groups from openDialogNameFilters parse
        // as intended.
        dialog.selectNameFilter(openDialogNameFilters()[i]);
        EXPECT_EQ(model->nameFilters(), filters[i].patterns) << filters[i].label.toStdString();
    }

    // QDir::match compares wildcards without regard to case, which is why "HOLIDAY.MKV" and "Phone
    // Clip.M4V" match lower-case patterns.
    const auto matches = [&](int filter, const QString& name) {
        return QDir::match(filters[filter].patterns, name);
    };
    EXPECT_TRUE(matches(0, "holiday.avi"));
    EXPECT_TRUE(matches(0, "HOLIDAY.MKV"));
    EXPECT_TRUE(matches(0, "show.dvr-ms"));
    EXPECT_TRUE(matches(0, "download.webm"));
    EXPECT_TRUE(matches(0, "Phone Clip.M4V"));
    EXPECT_TRUE(matches(16, "voice.opus"));
    EXPECT_FALSE(matches(16, "clip.avi"));
    EXPECT_FALSE(matches(0, "notes.txt"));
    EXPECT_FALSE(matches(0, "clip.swf")); // only a drop takes SWF
    EXPECT_TRUE(matches(17, "README"));   // every file, with or without a dot
    EXPECT_TRUE(matches(17, "notes.txt"));
}

TEST(Drop, AcceptsTheVideoEndingsInAnyCaseWithOrWithoutADot) {
    // The endings in this first group match as bare suffixes in any case: "/v/STORM" passes
    // because it ends in "RM", and "/v/clipavi" because it ends in "avi".
    for (const QString path :
         {"/v/a.avi", "/v/a.MPG", "/v/a.wmv", "/v/a.flv", "/v/a.asf", "/v/a.mov", "/v/a.qt",
          "/v/a.mpeg", "/v/a.rm", "/v/a.Rmvb", "/v/a.mp4", "/v/a.3gp", "/v/a.3g2", "/v/a.swf",
          "/v/a.mkv", "/v/a.divx", "/v/STORM", "/v/clipavi", "/v/ünïcode 動画.AvI"})
        EXPECT_TRUE(isAcceptedDropPath(path)) << path.toStdString();
    // Every ending the open dialog offers, after its dot.
    for (const QString path :
         {"/v/a.webm", "/v/a.M4V", "/v/a.m2ts", "/v/a.ogg", "/v/a.wma", "/v/a.mp3", "/v/a.ts",
          "/v/a.opus", "/v/a.flac", "/v/a.y4m", "/v/a.dvr-ms", "/v/a b.h264", "/v/a.Mts"})
        EXPECT_TRUE(isAcceptedDropPath(path)) << path.toStdString();
    // The dialog's endings need their dot: "/v/cats" ends in "ts" and "/v/cliph264" in "h264" yet
    // both are refused. Only the final ending counts, so "a.avi.txt" and "a.webm.part" fail, a
    // trailing blank spoils "a.avi ", and an empty path is refused.
    for (const QString path : {"/v/a.txt", "/v/a.avi.txt", "/v/a.avi ", "/v/a", "", "/v/cats",
                               "/v/cliph264", "/v/a.webm.part", "/v/opus"})
        EXPECT_FALSE(isAcceptedDropPath(path)) << path.toStdString();
}

TEST(Drop, KeepsEveryAcceptedPathAndNamesTheRefusedOnes) {
    // Both lists keep the order the paths were dropped in.
    const DropDecision mixed =
        acceptDroppedPaths({"/v/a.avi", "/v/notes.txt", "/v/b.mp4", "/v/c.webm", "/v/list.pdf"});
    EXPECT_EQ(mixed.accepted, QStringList({"/v/a.avi", "/v/b.mp4", "/v/c.webm"}));
    EXPECT_EQ(mixed.refused, QStringList({"/v/notes.txt", "/v/list.pdf"}));
    // The message opens with the fixed refusal text and names only the refused paths.
    const QString message = refusedDropMessage(mixed.refused);
    EXPECT_TRUE(message.startsWith(u"Only Video files are allowed!")) << message.toStdString();
    EXPECT_TRUE(message.contains(u"/v/notes.txt") && message.contains(u"/v/list.pdf"));
    EXPECT_FALSE(message.contains(u"a.avi"));

    // Duplicates are neither merged nor refused: the same path dropped twice gives two accepted
    // entries.
    const DropDecision fine = acceptDroppedPaths({"/v/b.mp4", "/v/a.avi", "/v/b.mp4"});
    EXPECT_EQ(fine.accepted, QStringList({"/v/b.mp4", "/v/a.avi", "/v/b.mp4"}));
    EXPECT_TRUE(fine.refused.isEmpty());

    EXPECT_EQ(QString::fromUtf16(OnlyVideoFilesMessage), "Only Video files are allowed!");
}

// The MIME types of the installed desktop entry: the file manager hands the program only files
// of these types, so each must be one the program takes, and each ending it takes that the
// shared MIME database knows must have its type declared.
TEST(DesktopEntry, DeclaresTheTypesOfTheAcceptedEndingsAndNoOther) {
    // VIDORA_SOURCE_DIR points the test at the desktop entry template in the source tree; if
    // several MimeType= lines occur, the last one wins.
    QFile entry(QStringLiteral(VIDORA_SOURCE_DIR "/resources/desktop/vidora.desktop.in"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList declared;
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith("MimeType="))
            declared = QString::fromUtf8(line.mid(9)).split(u';', Qt::SkipEmptyParts);
    ASSERT_FALSE(declared.isEmpty());

    const QMimeDatabase database;
    QSet<QString> declaredNames;
    for (const QString& name : declared) {
        // mimeTypeForName resolves aliases, so declaredNames holds canonical names, the form
        // mimeTypeForFile returns below.
        const QMimeType type = database.mimeTypeForName(name);
        ASSERT_TRUE(type.isValid()) << name.toStdString();
        declaredNames.insert(type.name());
        // A type the program would refuse: not even its usual ending is taken.
        EXPECT_TRUE(isAcceptedDropPath(u"/v/file." + type.preferredSuffix()))
            << name.toStdString() << " ." << type.preferredSuffix().toStdString();
    }
    // By the ending alone the database takes ".mod" for tracker music and ".ts" for a Qt
    // translation; to the program they are a camcorder's MPEG-2 file and a transport stream,
    // whose MPEG types are declared.
    const QSet<QString> otherMeaning{QStringLiteral("mod"), QStringLiteral("ts")};
    for (const QString& pattern : openDialogFilters().front().patterns) {
        // Each pattern has the form "*.ext", so mid(2) leaves the bare ending.
        const QString ending = pattern.mid(2);
        if (otherMeaning.contains(ending))
            continue;
        const QMimeType type =
            database.mimeTypeForFile(u"file." + ending, QMimeDatabase::MatchExtension);
        // A default type means the local database has no type for this ending, so there is nothing
        // it could require the entry to declare.
        if (type.isDefault())
            continue;
        EXPECT_TRUE(declaredNames.contains(type.name()))
            << ending.toStdString() << " is " << type.name().toStdString();
    }
    // WebM is required by name so the check holds even where the database knows few of the
    // endings.
    EXPECT_TRUE(declaredNames.contains(QStringLiteral("video/webm")));
}

TEST(Refusal, NamesThatBreakTheListAndFilesThatAreNoFilesAreRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Quotes, an apostrophe, a "-1" and non-ASCII letters in a name are not by themselves a reason
    // to refuse it.
    const QString plain = dir.filePath(QStringLiteral("it's a \"clip\" -1 ünï.avi"));
    QFile(plain).open(QIODevice::WriteOnly);
    EXPECT_EQ(refusalReason(plain), QString());
    // A path that does not exist is not refused here.
    EXPECT_EQ(refusalReason(dir.filePath(QStringLiteral("not there yet.avi"))), QString());

    // A line break anywhere in the name counts as a control character.
    const QString newline = dir.filePath(QStringLiteral("a\nID_LENGTH=99.avi"));
    QFile(newline).open(QIODevice::WriteOnly);
    EXPECT_EQ(refusalReason(newline),
              QStringLiteral("its name holds a line break or another control character"));

    // A name whose bytes are not UTF-8 comes back from the file system with U+FFFD in it.
    const QByteArray rawName = QFile::encodeName(dir.path()) + "/caf\xe9.avi";
    {
        // The file is made through the C library with the raw bytes, so its name keeps a byte that
        // is not valid UTF-8.
        FILE* raw = std::fopen(rawName.constData(), "w");
        ASSERT_NE(raw, nullptr);
        std::fclose(raw);
    }
    // decodeName turns that byte into U+FFFD, and refusalReason refuses any name holding it.
    const QString decoded = QFile::decodeName(rawName);
    ASSERT_TRUE(decoded.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(refusalReason(decoded), QStringLiteral("its name is not valid text"));

    const QString fifo = dir.filePath(QStringLiteral("pipe.avi"));
    // A FIFO has a valid name yet is refused because it is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    EXPECT_EQ(refusalReason(fifo), QStringLiteral("it is not an ordinary file"));
    const QString zero = dir.filePath(QStringLiteral("zero.avi"));
    // The link's own name is fine, so this refusal shows refusalReason judges the character device
    // the link leads to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    EXPECT_EQ(refusalReason(zero), QStringLiteral("it is not an ordinary file"));
    EXPECT_EQ(refusalReason(dir.path()), QStringLiteral("it is not an ordinary file"));

    // Each line of the message is a path, a colon, the reason and a period, after a fixed heading
    // and ahead of advice to rename.
    const QString message = refusedFilesMessage({newline, fifo});
    EXPECT_TRUE(message.startsWith(QStringLiteral("These files were not added:\n")));
    EXPECT_TRUE(message.contains(fifo + QStringLiteral(": it is not an ordinary file.")));
    EXPECT_TRUE(message.contains(QStringLiteral("Rename them")));
}

} // namespace
} // namespace vidora

// This test lies outside the anonymous namespace, so it names vidora::expandFolders in full.
TEST(ExpandFolders, FoldersGiveTheirFilesInNameOrderFilesStayWhereTheyAre) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("films/b sub")));
    // The hidden folder and the dot file are made so the expected list can show they are left out.
    ASSERT_TRUE(dir.mkpath(QStringLiteral("films/.hidden")));
    for (const char* name : {"films/c.avi", "films/a.avi", "films/b sub/x.mp4",
                             "films/.hidden/y.avi", "films/.dot.avi", "single.avi"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The link "back" leads from inside "films" to "films" itself; the expected list shows it adds
    // nothing, so the expansion ends rather than walking the loop.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("films")),
                            dir.filePath(QStringLiteral("films/b sub/back"))));
    const QStringList expanded = vidora::expandFolders({dir.filePath(QStringLiteral("single.avi")),
                                                        dir.filePath(QStringLiteral("films")),
                                                        dir.filePath(QStringLiteral("gone.avi"))});
    // Inputs keep their order and a folder is replaced by its files, recursively sorted by name:
    // "b sub/x.mp4" sits between "a.avi" and "c.avi". The missing "gone.avi" passes through
    // unchanged.
    EXPECT_EQ(expanded, (QStringList{dir.filePath(QStringLiteral("single.avi")),
                                     dir.filePath(QStringLiteral("films/a.avi")),
                                     dir.filePath(QStringLiteral("films/b sub/x.mp4")),
                                     dir.filePath(QStringLiteral("films/c.avi")),
                                     dir.filePath(QStringLiteral("gone.avi"))}));
}
