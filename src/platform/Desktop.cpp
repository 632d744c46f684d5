/*
 * Carries out the program's requests to the Linux desktop. Folders and web addresses go to
 * QDesktopServices, and power-off, suspend and the sleep lock go to systemd-logind on the system
 * bus. Notifications go to the freedesktop service on the session bus, and free space comes from
 * QStorageInfo. Each real implementation lives in a function-local static, and a test's
 * replacement is handed out instead while one is set.
 */
#include "platform/Desktop.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QProcess>
#include <QStorageInfo>
#include <QUrl>
#include <memory>

namespace vidora {

namespace {

class SystemDesktop final : public Desktop {
public:
    void openFolder(const QString& folder) override {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    }
    void openUrl(const QString& address) override {
        // StrictMode makes QUrl mark a malformed address invalid instead of guessing a fix; the
        // result of openUrl is not checked.
        QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
    }
    void powerOff() override {
        // systemd-logind first; it lets running programs finish or inhibit the shut-down.
        const auto manager = logind();
        if (manager->isValid()) {
            // The false is logind's interactive flag, so no authorisation prompt is asked for. Any
            // reply that is not an error ends here; an error or a timeout falls through to
            // systemctl.
            const QDBusMessage reply = manager->call(QStringLiteral("PowerOff"), false);
            if (reply.type() != QDBusMessage::ErrorMessage)
                return;
        }
        QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
    }
    void suspend() override {
        // There is no fallback here: without logind, or when it refuses, the computer stays awake.
        const auto manager = logind();
        if (manager->isValid())
            manager->call(QStringLiteral("Suspend"), false);
    }
    void inhibitSleep(const QString& why) override {
        const auto manager = logind();
        if (!manager->isValid())
            return;
        // logind answers with a file descriptor, and the lock lasts as long as that descriptor
        // stays open. An error or timeout leaves m_inhibitor as it was, so an earlier lock keeps
        // its old reason.
        const QDBusReply<QDBusUnixFileDescriptor> reply =
            manager->call(QStringLiteral("Inhibit"), QStringLiteral("sleep:idle"),
                          QStringLiteral("Vidora"), why, QStringLiteral("block"));
        // The new lock is taken before the old one goes, so there is no moment without one.
        if (reply.isValid())
            m_inhibitor = reply.value();
    }
    void allowSleep() override {
        // Closing the descriptor ends the lock.
        m_inhibitor = QDBusUnixFileDescriptor();
    }

private:
    // logind on the system bus; invalid where there is none. Every call has its end.
    static std::unique_ptr<QDBusInterface> logind() {
        auto manager = std::make_unique<QDBusInterface>(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
        // At 5000 ms, a logind that does not answer holds any request for at most five seconds.
        manager->setTimeout(5000);
        return manager;
    }
    QDBusUnixFileDescriptor m_inhibitor;
};

Desktop* replacement = nullptr;

class SessionNotifications final : public Notifications {
public:
    void notify(const QString& title, const QString& text) override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
        call << QStringLiteral("Vidora") << quint32(0) << QString() << title << text
             << QStringList() << QVariantMap() << qint32(-1);
        // Sent without waiting: no notification service means no notification, nothing more.
        bus.send(call);
    }
};

Notifications* notificationsReplacement = nullptr;

class SystemDiskSpace final : public DiskSpace {
public:
    qint64 freeBytes(const QString& folder) override {
        const QStorageInfo storage(folder);
        return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
    }
};

DiskSpace* diskSpaceReplacement = nullptr;

} // namespace

// The real object is made on the first call. The replacement is checked on every call, so a test's
// object takes effect at once and must live while it is set.
Desktop& desktop() {
    static SystemDesktop system;
    return replacement ? *replacement : system;
}

void setDesktopForTesting(Desktop* desktop) {
    replacement = desktop;
}

Notifications& notifications() {
    static SessionNotifications session;
    return notificationsReplacement ? *notificationsReplacement : session;
}

void setNotificationsForTesting(Notifications* replacement) {
    notificationsReplacement = replacement;
}

DiskSpace& diskSpace() {
    static SystemDiskSpace system;
    return diskSpaceReplacement ? *diskSpaceReplacement : system;
}

void setDiskSpaceForTesting(DiskSpace* replacement) {
    diskSpaceReplacement = replacement;
}

} // namespace vidora
