#pragma once

#include "platform/Paths.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace vidora::test {

// Sets HOME (or takes it away: nothing) and what the password database answers for the home
// folder while it lives; both go back to what they were when it goes.
class HomeGuard {
public:
    HomeGuard(const std::optional<QByteArray>& home, const QString& passwordHome)
        : m_hadHome(qEnvironmentVariableIsSet("HOME")), m_oldHome(qgetenv("HOME")) {
        if (home)
            qputenv("HOME", *home);
        else
            qunsetenv("HOME");
        setPasswordHomeLookupForTesting([passwordHome] { return passwordHome; });
    }
    ~HomeGuard() {
        setPasswordHomeLookupForTesting({});
        if (m_hadHome)
            qputenv("HOME", m_oldHome);
        else
            qunsetenv("HOME");
    }
    HomeGuard(const HomeGuard&) = delete;
    HomeGuard& operator=(const HomeGuard&) = delete;

private:
    bool m_hadHome;
    QByteArray m_oldHome;
};

} // namespace vidora::test
