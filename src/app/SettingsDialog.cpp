/*
 * Builds the modal settings dialog and moves its values between its widgets and the settings file
 * through SettingsFormValues. The constructor lays out four group boxes and the OK/Cancel row,
 * connects the buttons, and calls load last, once every widget exists. load applies the skin and
 * fills each widget from loadSettingsForm, and values reads them back. confirm passes those values
 * to saveSettingsForm and closes only if the thread count is accepted; browse changes only the
 * folder box.
 */
#include "app/SettingsDialog.h"

#include "app/FolderPicker.h"
#include "app/SettingsForm.h"
#include "app/Skin.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

namespace vidora {

namespace {

// Both helpers take the object name as a Latin-1 C string.
QPushButton* button(const char* name, const QString& text, QWidget* parent) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(QString::fromLatin1(name));
    return pushButton;
}

QGroupBox* frame(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frmset"));
    setWindowTitle(QStringLiteral("Video Options"));
    setModal(true);

    auto* folderFrame = frame("FolderFrame", QStringLiteral("Save Video Files to"), this);
    auto* folderHeading = new QLabel(QStringLiteral("Output Folder"), folderFrame);
    m_folder = new QLineEdit(folderFrame);
    m_folder->setObjectName(QStringLiteral("Text2"));
    m_folder->setMinimumWidth(320);
    folderHeading->setBuddy(m_folder);
    QPushButton* browseButton = button("Command4", QStringLiteral("Browse..."), folderFrame);
    auto* folderLayout = new QGridLayout(folderFrame);
    folderLayout->addWidget(folderHeading, 0, 0, 1, 2);
    folderLayout->addWidget(m_folder, 1, 0);
    folderLayout->addWidget(browseButton, 1, 1);

    auto* existingFrame =
        frame("ExistingFileFrame", QStringLiteral("If same as an existed file"), this);
    m_addNew = new QRadioButton(QStringLiteral("Add \"New\" after filename"), existingFrame);
    m_addNew->setObjectName(QStringLiteral("Option1"));
    m_overwrite = new QRadioButton(QStringLiteral("Overwrite the existed file"), existingFrame);
    m_overwrite->setObjectName(QStringLiteral("Option2"));
    // The two are one group: exactly one is chosen.
    m_addNew->setChecked(true);
    auto* existingLayout = new QVBoxLayout(existingFrame);
    existingLayout->addWidget(m_addNew);
    existingLayout->addWidget(m_overwrite);

    auto* shutDownFrame = frame("ShutDownFrame", QString(), this);
    auto* whenDoneLabel = new QLabel(QStringLiteral("When done"), shutDownFrame);
    m_whenDone = new QComboBox(shutDownFrame);
    m_whenDone->setObjectName(QStringLiteral("WhenDone"));
    // Each entry stores its WhenDone as int item data, so load and values find choices by that
    // data, not by position or caption.
    for (const auto& [after, caption] :
         {std::pair{WhenDone::Nothing, "Do nothing"}, std::pair{WhenDone::Quit, "Quit Vidora"},
          std::pair{WhenDone::Suspend, "Suspend"}, std::pair{WhenDone::PowerOff, "Power off"}})
        m_whenDone->addItem(QString::fromLatin1(caption), static_cast<int>(after));
    whenDoneLabel->setBuddy(m_whenDone);
    auto* shutDownLayout = new QHBoxLayout(shutDownFrame);
    shutDownLayout->addWidget(whenDoneLabel);
    shutDownLayout->addWidget(m_whenDone);
    shutDownLayout->addStretch(1);

    auto* threadFrame = frame("ThreadFrame", QStringLiteral("Thread"), this);
    auto* threadLabel = new QLabel(QStringLiteral("Number of threads to use for"), threadFrame);
    // A free text box with no validator. saveSettingsForm reads its leading number, so text that
    // starts with no number is stored as a count of 0.
    m_threads = new QLineEdit(QStringLiteral("0"), threadFrame);
    m_threads->setObjectName(QStringLiteral("Text1"));
    m_threads->setMaximumWidth(60);
    threadLabel->setBuddy(m_threads);
    auto* threadRange = new QLabel(QStringLiteral("(0-8), 0 - Disable multi-thread"), threadFrame);
    auto* threadLayout = new QHBoxLayout(threadFrame);
    threadLayout->addWidget(threadLabel);
    threadLayout->addWidget(m_threads);
    threadLayout->addWidget(threadRange);
    threadLayout->addStretch(1);
    auto* jobsLabel = new QLabel(QStringLiteral("Jobs at once"), threadFrame);
    m_jobsAtOnce = new QComboBox(threadFrame);
    m_jobsAtOnce->setObjectName(QStringLiteral("JobsAtOnce"));
    m_jobsAtOnce->addItem(QStringLiteral("Auto"), 0);
    // "Auto" carries 0, then 1 up to the ideal thread count. std::max keeps at least the entry 1
    // when the reported count is below 1. Four cores give Auto, 1, 2, 3, 4.
    for (int jobs = 1; jobs <= std::max(QThread::idealThreadCount(), 1); ++jobs)
        m_jobsAtOnce->addItem(QString::number(jobs), jobs);
    jobsLabel->setBuddy(m_jobsAtOnce);
    threadLayout->addWidget(jobsLabel);
    threadLayout->addWidget(m_jobsAtOnce);

    QPushButton* okButton = button("Command1", QStringLiteral("OK"), this);
    okButton->setDefault(true);
    QPushButton* cancelButton = button("Command2", QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folderFrame);
    layout->addWidget(existingFrame);
    layout->addWidget(shutDownFrame);
    layout->addWidget(threadFrame);
    layout->addLayout(buttons);

    connect(browseButton, &QPushButton::clicked, this, &SettingsDialog::browse);
    connect(okButton, &QPushButton::clicked, this, &SettingsDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

void SettingsDialog::load() {
    applySkin(this);
    const SettingsFormValues stored = loadSettingsForm(Settings());
    m_folder->setText(stored.outputFolder);
    (stored.overwrite ? m_overwrite : m_addNew)->setChecked(true);
    // A stored value with no matching entry gives index -1 and no choice shown; values then reads
    // the empty data as 0.
    m_whenDone->setCurrentIndex(m_whenDone->findData(static_cast<int>(stored.whenDone)));
    m_threads->setText(stored.threads);
    // A count stored on a machine with more cores is shown as it is.
    if (m_jobsAtOnce->findData(stored.jobsAtOnce) < 0)
        m_jobsAtOnce->addItem(QString::number(stored.jobsAtOnce), stored.jobsAtOnce);
    // The entry now exists, so this find succeeds. Example: 16 stored on a 4-core machine adds
    // "16" after "4" and selects it.
    m_jobsAtOnce->setCurrentIndex(m_jobsAtOnce->findData(stored.jobsAtOnce));
}

SettingsFormValues SettingsDialog::values() const {
    SettingsFormValues values;
    values.outputFolder = m_folder->text();
    // Derived from the other button, which relies on exactly one of the pair being checked.
    values.overwrite = !m_addNew->isChecked();
    // Reverses the int cast done when the entries were added.
    values.whenDone = static_cast<WhenDone>(m_whenDone->currentData().toInt());
    values.threads = m_threads->text();
    values.jobsAtOnce = m_jobsAtOnce->currentData().toInt();
    return values;
}

void SettingsDialog::browse() {
    // The picker opens at the trimmed folder text; an empty result means it was cancelled.
    const QString folder = folderPicker().pickFolder(this, m_folder->text().trimmed());
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void SettingsDialog::confirm() {
    // On ThreadError nothing is written and the dialog stays open with what was typed, so the
    // count can be corrected.
    if (saveSettingsForm(Settings(), values()) == SettingsSave::ThreadError) {
        messages().error(QStringLiteral("Thread error!"));
        return;
    }
    // Only this path accepts; Cancel and the close box go through reject.
    accept();
}

} // namespace vidora
