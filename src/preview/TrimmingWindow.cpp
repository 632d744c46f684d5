#include "preview/TrimmingWindow.h"

#include "platform/Messages.h"
#include "platform/ToolProcesses.h"
#include "preview/PreviewArea.h"
#include "preview/ReleaseSlider.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidora {

namespace {

// onOk shows this when the model refuses the markers, and the dialog then stays open.
const QString kStartStopError = QStringLiteral("Start time or End time is error.");

} // namespace

// Members are initialised in their declaration order, so m_trim and m_trimFile exist before
// m_player is built with the trimming window's option texts.
TrimmingWindow::TrimmingWindow(PreviewState& preview, const TrimHandOver& handOver, QWidget* parent)
    : QDialog(parent), m_preview(preview), m_handOver(handOver), m_trim(handOver),
      m_trimFile(handOver.file), m_player(preview, trimmingWindowOptionTexts()) {
    setObjectName(QStringLiteral("Form2"));
    setModal(true);
    m_player.useOwnFile(m_trimFile);
    connect(&m_keyframeLookup, &KeyframeLookup::found, this,
            [this](const QString& file, double start, const std::vector<double>& keyframes) {
                // An answer for any file other than m_trimFile is dropped, so a lookup that
                // finishes after the file changed touches nothing.
                if (file != m_trimFile)
                    return;
                m_trim.takeKeyframes(start, keyframes);
                showTrim();
            });
    connect(&m_keyframeLookup, &KeyframeLookup::failed, this,
            [this](const QString& file, double start) {
                // Failures go through the same file test; the model is told which start failed, so
                // the note can change for it.
                if (file != m_trimFile)
                    return;
                m_trim.keyframeLookupFailed(start);
                showTrim();
            });
    buildLayout();
    // This first refresh runs once the widgets exist, and it also starts the first keyframe lookup
    // if the model asks for one.
    showTrim();
    // The shared position starts at 0. The length comes from the job's video time, and a text that
    // is no time gives 0.
    m_preview.PreviewPosition = 0;
    m_preview.PreviewLength = previewSeconds(handOver.videoTime);
    setWindowTitle(m_trim.caption());
}

TrimmingWindow::~TrimmingWindow() {
    // However the window went (with done() or without), no player may outlive its host.
    m_player.endPlayers();
}

