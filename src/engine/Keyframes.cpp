#include "engine/Keyframes.h"

#include "launcher/KeyframeCut.h"

#include <QProcess>
#include <QStringList>

namespace vidora {

bool copiesVideo(ProfileIndex profileIndex) {
    const ProfileRow* row = Catalogue::row(profileIndex);
    return row &&
           (row->shape.shape == Shape::CopiedStreams || row->shape.shape == Shape::CopiedVideo);
}

std::vector<double> readKeyframes(const QString& file, int timeoutMs) {
    QStringList arguments;
    for (const std::string& argument : keyframeProbeArguments(file.toStdString()))
        arguments << QString::fromStdString(argument);
    QProcess probe;
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start(QStringLiteral("ffprobe"), arguments);
    if (!probe.waitForStarted(5000))
        return {};
    if (!probe.waitForFinished(timeoutMs)) {
        probe.kill();
        probe.waitForFinished();
        return {};
    }
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return {};
    return keyframeTimes(probe.readAllStandardOutput().toStdString());
}

} // namespace vidora
