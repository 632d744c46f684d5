#include "FakeCaptureDevice.h"

#include "support/EventLoop.h"

#include <algorithm>

namespace vidora::test {

// Step 1 makes every whole number from minimum to maximum a valid value.
PropertyRange supportedRange(int minimum, int maximum) {
    PropertyRange range;
    range.resultCode = 0;
    range.minimum = minimum;
    range.maximum = maximum;
    range.step = 1;
    return range;
}

// The const_cast lets const reads such as deviceName, propertyRange and propertyValue be logged
// too.
void FakeCaptureDevice::log(const QString& call) const {
    const_cast<FakeCaptureDevice*>(this)->calls << call;
}

// Copied, then cleared, so the next take sees only later calls.
QStringList FakeCaptureDevice::takeCalls() {
    QStringList taken = calls;
    calls.clear();
    return taken;
}

QString FakeCaptureDevice::deviceName(int index) const {
    log(QStringLiteral("deviceName %1").arg(index));
    // QStringList::value gives an empty name for an index out of range instead of failing.
    return names.value(index);
}

void FakeCaptureDevice::setSelectedDevice(int index) {
    log(QStringLiteral("select %1").arg(index));
}

void FakeCaptureDevice::setConnected(bool connected) {
    log(connected ? QStringLiteral("connect") : QStringLiteral("disconnect"));
}

void FakeCaptureDevice::setStartupSettings(const CaptureStartupSettings& settings) {
    log(QStringLiteral("startup %1 %2 %3 %4")
            .arg(settings.videoFormat)
            .arg(settings.keepPreviewAspect)
            .arg(settings.previewOnConnect)
            .arg(settings.mirrorPreview));
}

void FakeCaptureDevice::setBackgroundColour(const QColor& colour) {
    log(QStringLiteral("background ") + colour.name());
}

void FakeCaptureDevice::setPreviewWindow(quint64 windowId) {
    // Only whether an id is given is logged, so expected call lists do not depend on the window
    // id.
    log(windowId != 0 ? QStringLiteral("preview window") : QStringLiteral("no preview window"));
}

void FakeCaptureDevice::setPreview(bool on) {
    log(on ? QStringLiteral("preview on") : QStringLiteral("preview off"));
}

void FakeCaptureDevice::setSoundSource(int index) {
    log(QStringLiteral("sound %1").arg(index));
}

void FakeCaptureDevice::setSoundFormat(SoundFormat format) {
    log(format == SoundFormat::Mp3 ? QStringLiteral("sound format mp3")
                                   : QStringLiteral("sound format pcm"));
}

void FakeCaptureDevice::setStopAfter(qint64 seconds) {
    log(QStringLiteral("stop after %1").arg(seconds));
}

void FakeCaptureDevice::setReplaceCaptureFile(bool replace) {
    log(replace ? QStringLiteral("replace file") : QStringLiteral("keep file"));
}

QStringList FakeCaptureDevice::recoverUnfinishedRecordings() {
    log(QStringLiteral("recover"));
    // The list is returned as is and not cleared, so each recovery reports the same messages.
    return recoveryMessages;
}

void FakeCaptureDevice::setCaptureFile(const QString& path) {
    log(QStringLiteral("file ") + path);
}

bool FakeCaptureDevice::startRecording() {
    log(QStringLiteral("start recording"));
    // The attempt is logged even when it fails, and `recording` stays false.
    if (startFails)
        return false;
    recording = true;
    return true;
}

void FakeCaptureDevice::stopRecording() {
    log(QStringLiteral("stop recording"));
    // The counter rises before the wait. A stop started from inside settle()'s event loop finds
    // `recording` still true, waits too, and raises the count to 2.
    mostStopsAtOnce = std::max(mostStopsAtOnce, ++stopsRunning);
    if (recording && stopWaitMs > 0)
        test::settle(stopWaitMs);
    recording = false;
    --stopsRunning;
}

PropertyRange FakeCaptureDevice::propertyRange(CameraProperty property) const {
    log(QStringLiteral("range %1").arg(int(property)));
    // The enum value indexes the arrays directly, so a property must be below
    // kCameraPropertyCount.
    return ranges[std::size_t(property)];
}

int FakeCaptureDevice::propertyValue(CameraProperty property) const {
    log(QStringLiteral("value %1").arg(int(property)));
    return values[std::size_t(property)];
}

void FakeCaptureDevice::setPropertyValue(CameraProperty property, int value) {
    log(QStringLiteral("set %1 = %2").arg(int(property)).arg(value));
    // Stored, so a later propertyValue returns what was set.
    values[std::size_t(property)] = value;
}

void FakeCaptureDevice::shutDown() {
    log(QStringLiteral("shut down"));
    // Ends the recording without the stop's wait or its counters.
    recording = false;
}

} // namespace vidora::test
