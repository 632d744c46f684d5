/*
 * Builds a preview group box: a host widget that the player draws into, with a loading picture
 * inside it, a position slider, the current and total time labels, and a row of seven buttons.
 * Buttons and slider only emit signals; connectPreview ties them to a PreviewPlayer and its
 * PreviewState, hiding the picture while a player of this host runs. Buttons that start a player
 * begin disabled until setStartControlsEnabled turns them on.
 */
#include "preview/PreviewArea.h"

#include "preview/PlayerHost.h"
#include "preview/PreviewPlayer.h"
#include "preview/ReleaseSlider.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace vidora {

namespace {

// The buttons in the order they stand, with the signal each one gives and whether it starts a
// player (the others act on a running one).
struct PreviewButton {
    const char* name;
    const char* caption;
    // The PreviewArea signal the button's clicked is connected to.
    void (PreviewArea::*clicked)();
    // True for buttons that need a file: they start disabled and follow setStartControlsEnabled.
    bool starts;
    const char* description; // what screen readers read out
};

// The order here is both the column order and the order in controls().
const PreviewButton kButtons[] = {
    {"Command4", "First Frame", &PreviewArea::firstFrameClicked, true,
     "Shows the first frame of the file"},
    {"cmdBack", "Back", &PreviewArea::backClicked, false, "Goes back a few seconds"},
    {"cmdPlay", "Play", &PreviewArea::playClicked, true, "Plays the file in the preview"},
    {"cmdPause", "Pause", &PreviewArea::pauseClicked, false, "Pauses or resumes playing"},
    {"cmdStop", "Stop", &PreviewArea::stopClicked, false, "Stops playing"},
    {"cmdForward", "Forward", &PreviewArea::forwardClicked, false, "Goes forward a few seconds"},
    {"Command5", "Last Frames", &PreviewArea::lastFramesClicked, true,
     "Plays the last seconds of the file"},
};

} // namespace

// Delegates with the main window's names, then names the box itself.
PreviewArea::PreviewArea(QWidget* parent)
    : PreviewArea(QStringLiteral("Privew"), QStringLiteral("Text2"), QStringLiteral("Slider1"),
                  parent) {
    setObjectName(QStringLiteral("PreviewFrame"));
}

PreviewArea::PreviewArea(const QString& caption, const QString& hostName, const QString& sliderName,
                         QWidget* parent)
    : QGroupBox(caption, parent) {
    // The player draws into the host's own X11 window; Qt never paints over its picture. The
    // window's other widgets stay Qt's own: the host's parents are not made native with it.
    m_host = new QWidget(this);
    m_host->setObjectName(hostName);
    m_host->setProperty("playerHost", true);
    preparePlayerHost(m_host);
    m_host->setMinimumSize(320, 200);
    // The picture label is a child of the host, so its layout centres it inside the player's area.
    m_picture = new QLabel(m_host);
    m_picture->setAlignment(Qt::AlignCenter);
    // The picture is shown at its own size, centred, not stretched to the host.
    m_picture->setScaledContents(false);
    auto* hostLayout = new QHBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(m_picture);

    auto* grid = new QGridLayout(this);
    int column = 0;
    for (const PreviewButton& entry : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setAccessibleName(button->text());
        button->setAccessibleDescription(QString::fromLatin1(entry.description));
        // Buttons acting on a running player are enabled from the start; the others wait for a
        // file.
        button->setEnabled(!entry.starts);
        // In a dialog, Enter belongs to its own buttons, not to the player's.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, entry.clicked);
        if (entry.starts)
            m_startButtons << button;
        // All buttons share row 3, one column each; afterwards column holds the count (7), the
        // span used by rows 0 to 2.
        grid->addWidget(button, 3, column++);
        m_controls << button;
    }

    auto* timeCaption = new QLabel(QStringLiteral("Current Time:"), this);
    timeCaption->setObjectName(QStringLiteral("SkinLabel11"));
    m_currentTime = new QLabel(QStringLiteral("0:00:00"), this);
    m_currentTime->setObjectName(QStringLiteral("LblCurTime"));
    m_totalTime = new QLabel(QStringLiteral("Total time: 0:00:00"), this);
    m_totalTime->setObjectName(QStringLiteral("SkinLabel10"));
    m_slider = new ReleaseSlider(this);
    m_slider->setObjectName(sliderName);
    m_slider->setRange(0, 100);
    m_slider->setEnabled(false);
    m_slider->setAccessibleName(QStringLiteral("Position"));
    m_slider->setAccessibleDescription(QStringLiteral("Where in the file the preview plays"));
    // Prepended so controls() starts with the slider, ahead of the buttons added above.
    m_controls.prepend(m_slider);
    // Seeks only when the mouse is released, not on every move while dragging.
    connect(m_slider, &ReleaseSlider::mouseReleased, this, &PreviewArea::sliderReleased);

    grid->addWidget(m_host, 0, 0, 1, column);
    grid->addWidget(m_slider, 1, 0, 1, column);
    auto* times = new QHBoxLayout;
    times->addWidget(timeCaption);
    times->addWidget(m_currentTime);
    times->addStretch(1);
    times->addWidget(m_totalTime);
    grid->addLayout(times, 2, 0, 1, column);
    // Row 0, the host, takes any extra height.
    grid->setRowStretch(0, 1);
}

