#pragma once

#include "preview/ClipTrim.h"
#include "preview/KeyframeLookup.h"
#include "preview/PreviewPlayer.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace vidora {

class PreviewArea;
class PreviewState;
class ReleaseSlider;

// The clip trimming window "Clip Time": the start and end markers of one job with their time
// texts, and a preview of the job's file that works like the main window's. It is modal over
// the main window. "OK" accepts only a start before the end (else "Start time or End time is
// error."); the caller then writes startText() and endText() into the job's row. However it
// closes, its player is told to quit and is gone before the window. The opener applies the
// main window's skin to it (the skin belongs to the application shell).
//
// Beyond the markers' mouse: the keys I and O set the start and end marker to the preview's
// counted position.
//
// For a profile that copies the video, the note under the markers says where the cut really
// starts. The keyframe before the start is looked up in the background (the window stays
// usable meanwhile); the note says so until the answer comes, and an answer for a start that
// was changed meanwhile is dropped.
class TrimmingWindow : public QDialog {
    Q_OBJECT
public:
    TrimmingWindow(PreviewState& preview, const TrimHandOver& handOver, QWidget* parent = nullptr);
    ~TrimmingWindow() override;

    QString startText() const { return m_trim.startText(); }
    QString endText() const { return m_trim.endText(); }
    PreviewPlayer& player() { return m_player; }
    // TrimFile: the job's file while the window is open, empty once it closed.
    QString trimFile() const { return m_trimFile; }

    void done(int result) override;

    // The lookup behind the cut note (to bound it in tests).
    KeyframeLookup& keyframeLookup() { return m_keyframeLookup; }

signals:
    // The note about where a copying cut starts has a new text (empty: none is shown).
    void cutNoteChanged(const QString& note);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void showTrim();
    // Starts the keyframe lookup the note needs, if any, and ends one no longer needed.
    void askForKeyframe();
    void onOk();
    void onCancel();

    PreviewState& m_preview;
    TrimHandOver m_handOver;
    ClipTrim m_trim;
    QString m_trimFile;
    PreviewPlayer m_player;
    PreviewArea* m_previewArea = nullptr;
    ReleaseSlider* m_startMarker = nullptr;
    ReleaseSlider* m_endMarker = nullptr;
    QLineEdit* m_startBox = nullptr;
    QLineEdit* m_endBox = nullptr;
    QLineEdit* m_clipBox = nullptr;
    QLabel* m_cutNote = nullptr;
    KeyframeLookup m_keyframeLookup;
    // The start the running lookup answers for.
    double m_askedStart = -1;
    bool m_closed = false;
};

} // namespace vidora
