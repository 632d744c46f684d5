/*
 * Shows the program's messages as modal Qt message boxes titled kTitle over the active window, or
 * hands out a test's Messages object while one is set.
 */
#include "platform/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace vidora {

namespace {

const QString kTitle = QStringLiteral("Vidora");

class MessageBoxes final : public Messages {
public:
    void information(const QString& text) override {
        QMessageBox::information(QApplication::activeWindow(), kTitle, text);
    }
    void error(const QString& text) override {
        QMessageBox::critical(QApplication::activeWindow(), kTitle, text);
    }
    // No is also the default button, so pressing Enter on the box answers No.
    bool question(const QString& text) override {
        return QMessageBox::question(QApplication::activeWindow(), kTitle, text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
};

Messages* replacement = nullptr;

} // namespace

Messages& messages() {
    static MessageBoxes boxes;
    return replacement ? *replacement : boxes;
}

void setMessagesForTesting(Messages* messages) {
    replacement = messages;
}

} // namespace vidora