void PreviewArea::showPicture(const QString& file) {
    // A file that cannot be loaded gives a null pixmap, and the label shows nothing.
    m_picture->setPixmap(QPixmap(file));
    m_picture->show();
}

void PreviewArea::hidePicture() {
    m_picture->hide();
}

void PreviewArea::restorePicture() {
    m_picture->show();
    // Repaints the host so the last frame the player left there is drawn over.
    m_host->update();
}

quint64 PreviewArea::hostWindowId() {
    // Qt's winId() creates the native window when the widget has none yet.
    return static_cast<quint64>(m_host->winId());
}

void PreviewArea::setCurrentTime(const QString& text) {
    m_currentTime->setText(text);
}

void PreviewArea::setTotalTime(const QString& text) {
    m_totalTime->setText(text);
}

void PreviewArea::setSliderValue(int value) {
    // While the user holds the slider, the player's counting must not pull it away.
    if (!m_slider->isSliderDown())
        m_slider->setValue(value);
}

void PreviewArea::setStartControlsEnabled(bool enabled) {
    // Only the starting buttons and the slider change; Pause, Stop, Back and Forward stay as they
    // are.
    for (QPushButton* button : std::as_const(m_startButtons))
        button->setEnabled(enabled);
    m_slider->setEnabled(enabled);
}

void connectPreview(PreviewArea* area, PreviewPlayer* player) {
    QObject::connect(area, &PreviewArea::pauseClicked, player, &PreviewPlayer::pause);
    QObject::connect(area, &PreviewArea::stopClicked, player, &PreviewPlayer::stop);
    QObject::connect(area, &PreviewArea::backClicked, player, &PreviewPlayer::back);
    QObject::connect(area, &PreviewArea::forwardClicked, player, &PreviewPlayer::forward);
    QObject::connect(area, &PreviewArea::firstFrameClicked, player, &PreviewPlayer::firstFrame);
    QObject::connect(area, &PreviewArea::lastFramesClicked, player, &PreviewPlayer::lastFrames);
    QObject::connect(area, &PreviewArea::sliderReleased, player, &PreviewPlayer::seek);
    QObject::connect(player, &PreviewPlayer::sliderValueChanged, area,
                     &PreviewArea::setSliderValue);
    QObject::connect(player, &PreviewPlayer::currentTimeChanged, area,
                     &PreviewArea::setCurrentTime);
    QObject::connect(player, &PreviewPlayer::totalTimeChanged, area, &PreviewArea::setTotalTime);
    // A function rather than a value, so the id is read each time a player starts.
    player->setHostWindow([area] { return area->hostWindowId(); });
    PreviewState* state = &player->state();
    // The state reports players for every host; only those drawing into this area's host hide its
    // picture.
    QObject::connect(state, &PreviewState::playerStarted, area, [area](quint64 host) {
        if (host == area->hostWindowId())
            area->hidePicture();
    });
    QObject::connect(state, &PreviewState::playerEnded, area, [area, state](quint64 host) {
        // One player quitting while another for the same host runs (a seek quits the old one and
        // starts a new one) leaves the picture hidden.
        if (host == area->hostWindowId() && state->runningPlayers(host) == 0)
            area->restorePicture();
    });
}

} // namespace vidora
