/*
 * Runs the web video download window, which has two modes. An address is fetched as a page: if the
 * page has the historical format map, the four format buttons follow its links; any other page is
 * read by yt-dlp, and its chosen qualities stand behind the same buttons. m_video decides which
 * mode the buttons, the preview and the downloads follow, while m_links/m_info and m_qualities
 * hold each mode's data. A transfer call may return after the window has closed; done() has then
 * set m_closing, and every caller checks it before touching controls. setTransferRunning brackets
 * each transfer, turning off whatever could start a second one and restoring the focus afterwards.
 */
#include "download/DownloadWindow.h"

#include "base/TextValues.h"
#include "download/StreamPreview.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "preview/PlayerHost.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace vidora {

// One format button: its control, caption, link, whether it asks first, and the ending of
// the downloaded file's name.
struct DownloadWindow::FormatButton {
    const char* name;
    const char* caption;
    // The format code as GetURLs reports it for a page; a button is offered in the format-link
    // mode only when this code is in m_offeredFormats.
    int code;
    // The FormatLinks member holding this format's escaped link, read through the member pointer
    // in formatClicked.
    QString FormatLinks::*link;
    // Whether the Download/Play question comes first; a "No" plays the format in the preview
    // instead of downloading it.
    bool asks;
    const char* ending;
};

namespace {

// The order of this table is the button order and also the quality index: entry i goes with
// kQualities[i], kQualityEndings[i] and m_qualities[i], and formatClicked recovers i by pointer
// difference. The tab order in buildControls expects exactly these four entries.
const DownloadWindow::FormatButton kFormatButtons[] = {
    {"getMp4", "Get MP4", 22, &FormatLinks::LinkMp4, false, ".mp4"},
    {"getHDH", "Get HD Low", 34, &FormatLinks::LinkHdLow, true, "_Full_HD.flv"},
    {"getHDL", "Get HD High", 35, &FormatLinks::LinkHdHigh, true, "_HD.flv"},
    {"getFlv", "Get FLV", 5, &FormatLinks::LinkFlv, true, ".flv"},
};

// What a yt-dlp download's file name gets after the title, by button (as the formats' endings).
const char* const kQualityEndings[] = {"", "_HD_720p", "_HD_1080p", "_sound"};

// The address box starts with this text, and m_addressChanged starts true, so Get Direct Link is
// usable at once.
const QString kSampleAddress = QStringLiteral("http://www.youtube.com/watch?v=XXXXX");
const QString kQuestion =
    QStringLiteral("Do you want Download or Play this video?\nClick yes to Download, No to Play");

// Returns the same pointer with its own type, so one expression can create a control, name it,
// place it and store it.
template <typename Widget> Widget* named(Widget* widget, const char* name, QRect geometry) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const char* text, QRect geometry) {
    return named(new QLabel(QString::fromLatin1(text), parent), name, geometry);
}

QPushButton* button(QWidget* parent, const char* name, const char* text, QRect geometry) {
    return named(new QPushButton(QString::fromLatin1(text), parent), name, geometry);
}

// The preview area covers the controls under it when it is in view, its title strip too.
class OpaqueGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    // QGroupBox by default draws only its frame and title. Filling the whole rectangle with the
    // window colour first keeps the controls underneath from showing through.
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).fillRect(rect(), palette().window());
        QGroupBox::paintEvent(event);
    }
};

} // namespace

