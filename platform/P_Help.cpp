#include "platform/P_Help.h"

#include "platform/P_MessageBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

THelpViewer &Installed_Viewer()
{
    static THelpViewer viewer;
    return viewer;
}

bool Start_Viewer(const QUrl &aUrl)
{
    const THelpViewer &viewer = Installed_Viewer();
    return viewer ? viewer(aUrl) : QDesktopServices::openUrl(aUrl);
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

void Tell_HelpProblem(const QString &aProblem, const QString &aPath)
{
    TMessageBoxRequest request;
    request.Icon = QMessageBox::Information;
    request.Caption = QStringLiteral("Help");
    request.Text = aProblem + QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(aPath);
    Show_MessageBox(request);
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
    if (aPath.isEmpty() || !QFileInfo(aPath).isFile()) {
        Tell_HelpProblem(QStringLiteral("The help file was not found:"), aPath);
        return false;
    }
    if (!Start_Viewer(Get_HelpUrl(aPath, aContext))) {
        Tell_HelpProblem(QStringLiteral("No program to show the help file was found:"), aPath);
        return false;
    }
    return true;
}
