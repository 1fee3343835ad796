#include "platform/P_Help.h"

#include "platform/P_MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

THelpViewer &Installed_Viewer()
{
    static THelpViewer viewer;
    return viewer;
}

const QString cNoViewer = QStringLiteral("No program to show the help page was found:");

void Tell_HelpProblem(const QString &aProblem, const QString &aPath)
{
    TMessageBoxRequest request;
    request.Icon = QMessageBox::Information;
    request.Caption = QStringLiteral("Help");
    request.Text = aProblem + QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(aPath);
    Show_MessageBox(request);
}

// Whether xdg-open ended without the page shown. Without a desktop of its
// own it waits for a browser that it started first, and then answers with
// the browser's end: one by a signal (128 and above) came after the browser
// had the page.
bool Viewer_Failed(int aExitCode, QProcess::ExitStatus aStatus)
{
    return aStatus == QProcess::NormalExit && aExitCode != 0 && aExitCode < 128;
}

// xdg-open answers once the desktop's browser has the page, or with an error
// when none could take it, where Qt's own opener answers only that xdg-open
// started. It runs beside the windows, which stay live meanwhile, and shares
// the program's output, so that nothing the browser writes is cut off.
bool Start_DesktopViewer(const QUrl &aUrl, const QString &aPage)
{
    auto *opener = new QProcess(QCoreApplication::instance());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, aPage](int aExitCode, QProcess::ExitStatus aStatus) {
                         opener->deleteLater();
                         // The program's end stops a viewer that still waits
                         // for its browser; no window can tell of it then.
                         if (!QCoreApplication::closingDown() && Viewer_Failed(aExitCode, aStatus))
                             Tell_HelpProblem(cNoViewer, aPage);
                     });
    opener->start(QStringLiteral("xdg-open"), {aUrl.toString(QUrl::FullyEncoded)});
    if (opener->waitForStarted())
        return true;
    delete opener;
    return false;
}

bool Start_Viewer(const QUrl &aUrl, const QString &aPage)
{
    const THelpViewer &viewer = Installed_Viewer();
    return viewer ? viewer(aUrl) : Start_DesktopViewer(aUrl, aPage);
}

bool IsHtmlPage(const QString &aPath)
{
    const QString ext = QFileInfo(aPath).suffix().toLower();
    return ext == QLatin1String("htm") || ext == QLatin1String("html");
}

// The target of the link in aPage whose id is aContext, resolved against the
// page's own address; empty when the page has none.
QUrl Find_ContextLink(const QUrl &aPage, int32_t aContext)
{
    QFile file(aPage.toLocalFile());
    // A contents page is small; anything larger is no page of ours.
    if (file.size() > 1 << 20 || !file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression anchor(QStringLiteral("<a\\s[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression id(QStringLiteral("\\bid\\s*=\\s*\"%1\"").arg(aContext),
                                QRegularExpression::CaseInsensitiveOption);
    for (auto it = anchor.globalMatch(text); it.hasNext();) {
        const QString tag = it.next().captured();
        if (!id.match(tag).hasMatch())
            continue;
        const QRegularExpressionMatch target = href.match(tag);
        if (target.hasMatch() && !target.captured(1).isEmpty())
            return aPage.resolved(QUrl(target.captured(1)));
    }
    return {};
}

// Why aPage cannot be shown, or empty when it can: a viewer given a page it
// cannot read shows an error page of its own or nothing at all.
QString Problem_Of(const QString &aPage)
{
    if (aPage.isEmpty() || !QFileInfo(aPage).isFile())
        return QStringLiteral("The help file was not found:");
    QFile page(aPage);
    if (!page.open(QIODevice::ReadOnly))
        return QStringLiteral("The help page cannot be read:");
    return {};
}

} // namespace

THelpViewer Set_HelpViewer(THelpViewer aViewer)
{
    THelpViewer previous = std::move(Installed_Viewer());
    Installed_Viewer() = std::move(aViewer);
    return previous;
}

QUrl Get_HelpUrl(const QString &aPath, int32_t aContext)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(aPath).absoluteFilePath());
    if (aContext <= 0 || !IsHtmlPage(aPath))
        return url;
    const QUrl topic = Find_ContextLink(url, aContext);
    if (topic.isValid())
        return topic;
    url.setFragment(QString::number(aContext));
    return url;
}

bool Open_HelpFile(const QString &aPath, int32_t aContext)
{
    // The page asked for: the topic's own page where the contents link it.
    const QUrl url = aPath.isEmpty() ? QUrl() : Get_HelpUrl(aPath, aContext);
    const QString page = url.toLocalFile();
    if (const QString problem = Problem_Of(page); !problem.isEmpty()) {
        Tell_HelpProblem(problem, page);
        return false;
    }
    if (!Start_Viewer(url, page)) {
        Tell_HelpProblem(cNoViewer, page);
        return false;
    }
    return true;
}
