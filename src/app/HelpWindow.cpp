/*
 * Builds a top-level help window: Back, Forward and Contents buttons above a text browser that
 * shows the HTML help pages from the program folder. The browser opens no link by itself.
 * followLink opens local targets in the browser and hands all others to the desktop. The buttons'
 * enabled states follow the browser's history signals, and the window title follows each page's
 * title. The window deletes itself when it closes.
 */
#include "app/HelpWindow.h"

#include "app/Skin.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace vidora {

namespace {

const QString kTitle = QStringLiteral("Vidora Help");

// The tooltip shows the caption with the shortcut in the platform's text, for example "Back
// (Alt+Left)".
QToolButton* toolButton(const char* name, const QString& text, const QKeySequence& keys,
                        QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setShortcut(keys);
    button->setToolTip(text + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                       u')');
    return button;
}

} // namespace

// Qt::Window makes this a top-level window even though it has a parent.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    // Closing deletes the window, so a pointer to it must not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);

    m_back =
        toolButton("HelpBack", QStringLiteral("Back"), QKeySequence(Qt::ALT | Qt::Key_Left), this);
    m_forward = toolButton("HelpForward", QStringLiteral("Forward"),
                           QKeySequence(Qt::ALT | Qt::Key_Right), this);
    QToolButton* contents = toolButton("HelpContents", QStringLiteral("Contents"),
                                       QKeySequence(Qt::ALT | Qt::Key_Home), this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(contents);
    bar->addStretch(1);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    // Every link comes to followLink, so that no address outside the help opens in here.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);

    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::showTitle);
    // Back and Forward follow whether the browser's history can move that way.
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QToolButton::clicked, this, &HelpWindow::showContents);
    auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    // There is no history yet, and the availability signals fire only on a change, so both buttons
    // start disabled.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    resize(760, 640);
    applySkin(this);
    showContents();
}

QUrl HelpWindow::startPage() {
    // "help/index.html" is appended directly to AppFolder()'s text, with no separator added here.
    return QUrl::fromLocalFile(AppFolder() + QStringLiteral("help/index.html"));
}

QUrl HelpWindow::currentPage() const {
    return m_browser->source();
}

void HelpWindow::showContents() {
    const QUrl start = startPage();
    // A missing start page is replaced by an inline page that names the expected path. The path is
    // HTML-escaped first.
    if (!QFileInfo::exists(start.toLocalFile())) {
        m_browser->setHtml(QStringLiteral("<h1>Vidora Help</h1><p>The help pages are missing: "
                                          "there is no %1.</p><p>Reinstalling Vidora brings "
                                          "them back.</p>")
                               .arg(start.toLocalFile().toHtmlEscaped()));
        return;
    }
    m_browser->setSource(start);
}

void HelpWindow::followLink(const QUrl& link) {
    // Resolving against the current page lets relative links between help pages work.
    const QUrl target = m_browser->source().resolved(link);
    if (target.isLocalFile()) {
        m_browser->setSource(target);
        return;
    }
    desktop().openUrl(target.toString(QUrl::FullyEncoded));
}

void HelpWindow::showTitle() {
    const QString page = m_browser->documentTitle();
    // A page with no title, or with the window's own title, shows that title alone. Any other page
    // shows as "page title - " followed by kTitle.
    setWindowTitle(page.isEmpty() || page == kTitle ? kTitle
                                                    : page + QStringLiteral(" - ") + kTitle);
}

} // namespace vidora
