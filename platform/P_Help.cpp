#include "platform/P_Help.h"

#include "platform/P_MessageBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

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
    if (aContext > 0 && IsHtmlPage(aPath))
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
