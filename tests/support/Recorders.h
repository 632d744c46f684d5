#pragma once

#include "platform/Desktop.h"
#include "platform/Messages.h"

#include <QStringList>

namespace vidora::test {

// Stands in for the message boxes while it lives, and keeps what they would have shown as
// "information: ...", "error: ..." and "question: ..."; a question gets `answer`.
class MessageRecorder : public Messages {
public:
    MessageRecorder() { setMessagesForTesting(this); }
    ~MessageRecorder() override { setMessagesForTesting(nullptr); }
    void information(const QString& text) override { shown << u"information: " + text; }
    void error(const QString& text) override { shown << u"error: " + text; }
    bool question(const QString& text) override {
        shown << u"question: " + text;
        return answer;
    }
    QStringList shown;
    bool answer = false;
};

// Stands in for the desktop while it lives; nothing is opened or powered off.
class DesktopRecorder : public Desktop {
public:
    DesktopRecorder() { setDesktopForTesting(this); }
    ~DesktopRecorder() override { setDesktopForTesting(nullptr); }
    void openFolder(const QString& folder) override { requests << u"folder: " + folder; }
    void openUrl(const QString& address) override { requests << u"url: " + address; }
    void powerOff() override { requests << QStringLiteral("power off"); }
    void suspend() override { requests << QStringLiteral("suspend"); }
    void inhibitSleep(const QString& why) override { inhibitions << u"inhibit: " + why; }
    void allowSleep() override { inhibitions << QStringLiteral("allow"); }
    // The sleep inhibitor's requests, apart from the others.
    QStringList inhibitions;
    QStringList requests;
};

} // namespace vidora::test
