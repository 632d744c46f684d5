/*
 * Builds a temporary folder whose mp.dll is a copy of the fake player script, and reads back what
 * each started player left in it: an args file with its start line and a keys file with the raw
 * bytes it read. The reads poll through waitFor for up to 5 s.
 */
#include "FakePlayer.h"

#include "platform/Paths.h"
#include "support/EventLoop.h"
#include "support/Scripts.h"

#include <QFile>

namespace vidora::test {

FakePlayerFolder::FakePlayerFolder() {
    const QString player = m_dir.filePath(QStringLiteral("mp.dll"));
    m_valid = m_dir.isValid() &&
              copyExecutable(QStringLiteral(VIDORA_SOURCE_DIR "/tests/preview/fake_mp.sh"), player);
}

FakePlayerFolder::~FakePlayerFolder() = default;

QStringList FakePlayerFolder::startOf(qint64 pid) const {
    QFile file(m_dir.filePath(QStringLiteral("args.%1").arg(pid)));
    // If the file never appears within 5 s, the open below fails and the result is an empty list.
    waitFor([&] { return file.exists(); }, 5000);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The file ends with a line end, so split leaves an empty last item: "dir\n-wid\n" gives
    // ["dir", "-wid", ""].
    lines.removeLast(); // after the last line end
    return lines;
}

QStringList FakePlayerFolder::argumentsOf(qint64 pid) const {
    // The first recorded line is the folder, so dropping it leaves the arguments alone.
    return startOf(pid).mid(1);
}

QStringList FakePlayerFolder::keysOf(qint64 pid) const {
    QFile file(m_dir.filePath(QStringLiteral("keys.%1").arg(pid)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    QStringList keys;
    while (!bytes.isEmpty()) {
        // Arrow keys arrive as three-byte escape sequences; every other byte counts as one key,
        // with a blank named "space".
        if (bytes.startsWith("\x1b[D")) {
            keys << QStringLiteral("left");
            bytes.remove(0, 3);
        } else if (bytes.startsWith("\x1b[C")) {
            keys << QStringLiteral("right");
            bytes.remove(0, 3);
        } else {
            keys << (bytes[0] == ' ' ? QStringLiteral("space")
                                     : QString::fromLatin1(bytes.left(1)));
            bytes.remove(0, 1);
        }
    }
    return keys;
}

bool FakePlayerFolder::waitForKeys(qint64 pid, const QStringList& keys) const {
    return waitFor([&] { return keysOf(pid) == keys; }, 5000);
}

} // namespace vidora::test