DownloadWindow::DownloadWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Formyutobe"));
    setWindowTitle(QStringLiteral("DorOrudEvir-Beta Release"));
    setModal(true);
    setFixedSize(kSize);
    // The window is small: its buttons keep the skin's look with less padding.
    setStyleSheet(QStringLiteral("QPushButton { padding: 1px 4px; min-height: 0px; }"));
    // The default question is a real message box; setDownloadOrPlayQuestion replaces it, which is
    // how tests answer without a dialog.
    m_question = [this] {
        return QMessageBox::question(this, QStringLiteral("Download/Play"), kQuestion,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    buildControls();
    // Progress text from page loads and link downloads appears in the status label.
    connect(&m_pageTransfer, &HttpTransfer::statusChanged, m_status, &QLabel::setText);
    m_address->setFocus();
    // The program ends by closing its main window (also on a request to end, SIGTERM): this
    // window closes with it, so a transfer does not hold the program.
    if (parent)
        parent->installEventFilter(this);
}

DownloadWindow::~DownloadWindow() {
    // Both HTTP transfers are stopped before the members and child widgets are destroyed.
    m_pageTransfer.abort();
    m_thumbnailTransfer.abort();
    // Before the host widget goes with the other children.
    m_player->stop();
}

void DownloadWindow::buildControls() {
    m_prompt = label(this, "Label1", "Enter YouTube video URL", {8, 6, 300, 16});
    m_closeButton = button(this, "cmdCLose", "X", {446, 4, 26, 20});
    m_address = named(new QLineEdit(kSampleAddress, this), "txtWatchUrl", {8, 26, 340, 24});
    m_getDirectLink = button(this, "cmdG", "Get Direct Link", {354, 26, 118, 24});
    m_getDirectLink->setDefault(true);
    m_status = label(this, "lblTitle", "Status  ", {8, 54, 462, 16});

    m_thumbnail = label(this, "picTitle", "", {8, 74, 130, 98});
    m_thumbnail->setScaledContents(true);
    m_thumbnail->setFrameShape(QFrame::Box);
    m_title = label(this, "lblTitle1", "Title", {146, 74, 324, 18});
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_author = label(this, "lblAuthor", "Author", {146, 94, 160, 16});
    m_published = label(this, "lblPublished", "Published", {310, 94, 160, 16});
    m_category = label(this, "lblCat", "Category", {146, 112, 324, 16});
    m_ratingCaption = label(this, "lblRat", "Rating", {146, 130, 50, 16});
    m_rating = label(this, "lblRating", "Rating", {200, 130, 106, 16});
    m_duration = label(this, "lblDur", "Duration", {310, 130, 160, 16});
    m_description = named(new QPlainTextEdit(this), "txtDesc", {146, 150, 324, 70});
    m_description->setReadOnly(true);
    // The description is read, not typed in: Tab goes on to the next control.
    m_description->setTabChangesFocus(true);
    m_description->setAccessibleName(QStringLiteral("Video description"));
    m_address->setAccessibleName(QStringLiteral("Video address"));
    m_address->setAccessibleDescription(
        QStringLiteral("The address of the web page that shows the video"));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));

    // Buttons are 112 wide at a 116 step: x = 8, 124, 240, 356, so the last one ends at 468,
    // inside the 478-wide window.
    int x = 8;
    for (const FormatButton& format : kFormatButtons) {
        QPushButton* b = button(this, format.name, format.caption, {x, 228, 112, 26});
        // Each button stays off until setTransferRunning finds its format offered by the page or
        // by yt-dlp.
        b->setEnabled(false);
        // The reference points into the static table, so it stays valid for the window's life, and
        // formatClicked depends on it to compute the index.
        connect(b, &QPushButton::clicked, this, [this, &format] { formatClicked(format); });
        m_formatButtons << b;
        x += 116;
    }
    m_progress = named(new QProgressBar(this), "pbDownload", {8, 262, 400, 18});
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_percent = label(this, "Label2", "", {414, 262, 56, 18});
    m_previewButton = button(this, "cmdPR", "Preview", {8, 290, 70, 26});
    QLabel* fromLabel = label(this, "lblFrom", "From", {84, 294, 30, 18});
    m_from = named(new QLineEdit(this), "txtFrom", {114, 292, 66, 22});
    QLabel* toLabel = label(this, "lblTo", "To", {186, 294, 16, 18});
    m_to = named(new QLineEdit(this), "txtTo", {202, 292, 66, 22});
    // A label names its box for screen readers.
    fromLabel->setBuddy(m_from);
    toLabel->setBuddy(m_to);
    for (QLineEdit* time : {m_from, m_to}) {
        time->setPlaceholderText(QStringLiteral("0:00:00"));
        time->setToolTip(QStringLiteral("Downloads only this part of the video (H:MM:SS); "
                                        "for pages read by yt-dlp"));
    }
    m_addToJobList = named(new QCheckBox(QStringLiteral("Add to the job list when done"), this),
                           "chkAddToJobList", {274, 292, 200, 22});
    m_addToJobList->setChecked(Settings().addDownloadsToJobList());
    connect(m_addToJobList, &QCheckBox::toggled, this,
            [](bool add) { Settings().setAddDownloadsToJobList(add); });

    // It starts at x 533, past the window's 478-pixel width, so it is out of view until
    // showPreviewAt moves it in.
    m_previewArea = named(new OpaqueGroupBox(QStringLiteral("YouTube Preview"), this), "frmPR",
                          {kPreviewHiddenX, kPreviewAtQuestion.y(), 440, 285});
    m_previewHost = named(new QWidget(m_previewArea), "SWF", {8, 22, 424, 234});
    // The preview area moves in and out of view with the host in it: it is a native window of
    // its own too, so the host's X window moves with it (a native child of a widget drawn by
    // Qt stays where it was made).
    preparePlayerHost(m_previewHost, HostParents::Native);
    m_previewHint =
        label(m_previewArea, "Label8", "Click and wait for video to Load...", {8, 262, 300, 16});
    m_previewClose = label(m_previewArea, "Label6", "X", {420, 2, 14, 16});
    m_previewClose->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal; eventFilter turns a mouse release on this "X" into hiding the
    // area.
    m_previewClose->installEventFilter(this);
    m_player = new StreamPreview(m_previewHost, this);

    // The filter selects the whole address on a click that leaves nothing selected.
    m_address->installEventFilter(this);
    connect(m_address, &QLineEdit::textChanged, this, [this] {
        // Any edit allows a new fetch; during a transfer the button stays off, and
        // setTransferRunning(false) reads this flag afterwards.
        m_addressChanged = true;
        if (!m_transferRunning)
            m_getDirectLink->setEnabled(true);
    });
    connect(m_getDirectLink, &QPushButton::clicked, this, &DownloadWindow::getDirectLink);
    connect(m_previewButton, &QPushButton::clicked, this, [this] {
        showPreviewAt(kPreviewAtButton);
        // In the yt-dlp mode, Preview plays the first quality's stream. Otherwise it plays the
        // decoded HD High link, or an empty link when that link holds a bad escape.
        if (m_video)
            playInPreview(m_qualities[int(Quality::Mp4)].streamUrl);
        else
            playInPreview(URLDecode(m_links.LinkHdHigh).value_or(QString()));
    });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);

    // Tab goes through the controls in reading order.
    QWidget* order[] = {m_address,
                        m_getDirectLink,
                        m_description,
                        m_formatButtons[0],
                        m_formatButtons[1],
                        m_formatButtons[2],
                        m_formatButtons[3],
                        m_previewButton,
                        m_from,
                        m_to,
                        m_addToJobList,
                        m_closeButton};
    // Each pair links one control to the next, chaining all twelve in the listed order.
    for (qsizetype i = 1; i < std::ssize(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Until a thumbnail is cached, the program folder's loading picture is shown if it can be
    // read.
    showPicture(joinPath(AppFolder(), QStringLiteral("loading.jpg")));
}

void DownloadWindow::setDownloadOrPlayQuestion(std::function<bool()> question) {
    m_question = std::move(question);
}

bool DownloadWindow::isPreviewPlaying() const {
    return m_player->isPlaying();
}

void DownloadWindow::getDirectLink() {
    // A second click or call during a transfer is ignored, because both use m_pageTransfer.
    if (m_transferRunning)
        return;
    // Cleared before the fetch, so Get Direct Link stays off after it ends until the address is
    // edited again.
    m_addressChanged = false;
    setTransferRunning(true);
    showPicture(joinPath(AppFolder(), QStringLiteral("loading.jpg")));
    // Each step goes on when the one before failed: an empty page gives empty fields.
    const QString page = LoadPage(m_pageTransfer, m_address->text());
    if (m_closing)
        return;
    // GetURLs fills m_links and returns the format codes it found.
    const QList<int> codes = GetURLs(page, m_links);
    // A page without the historical layout's format map is one for yt-dlp to read.
    if (codes.isEmpty() && !page.isEmpty()) {
        readWithYtDlp(m_address->text());
        if (!m_closing)
            setTransferRunning(false);
        return;
    }
    // Switching back to the format-link mode drops the yt-dlp video and its per-quality tooltips.
    if (m_video) {
        m_video.reset();
        for (QPushButton* b : m_formatButtons)
            b->setToolTip({});
    }
    // Codes are added to those already in the set, never removed here.
    for (const int code : codes)
        m_offeredFormats.insert(code);
    m_info = ParseWatchPage(page);
    // The cached thumbnail is named after the page's video id, passed through SafeFileName, with
    // ".jpg".
    const QString thumbnail = SafeFileName(m_info.VideoId) + QStringLiteral(".jpg");
    CacheThumbnail(m_thumbnailTransfer, m_info.ThumbnailUrl, thumbnail);
    if (m_closing)
        return;
    showPicture(joinPath(CacheFolder(), thumbnail));
    m_title->setText(m_info.Title);
    m_description->setPlainText(m_info.Description);
    m_category->setText(m_info.Category);
    m_author->setText(m_info.Author);
    m_duration->setText(m_info.LengthSeconds + QStringLiteral(" Sec."));
    m_published->setText(m_info.Published);
    m_rating->setText(m_info.Rating);
    setTransferRunning(false);
}

// Called by getDirectLink during its transfer bracket, so it never calls setTransferRunning
// itself.
void DownloadWindow::readWithYtDlp(const QString& address) {
    m_status->setText(QStringLiteral("Asking yt-dlp..."));
    const QUrl url = AddressOfLink(address);
    QString error;
    std::optional<VideoInfo> info;
    // Only http and https addresses reach yt-dlp; any other scheme becomes an error message
    // without starting it.
    if (url.scheme() == u"http" || url.scheme() == u"https")
        info = m_ytDlp.readInfo(url.toString(QUrl::FullyEncoded), error);
    else
        error = QStringLiteral("Not a web address: ") + address;
    if (m_closing)
        return;
    if (!info) {
        // Stopped by closing when there is no reason.
        if (!error.isEmpty()) {
            m_status->setText(QStringLiteral("yt-dlp could not read the address"));
            messages().error(QStringLiteral("Something Went Wrong\n") + error);
        }
        return;
    }
    // From here on m_video is set, so the buttons, the Preview button and downloads follow
    // m_qualities. One quality is chosen per format button, using kQualities in the same order.
    m_video = info;
    m_videoAddress = url.toString(QUrl::FullyEncoded);
    m_qualities.clear();
    for (qsizetype i = 0; i < m_formatButtons.size(); ++i) {
        m_qualities << ChooseQuality(*info, kQualities[i]);
        m_formatButtons[i]->setToolTip(m_qualities[i].offered
                                           ? m_qualities[i].description
                                           : QStringLiteral("This page offers no such quality"));
    }
    // A copy, so the probed length is only shown and m_video keeps its own duration.
    VideoInfo shown = *info;
    // Without a length from the page, the stream itself tells it.
    if (shown.durationSeconds < 0) {
        m_status->setText(QStringLiteral("Reading the length of the stream..."));
        // The first offered quality whose probe gives a length of 0 or more wins. For example,
        // with qualities [not offered, offered probing -1, offered probing 212.4], the third gives
        // 212.4, and the window shows "212 Sec.".
        for (const QualityChoice& choice : m_qualities) {
            if (choice.offered && shown.durationSeconds < 0)
                shown.durationSeconds = m_ytDlp.probeLength(choice.streamUrl);
        }
        if (m_closing)
            return;
    }
    showVideoInfo(shown);
    m_status->setText(QStringLiteral("Complete!"));
}

void DownloadWindow::showVideoInfo(const VideoInfo& info) {
    const QString thumbnail = SafeFileName(info.id) + QStringLiteral(".jpg");
    // The cached picture is shown only when there is a thumbnail address, caching succeeded and
    // the window is still open; otherwise the picture stays as it was.
    if (!info.thumbnail.isEmpty() &&
        CacheThumbnail(m_thumbnailTransfer, info.thumbnail, thumbnail) && !m_closing)
        showPicture(joinPath(CacheFolder(), thumbnail));
    if (m_closing)
        return;
    m_title->setText(info.title);
    m_description->setPlainText(info.description);
    m_category->setText(info.category);
    m_author->setText(info.uploader);
    // An unknown (negative) length leaves just " Sec.".
    m_duration->setText((info.durationSeconds >= 0
                             ? QString::number(roundHalfEven(info.durationSeconds), 'f', 0)
                             : QString()) +
                        QStringLiteral(" Sec."));
    m_published->setText(info.uploadDate);
    m_rating->setText(info.rating);
}

// Reads the From/To boxes. Both empty gives no section and valid stays true, meaning the whole
// video. An empty From counts as 0 and an empty To as -1, meaning to the end. A time that does not
// parse, or a given To not after From, sets valid to false. If From 0:01:30 parses as 90 and To
// 0:01:00 as 60, the section is invalid.
std::optional<VideoSection> DownloadWindow::section(bool& valid) const {
    valid = true;
    const QString from = m_from->text().trimmed();
    const QString to = m_to->text().trimmed();
    if (from.isEmpty() && to.isEmpty())
        return std::nullopt;
    VideoSection part;
    const std::optional<qint64> fromSeconds =
        from.isEmpty() ? std::optional<qint64>(0) : timeTextToSeconds(from);
    const std::optional<qint64> toSeconds =
        to.isEmpty() ? std::optional<qint64>(-1) : timeTextToSeconds(to);
    if (!fromSeconds || !toSeconds || (*toSeconds >= 0 && *toSeconds <= *fromSeconds)) {
        valid = false;
        return std::nullopt;
    }
    part.fromSeconds = int(*fromSeconds);
    part.toSeconds = int(*toSeconds);
    return part;
}

// quality is the button index, shared by kQualityEndings and m_qualities, and m_video must be set.
void DownloadWindow::downloadWithYtDlp(int quality) {
    bool valid = true;
    const std::optional<VideoSection> part = section(valid);
    if (!valid) {
        messages().error(QStringLiteral("Error-From and To are times such as 0:01:30, and From "
                                        "comes before To"));
        return;
    }
    setTransferRunning(true);
    m_progress->setValue(0);
    m_percent->clear();
    // For a title whose safe name is Clip, button 1 and a section 90 to 120, the name is
    // "Clip_HD_720p_90-120".
    QString name = SafeFileName(m_video->title) + QString::fromLatin1(kQualityEndings[quality]);
    if (part)
        name += QStringLiteral("_%1-%2").arg(part->fromSeconds).arg(part->toSeconds);
    m_status->setText(QStringLiteral("Starting yt-dlp..."));
    const YtDlp::Download result =
        m_ytDlp.download(m_videoAddress, m_qualities[quality].selector, part, DownloadFolder(),
                         name, [this](const YtDlpProgress& progress) {
                             // A negative percent means no figure: the bar keeps its value while
                             // the status text still changes.
                             if (progress.percent >= 0) {
                                 m_progress->setValue(progress.percent);
                                 m_percent->setText(PercentText(progress.percent));
                             }
                             m_status->setText(ProgressStatusText(progress));
                         });
    if (m_closing)
        return;
    // Any outcome other than Done or Failed ends without a message, only releasing the controls.
    if (result.outcome == YtDlp::Outcome::Done) {
        m_progress->setValue(100);
        m_percent->setText(PercentText(100));
        m_status->setText(QStringLiteral("Saved as ") + result.file);
        finishDownload(result.file);
    } else if (result.outcome == YtDlp::Outcome::Failed) {
        m_status->setText(result.tooSlow ? QStringLiteral("Slow Connection")
                                         : QStringLiteral("The download did not finish"));
        QString text = QStringLiteral("Error-") + result.error;
        if (!result.keptIn.isEmpty())
            text += QStringLiteral("\nWhat arrived is kept in %1; the next download of this "
                                   "video continues it.")
                        .arg(result.keptIn);
        messages().error(text);
    }
    setTransferRunning(false);
}

void DownloadWindow::finishDownload(const QString& file) {
    // Only a finished file is offered, and only while the check box is ticked.
    if (m_addToJobList->isChecked())
        emit addToJobList(file);
}

void DownloadWindow::formatClicked(const FormatButton& format) {
    if (m_video) {
        // format always refers to an entry of kFormatButtons (see buildControls), so this
        // difference is its 0-3 index.
        const int quality = int(&format - kFormatButtons);
        if (format.asks && !m_question()) {
            showPreviewAt(kPreviewAtQuestion);
            playInPreview(m_qualities[quality].streamUrl);
            return;
        }
        downloadWithYtDlp(quality);
        return;
    }
    // In the format-link mode the button's link comes from m_links through the table's member
    // pointer; the file is named from the page title plus the format's ending.
    const QString link = m_links.*format.link;
    if (format.asks && !m_question()) {
        showPreviewAt(kPreviewAtQuestion);
        playInPreview(URLDecode(link).value_or(QString()));
        return;
    }
    download(link, SafeFileName(m_info.Title) + QString::fromLatin1(format.ending));
}

// link is still escaped: a bad escape or the lack of a download folder ends with a message before
// any transfer starts.
void DownloadWindow::download(const QString& link, const QString& fileName) {
    const std::optional<QString> decoded = URLDecode(link);
    if (!decoded) {
        messages().error(QStringLiteral("Error-The link holds an escape that is not hexadecimal"));
        return;
    }
    const QString folder = DownloadFolder();
    if (folder.isEmpty()) {
        messages().error(QString::fromUtf16(kNoHomeFolderText));
        return;
    }
    setTransferRunning(true);
    const bool complete =
        DownloadToFile(m_pageTransfer, *decoded, folder, fileName, [this](int percent) {
            m_percent->setText(PercentText(percent));
            m_progress->setValue(percent);
        });
    if (m_closing)
        return;
    // Only a complete transfer is passed on to the job list.
    if (complete)
        finishDownload(joinPath(folder, SafeFileName(fileName)));
    setTransferRunning(false);
}

void DownloadWindow::playInPreview(const QString& streamLink) {
    m_previewHost->setToolTip(QStringLiteral("Preview of ") + m_info.Title);
    m_player->play(streamLink);
}

void DownloadWindow::showPreviewAt(QPoint position) {
    m_previewArea->move(position);
    // Raised so it covers the controls it lies over.
    m_previewArea->raise();
}

void DownloadWindow::showPicture(const QString& file) {
    // A picture that cannot be read leaves the one shown.
    const QPixmap picture(file);
    if (!picture.isNull())
        m_thumbnail->setPixmap(picture);
}

// Two transfers on one component would mix their bytes: while one runs, nothing else starts.
void DownloadWindow::setTransferRunning(bool running) {
    // The control that had the focus gets it back afterwards (not the close button, where the
    // focus goes while the others are disabled).
    if (running)
        m_focusBefore = focusWidget();
    // A button is on only when no transfer runs and its format is offered in the current mode.
    m_transferRunning = running;
    for (qsizetype i = 0; i < m_formatButtons.size(); ++i) {
        const bool offered =
            m_video ? m_qualities[i].offered : m_offeredFormats.contains(kFormatButtons[i].code);
        m_formatButtons[i]->setEnabled(!running && offered);
    }
    m_previewButton->setEnabled(!running);
    // A fetch is allowed again only after the address has been edited since the last one.
    m_getDirectLink->setEnabled(!running && m_addressChanged);
    if (running)
        return;
    // m_focusBefore is a QPointer, so a widget that was deleted meanwhile reads as null and the
    // address box takes the focus.
    if (m_focusBefore && m_focusBefore->isEnabled())
        m_focusBefore->setFocus();
    else
        m_address->setFocus();
}

// m_closing is set before the aborts, so each transfer call that returns because of them finds it
// set and leaves the controls alone.
void DownloadWindow::done(int result) {
    // A transfer still running ends here (the file keeps what was written), and the player
    // stops before its host goes away.
    m_closing = true;
    m_pageTransfer.abort();
    m_thumbnailTransfer.abort();
    m_ytDlp.stop();
    m_player->stop();
    QDialog::done(result);
}

bool DownloadWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only a hide caused by the program (not a spontaneous one from the window system, such as
    // minimising) closes this window. Returning false lets the parent still handle its hide.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous() &&
        isVisible()) {
        close();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // Moving the area back to x 533 hides it; the player is not stopped here.
        if (watched == m_previewClose)
            m_previewArea->move(kPreviewHiddenX, m_previewArea->y());
        else if (watched == m_address && !m_address->hasSelectedText())
            m_address->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

void DownloadWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Without a frame of its own, a line shows where the window ends.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Highlight));
    // The -1 adjustments keep the right and bottom edges inside the widget: for the 478-wide
    // window the rectangle runs over pixels 0 to 477.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DownloadWindow::mousePressEvent(QMouseEvent* event) {
    // The offset from the cursor to the window's corner at the press is kept while dragging, so
    // the window follows the cursor without jumping.
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - pos();
    QDialog::mousePressEvent(event);
}

void DownloadWindow::mouseMoveEvent(QMouseEvent* event) {
    // Only moves while the left button is held, using the offset recorded at the last left press.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

} // namespace vidora
