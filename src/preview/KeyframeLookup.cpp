/*
 * Runs one keyframe lister at a time as a ToolProcess, collecting its standard output and
 * reporting found or failed for the file and start it was asked about. m_tool marks the one
 * current tool; lambdas compare against it, so output and ends from a tool that was replaced,
 * cancelled or timed out are dropped. A single-shot timer bounds each lookup.
 */
#include "preview/KeyframeLookup.h"

#include "launcher/KeyframeCut.h"
#include "platform/ToolProcesses.h"

#include <QStringList>

namespace vidora {

KeyframeLookup::KeyframeLookup(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kTimeLimitMs);
    connect(&m_timer, &QTimer::timeout, this, &KeyframeLookup::onTimeLimit);
}

KeyframeLookup::~KeyframeLookup() {
    cancel();
}

void KeyframeLookup::lookUp(const QString& file, double start) {
    // Ending the previous lookup clears m_tool, so its later signals fail the tool == m_tool
    // checks.
    cancel();
    m_file = file;
    m_start = start;
    m_listing.clear();
    QStringList arguments;
    for (const std::string& argument : keyframeProbeArguments(file.toStdString(), start))
        arguments << QString::fromStdString(argument);
    auto* tool = new ToolProcess(this);
    tool->setOutput(ToolProcess::Output::Separate);
    m_tool = tool;
    connect(tool, &ToolProcess::outputRead, this, [this, tool](const QByteArray& piece) {
        if (tool == m_tool)
            m_listing += piece;
    });
    connect(tool, &ToolProcess::finished, this, [this, tool] {
        tool->deleteLater();
        if (tool == m_tool)
            onFinished();
    });
    // The timer starts first because a tool that cannot start reaches onFinished inside start,
    // which stops the timer; started afterwards it would run on.
    m_timer.start();
    // A tool that cannot be started has finished before start returns.
    tool->start(m_program, arguments);
}

void KeyframeLookup::cancel() {
    ToolProcess* tool = m_tool;
    if (!tool)
        return;
    m_tool = nullptr;
    m_timer.stop();
    tool->kill();
    tool->deleteLater();
}

void KeyframeLookup::onFinished() {
    ToolProcess* tool = m_tool;
    // Cleared before emitting, so a slot may start a new lookup and isBusy is already false.
    m_tool = nullptr;
    m_timer.stop();
    if (tool->succeeded())
        emit found(m_file, m_start, keyframeTimes(m_listing.toStdString()));
    else
        emit failed(m_file, m_start);
}

void KeyframeLookup::onTimeLimit() {
    ToolProcess* tool = m_tool;
    if (!tool)
        return;
    // The kill's finished arrives with m_tool cleared, so failed is emitted once, here.
    m_tool = nullptr;
    tool->kill();
    tool->deleteLater();
    emit failed(m_file, m_start);
}

} // namespace vidora