void TrimmingWindow::buildLayout() {
    m_previewArea =
        new PreviewArea(QString(), QStringLiteral("Text4"), QStringLiteral("Slider3"), this);
    m_previewArea->setObjectName(QStringLiteral("TrimPreviewFrame"));
    m_previewArea->setStartControlsEnabled(true);
    connectPreview(m_previewArea, &m_player);
    // Play always uses this job's file and video time, not the file the main window previews.
    connect(m_previewArea, &PreviewArea::playClicked, this,
            [this] { m_player.play(m_trimFile, m_handOver.videoTime); });

    auto* markers = new QGroupBox(QStringLiteral("Start Time and End Time"), this);
    markers->setObjectName(QStringLiteral("MarkerFrame"));
    auto* grid = new QGridLayout(markers);
    const auto marker = [&](const char* name, const char* spoken, const char* toolTip) {
        auto* slider = new ReleaseSlider(markers);
        slider->setObjectName(QString::fromLatin1(name));
        // Both markers share the range 0 to m_trim.markerMaximum(), fixed when the window is
        // built.
        slider->setRange(0, m_trim.markerMaximum());
        slider->setToolTip(QString::fromLatin1(toolTip));
        slider->setAccessibleName(QString::fromLatin1(spoken));
        slider->setAccessibleDescription(QString::fromLatin1(toolTip));
        return slider;
    };
    m_startMarker = marker("Slider1", "Start of the clip",
                           "Start of the clip. The key I sets it to the preview's "
                           "current time.");
    m_endMarker = marker("Slider2", "End of the clip",
                         "End of the clip. The key O sets it to the preview's current time.");
    const auto box = [&](const char* labelName, const char* caption, const char* name, int row) {
        auto* label = new QLabel(QString::fromLatin1(caption), markers);
        label->setObjectName(QString::fromLatin1(labelName));
        auto* edit = new QLineEdit(markers);
        edit->setObjectName(QString::fromLatin1(name));
        // The boxes show what the markers say; the markers are how the times change.
        edit->setReadOnly(true);
        // Read-only and without focus, the boxes take neither keyboard focus nor edits; the
        // markers stay the only input.
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setMaximumWidth(110);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    m_startBox = box("SkinLabel1", "Start Time:", "Text1", 0);
    m_endBox = box("SkinLabel2", "End Time:", "Text2", 1);
    m_clipBox = box("SkinLabel3", "Clip Time", "Text3", 2);
    // Where a cut that copies the video really starts.
    m_cutNote = new QLabel(markers);
    m_cutNote->setObjectName(QStringLiteral("CutNote"));
    // The note spans row 3 across all three columns, under both the labels and the markers.
    grid->addWidget(m_cutNote, 3, 0, 1, 3);
    grid->addWidget(m_startMarker, 0, 2);
    grid->addWidget(m_endMarker, 1, 2);
    grid->setColumnStretch(2, 1);
    // Only a mouse release changes the model. showTrim then sets the slider from the model, so a
    // value the model adjusts shows on the slider at once.
    connect(m_startMarker, &ReleaseSlider::mouseReleased, this, [this](int value) {
        m_trim.releaseStartMarker(value);
        showTrim();
    });
    connect(m_endMarker, &ReleaseSlider::mouseReleased, this, [this](int value) {
        m_trim.releaseEndMarker(value);
        showTrim();
    });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    // Pressing Enter in the dialog triggers OK, which still checks the markers.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    connect(ok, &QPushButton::clicked, this, &TrimmingWindow::onOk);
    connect(cancel, &QPushButton::clicked, this, &TrimmingWindow::onCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_previewArea, 1);
    layout->addWidget(markers);
    layout->addLayout(buttons);
    resize(680, 600);
}

void TrimmingWindow::showTrim() {
    // Each refresh writes every box and both sliders from the model, so a caller only changes
    // m_trim and calls this.
    m_startBox->setText(m_trim.startText());
    m_endBox->setText(m_trim.endText());
    m_clipBox->setText(m_trim.clipText());
    m_startMarker->setValue(m_trim.startMarker());
    m_endMarker->setValue(m_trim.endMarker());
    // The lookup is asked for before the note is read, so a start changed just now already has its
    // lookup running when the note text is taken.
    askForKeyframe();
    const QString note = m_trim.cutNote();
    // An empty note hides the label. cutNoteChanged fires only when the text really changes, so
    // repeated refreshes stay silent.
    m_cutNote->setVisible(!note.isEmpty());
    if (note != m_cutNote->text()) {
        m_cutNote->setText(note);
        emit cutNoteChanged(note);
    }
}

void TrimmingWindow::askForKeyframe() {
    // Once the window is closed no question is asked, and that path cancels any lookup still
    // running.
    const std::optional<double> start = m_closed ? std::nullopt : m_trim.keyframeQuestion();
    if (!start) {
        m_keyframeLookup.cancel();
        return;
    }
    // A running lookup for the same start is left alone. Releasing the end marker, for example,
    // repeats the question for the unchanged start without restarting the lookup.
    if (m_keyframeLookup.isBusy() && m_askedStart == *start)
        return;
    // A lookup for another start is ended with the new one: its answer would be of no use.
    m_askedStart = *start;
    // The lookup runs in the background, and its answer comes back through found or failed.
    // m_askedStart holds the start it answers for.
    m_keyframeLookup.lookUp(m_trimFile, *start);
}

void TrimmingWindow::onOk() {
    // If the model rejects the markers, an error message is shown and the dialog stays open with
    // the markers unchanged.
    if (!m_trim.canAccept()) {
        messages().error(kStartStopError);
        return;
    }
    accept();
}

void TrimmingWindow::onCancel() {
    reject();
}

void TrimmingWindow::done(int result) {
    // The guard makes the shutdown run only once, even if done is called again.
    if (!m_closed) {
        m_closed = true;
        // The quit key goes to the shared state's latest player before any waiting.
        m_preview.sendKey(kQuitKey);
        // The host goes with the window: its player ends first. Events still run while that
        // waits, so the window takes no more clicks: none may start another player here.
        setEnabled(false);
        // m_closed is already set, so a showTrim that runs while endPlayers waits cannot start a
        // new lookup.
        m_keyframeLookup.cancel();
        // This waits up to QuitWaitMs and kills what is left, while the host area still exists.
        m_player.endPlayers();
        // Cleared only after the players have ended; trimFile() returns empty from here on.
        m_trimFile.clear();
    }
    // The base class closes the dialog and sets the result only after the players are gone.
    QDialog::done(result);
}

void TrimmingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_I || event->key() == Qt::Key_O)) {
        // Both keys use the shared position that the preview updates, and they go through the same
        // release calls as the sliders.
        if (event->key() == Qt::Key_I)
            m_trim.releaseStartMarker(m_preview.PreviewPosition);
        else
            m_trim.releaseEndMarker(m_preview.PreviewPosition);
        showTrim();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vidora
