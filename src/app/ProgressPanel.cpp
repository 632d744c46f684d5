/*
 * Builds the floating progress panel and the percent bar it uses twice. The panel holds a titled
 * group box with the total and per-job bars in their own frames, the elapsed and time-left labels,
 * and the Pause and Cancel buttons. The setters write into those widgets and the getters read them
 * back. The full job caption stays in m_caption and is shortened again into the group box title
 * whenever it, the font or the style changes. A left-button press starts a drag that grabs the
 * mouse until release and moves the panel within its parent.
 */
#include "app/ProgressPanel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidora {

PercentBar::PercentBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
}

void PercentBar::setPercent(int percent) {
    // The raw value is kept for the text. The maximum grows with it, so 102 gives a range of 0 to
    // 102 and a full bar. -5 keeps the maximum at 100 and shows an empty bar, while the text still
    // reads -5%.
    m_percent = percent;
    setMaximum(std::max(100, percent));
    setValue(std::clamp(percent, 0, maximum()));
    update();
}

// Built from m_percent rather than from value() and the range, so a value of 102 reads "102%"
// instead of a fraction of the grown maximum.
QString PercentBar::text() const {
    return QStringLiteral("%1%").arg(m_percent);
}

namespace {
// Wraps one widget in a titled group box with the given object name and a vertical layout of its
// own.
QGroupBox* framed(const QString& name, const QString& caption, QWidget* content, QWidget* parent) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(content);
    return frame;
}
} // namespace

ProgressPanel::ProgressPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Picture4"));
    // The panel floats over the preview, whose picture is a window of its own (the player
    // draws into it): only a window of its own, raised above that one, gets the clicks on
    // Cancel wherever the panel was dragged. Its parents stay windowless.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The whole panel acts as a drag handle; both buttons set the arrow cursor back on themselves.
    setCursor(Qt::SizeAllCursor);

    m_caption = QStringLiteral("Progress....");
    m_jobFrame = new QGroupBox(m_caption, this);
    m_jobFrame->setObjectName(QStringLiteral("Frame14"));
    m_totalBar = new PercentBar(this);
    m_totalBar->setObjectName(QStringLiteral("prgTotalProgress"));
    m_jobBar = new PercentBar(this);
    m_jobBar->setObjectName(QStringLiteral("prgTrackProgress"));

    // Grid rows: 0 holds the total bar and 1 the job bar, each spanning three columns. Row 2 holds
    // the elapsed time and Pause, row 3 the time left and Cancel. Column 1 stretches so the values
    // take the spare width.
    auto* inner = new QGridLayout(m_jobFrame);
    inner->addWidget(framed(QStringLiteral("Frame3"), QStringLiteral("Total Conversion"),
                            m_totalBar, m_jobFrame),
                     0, 0, 1, 3);
    inner->addWidget(framed(QStringLiteral("Frame13"), QStringLiteral("Currently Conversion"),
                            m_jobBar, m_jobFrame),
                     1, 0, 1, 3);
    auto* timeCaption = new QLabel(QStringLiteral("Current video Time:"), m_jobFrame);
    timeCaption->setObjectName(QStringLiteral("SkinLabel1"));
    m_elapsed = new QLabel(QStringLiteral("00:00:00"), m_jobFrame);
    m_elapsed->setObjectName(QStringLiteral("SkinLabel2"));
    m_timeLeftCaption = new QLabel(QStringLiteral("Time left:"), m_jobFrame);
    m_timeLeftCaption->setObjectName(QStringLiteral("TimeLeftCaption"));
    m_timeLeft = new QLabel(m_jobFrame);
    m_timeLeft->setObjectName(QStringLiteral("TimeLeft"));
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), m_jobFrame);
    m_cancelButton->setObjectName(QStringLiteral("Command1"));
    m_cancelButton->setCursor(Qt::ArrowCursor);
    m_cancelButton->setAccessibleName(QStringLiteral("Cancel conversion"));
    m_cancelButton->setAccessibleDescription(
        QStringLiteral("Stops the conversion; files already converted stay"));
    m_totalBar->setAccessibleName(QStringLiteral("Total conversion"));
    m_totalBar->setAccessibleDescription(QStringLiteral("How far the whole run is"));
    m_jobBar->setAccessibleName(QStringLiteral("Current conversion"));
    m_jobBar->setAccessibleDescription(QStringLiteral("How far the file being converted is"));
    connect(m_cancelButton, &QPushButton::clicked, this, &ProgressPanel::cancelRequested);
    inner->addWidget(timeCaption, 2, 0);
    inner->addWidget(m_elapsed, 2, 1);
    m_pauseButton = new QPushButton(QStringLiteral("Pause"), m_jobFrame);
    m_pauseButton->setObjectName(QStringLiteral("PauseButton"));
    m_pauseButton->setCursor(Qt::ArrowCursor);
    connect(m_pauseButton, &QPushButton::clicked, this,
            [this] { emit pauseToggled(m_pauseButton->text() == u"Pause"); });
    inner->addWidget(m_pauseButton, 2, 2, Qt::AlignRight | Qt::AlignVCenter);
    inner->addWidget(m_cancelButton, 3, 2, Qt::AlignRight | Qt::AlignVCenter);
    inner->addWidget(m_timeLeftCaption, 3, 0);
    inner->addWidget(m_timeLeft, 3, 1);
    inner->setColumnStretch(1, 1);
    // Starts with the time-left caption greyed, since no estimate exists yet.
    setTimeLeftText(QString());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_jobFrame);
    // A fixed width gives showCaption a steady width to shorten against; adjustSize then settles
    // the height.
    setFixedWidth(460);
    adjustSize();
}

