#include "platform/P_Help.h"

#include "platform/P_MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <utility>

#include <sys/stat.h>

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

// A browser that cannot start (none installed where the desktop's entry
// points, a missing library, no display) has ended within a few seconds, and
// a large one started cold on a slow machine has shown its window by then.
constexpr std::chrono::milliseconds cViewerStartTime{10000};

std::chrono::milliseconds &Viewer_StartTime()
{
    static std::chrono::milliseconds time = cViewerStartTime;
    return time;
}

bool &Close_Begun()
{
    static bool begun = false;
    return begun;
}

// Whether xdg-open ended without the page shown. Without a desktop of its own
// it waits for the browser it started and then ends as the browser does:
// with 4 for any failure, also one long after the page was shown (a browser
// closed from a task manager, a crash, the out-of-memory killer). Only an end
// within the start tells that no browser showed the page.
bool Viewer_Failed(int aExitCode, QProcess::ExitStatus aStatus, const QElapsedTimer &aSinceStart)
{
    const bool endedBadly = aStatus != QProcess::NormalExit || aExitCode != 0;
    return endedBadly && !aSinceStart.hasExpired(Viewer_StartTime().count());
}

// Whether a box can still tell of the help: not once the program's close has
// begun, nor while the application object goes.
bool Program_CanTell()
{
    return !Close_Begun() && !QCoreApplication::closingDown();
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
    QElapsedTimer sinceStart;
    sinceStart.start();
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, aPage, sinceStart](int aExitCode, QProcess::ExitStatus aStatus) {
                         opener->deleteLater();
                         if (Program_CanTell() && Viewer_Failed(aExitCode, aStatus, sinceStart))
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

enum class TPageState
{
    Readable,
    Missing,
    Unreadable,
    // A folder on the way may not be searched: whether the page is there
    // cannot even be seen.
    FolderShut
};

TPageState State_Of(const QString &aPage)
{
    if (aPage.isEmpty())
        return TPageState::Missing;
    struct stat status = {};
    if (::stat(QFile::encodeName(aPage).constData(), &status) != 0)
        return errno == EACCES ? TPageState::FolderShut : TPageState::Missing;
    if (!S_ISREG(status.st_mode))
        return TPageState::Missing;
    QFile page(aPage);
    return page.open(QIODevice::ReadOnly) ? TPageState::Readable : TPageState::Unreadable;
}

// Why aPage cannot be shown, or empty when it can: a viewer given a page it
// cannot read shows an error page of its own or nothing at all.
QString Problem_Of(TPageState aState)
{
    switch (aState) {
    case TPageState::Readable:
        break;
    case TPageState::Missing:
        return QStringLiteral("The help file was not found:");
    case TPageState::Unreadable:
    case TPageState::FolderShut:
        return QStringLiteral("The help page cannot be read:");
    }
    return {};
}

// The page a box names: the page asked for, or the help folder where the
// contents, which would name the topic's page, lie shut in it.
QString Named_Page(const QString &aPage, TPageState aState, const QString &aContents,
                   int32_t aContext)
{
    const bool topicUnknown = aContext > 0 && aPage == QFileInfo(aContents).absoluteFilePath();
    if (aState == TPageState::FolderShut && topicUnknown)
        return QFileInfo(aPage).absolutePath();
    return aPage;
}

} // namespace

THelpViewer Set_HelpViewer(THelpViewer aViewer)
{
    THelpViewer previous = std::move(Installed_Viewer());
    Installed_Viewer() = std::move(aViewer);
    return previous;
}

std::chrono::milliseconds Set_HelpViewerStartTime(std::chrono::milliseconds aTime)
{
    return std::exchange(Viewer_StartTime(), aTime);
}

void Set_ProgramCloseBegun(bool aBegun)
{
    Close_Begun() = aBegun;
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
    const TPageState state = State_Of(page);
    if (const QString problem = Problem_Of(state); !problem.isEmpty()) {
        Tell_HelpProblem(problem, Named_Page(page, state, aPath, aContext));
        return false;
    }
    if (!Start_Viewer(url, page)) {
        Tell_HelpProblem(cNoViewer, page);
        return false;
    }
    return true;
}