void ProgressPanel::setPaused(bool paused) {
    m_pauseButton->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
}

bool ProgressPanel::isPaused() const {
    // The paused state lives only in the button text, so it reflects the last setPaused call.
    return m_pauseButton->text() == u"Resume";
}

void ProgressPanel::setTotalPercent(int percent) {
    m_totalBar->setPercent(percent);
}

void ProgressPanel::setJobPercent(int percent) {
    m_jobBar->setPercent(percent);
}

void ProgressPanel::setJobCaption(const QString& caption) {
    m_caption = caption;
    // The tooltip and accessible name keep the whole caption, because the title may be cut in the
    // middle.
    m_jobFrame->setToolTip(caption);
    m_jobFrame->setAccessibleName(caption);
    showCaption();
}

void ProgressPanel::showCaption() {
    // The title has the panel's width less the frames' edges; the ends of a path, its folder
    // and its file's name, are what tell files apart.
    ensurePolished();
    m_jobFrame->ensurePolished();
    const QMargins edges = contentsMargins() + layout()->contentsMargins();
    // Example: with 10 pixels of combined frame and layout margin on each side, a 460-pixel panel
    // leaves 460 - 10 - 10 - 24 = 416 pixels for the title.
    const int width = this->width() - edges.left() - edges.right() - 24;
    const QFontMetrics metrics(m_jobFrame->font());
    m_jobFrame->setTitle(metrics.elidedText(m_caption, Qt::ElideMiddle, width));
}

void ProgressPanel::changeEvent(QEvent* event) {
    // A skin applied later brings another font for the title.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        showCaption();
    // Called after the title is redone, so QFrame still handles the change itself.
    QFrame::changeEvent(event);
}

void ProgressPanel::setElapsedText(const QString& text) {
    m_elapsed->setText(text);
}

void ProgressPanel::setTimeLeftText(const QString& text) {
    m_timeLeft->setText(text);
    // The line keeps its place, so the panel does not jump when an estimate comes or goes.
    m_timeLeftCaption->setEnabled(!text.isEmpty());
}

int ProgressPanel::totalPercent() const {
    return m_totalBar->percent();
}

int ProgressPanel::jobPercent() const {
    return m_jobBar->percent();
}

QString ProgressPanel::jobCaption() const {
    return m_caption;
}

QString ProgressPanel::shownJobCaption() const {
    return m_jobFrame->title();
}

QString ProgressPanel::elapsedText() const {
    return m_elapsed->text();
}

QString ProgressPanel::timeLeftText() const {
    return m_timeLeft->text();
}

void ProgressPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_pressPoint = event->position().toPoint();
    m_dragging = true;
    // The grab keeps move events coming even when a fast drag leaves the panel, until the release
    // ends it.
    grabMouse();
}

void ProgressPanel::mouseMoveEvent(QMouseEvent* event) {
    // Example: grabbed at (30, 10) inside the panel, a mouse at (200, 150) in parent coordinates
    // puts the panel's corner at (170, 140).
    if (!m_dragging) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    // The panel stays under the mouse at the point where it was grabbed.
    move(mapToParent(event->position().toPoint()) - m_pressPoint);
}

void ProgressPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging) {
        m_dragging = false;
        releaseMouse();
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace vidora
