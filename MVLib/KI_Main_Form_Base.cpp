/*
 * Connects a main form's window events and the library's posted messages to the project filer the
 * form owns. The first show posts the start-up message; event() hands it to MessageHandler, which
 * runs the filer's Startup and then posts the follow-up message. Changes of the modified state,
 * the caption and the load notices arrive by the same road, so a posted one is handled when the
 * event loop reaches it, not inside the call that caused it. Closing is direct: closeEvent lets
 * the filer ask its save question and shuts it down once.
 */
#include "MVLib/KI_Main_Form_Base.h"

#include "MVLib/KI_AccessKeys.h"
#include "MVLib/KI_Notification.h"
#include "MVLib/K_Files.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "platform/P_Help.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QShowEvent>

namespace {

// The main form is a dialog underneath, for its keys; a screen reader is told
// of the application's window (the frame role), not of a dialog. A
// notification is told as one, by its text, as it shows.
QAccessibleInterface *MainFormAccessible(const QString &aClassName, QObject *aObject)
{
    if (aObject == nullptr || !aObject->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(aObject);
    // Qt tries a factory with the object's own class name and then with those of its base classes
    // until one answers. A program's derived main form is therefore caught here under the base's
    // name.
    if (aClassName == QLatin1String("TForm_MainBase"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (aClassName == QLatin1String(TMVNotification::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

TForm_MainBase::TForm_MainBase(QWidget *AOwner)
    : TForm_HelpBase(AOwner, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    // The factory list belongs to the whole process, so the static initialiser installs this one
    // once, however many forms are made.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&MainFormAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    FMainFiler = std::make_unique<TMainFiler>(this);
    if (!Get_MainForm())
        Set_MainForm(this);
    // Without a GUI application object the cast gives null and the check on activation is simply
    // not connected.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState aState) {
                    if (aState == Qt::ApplicationActive)
                        FMainFiler->CheckReload();
                });
    }
}

TForm_MainBase::~TForm_MainBase()
{
    FMainFiler.reset();
    // An accepted close leaves this flag raised; it is lowered here so that it does not outlast
    // the form.
    Set_ProgramCloseBegun(false);
}

// ---------------------------------------------------------------------------
// Hooks

void TForm_MainBase::ProjectStreamWriter(TKStreamer &) {}
void TForm_MainBase::ProjectStreamReader(TKStreamer &, const TFileVersionRec &) {}
void TForm_MainBase::SaveWithOtherStreamer(const QString &) {}
void TForm_MainBase::LoadWithOtherStreamer(const QString &) {}
void TForm_MainBase::WriteIniFile(TIniFile &) {}
void TForm_MainBase::ReadIniFile(TIniFile &) {}
void TForm_MainBase::AfterReadIniFile() {}
void TForm_MainBase::BeforeFirstProject() {}
void TForm_MainBase::AfterLoadProject() {}
void TForm_MainBase::BeforeLoadProject() {}

// A form that answers true for some file must also override the two foreign-file hooks below:
// their empty bodies neither read nor write, and report nothing.
bool TForm_MainBase::IsForeignFile(const QString &)
{
    return false;
}

void TForm_MainBase::OpenForeignFile(const QString &) {}
void TForm_MainBase::SaveForeignFile(const QString &) {}

// MessageHandler sends a posted clear through this virtual method. An override has to call this
// one, or that message does not reach the filer's flag.
void TForm_MainBase::ClearModified()
{
    FMainFiler->Clear_Modified(true);
}

bool TForm_MainBase::IsFormModified()
{
    return false;
}

// The title is composed when the message is handled, so it shows the project name of that moment,
// not the one at the time of posting.
void TForm_MainBase::NewProject()
{
    QCoreApplication::postEvent(this, new TMVMessageEvent(MVM_Caption, 0, 0));
}

bool TForm_MainBase::IsReady()
{
    return true;
}

bool TForm_MainBase::QuerySaveProject()
{
    switch (AskSaveProject(FMainFiler->ProjectFilename())) {
    case mrYes:
        return FMainFiler->Save();
    case mrNo:
        return true;
    // Any answer other than Yes or No counts as Cancel, so an unexpected result stops the action
    // instead of dropping the changes.
    default:
        return false;
    }
}

// This hook, the extension and the file filter throw instead of being pure virtual: the base form
// can be created by itself, and a missing override shows only when the hook is called.
QString TForm_MainBase::Get_PrgVersionStr()
{
    throw EMVSystem(763);
}

QString TForm_MainBase::Get_OldFileVersionStr()
{
    return {};
}

QString TForm_MainBase::Get_DefaultExt()
{
    throw EMVSystem(773);
}

QString TForm_MainBase::Get_FileFilter(int32_t)
{
    throw EMVSystem(778);
}

QString TForm_MainBase::Get_DefaultProjectFile()
{
    return {};
}

bool TForm_MainBase::CanNewOpen()
{
    return true;
}

bool TForm_MainBase::CanPrint()
{
    return false;
}

bool TForm_MainBase::CanExit()
{
    return true;
}

void TForm_MainBase::Execute_Print() {}

void TForm_MainBase::ShowNewerVersionError(const QString &aFileVersion, const QString &aFilename)
{
    TFileVersionNumbers v;
    // If the version numbers cannot be read, the message still appears, with the application's
    // version left blank.
    const QString running = Get_FileVersionNumbers(v, QString()) ? FileVersionToStr(v, true) : QString();
    ShowErrorMsgFmt(QStringLiteral("This file cannot be read because it has been created by a "
                                   "newer version of this application. \r\n\r\nVersion of file: "
                                   "%s\r\nVersion of application: %s\r\nFilename: %s"),
                    {aFileVersion, running, aFilename});
}

// ---------------------------------------------------------------------------
// The filer seen from the form

QString TForm_MainBase::Get_ProjectFilename() const
{
    return FMainFiler->ProjectFilename();
}

void TForm_MainBase::Set_ProjectFilename(const QString &aFilename, bool aIsSaveAs)
{
    FMainFiler->SetFilename(aFilename, aIsSaveAs);
}

QString TForm_MainBase::Get_ProjectFolder() const
{
    const QString name = FMainFiler->ProjectFilename();
    if (name.isEmpty())
        return {};
    const QString folder = QFileInfo(name).absolutePath();
    // Only a root folder already ends with a slash: "/work/Hall.oryn" gives "/work" and gets one
    // added, while "/Hall.oryn" gives "/" and stays as it is.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString TForm_MainBase::Get_JustFilename() const
{
    const QString name = FMainFiler->ProjectFilename();
    if (name.isEmpty())
        return QStringLiteral("(new)");
    // A kept copy does not pass for the file it was kept for.
    return FMainFiler->KeptCopyOf().isEmpty() ? Get_FileNameNoExt(name)
                                              : QFileInfo(name).fileName();
}

bool TForm_MainBase::IsClosing() const
{
    return FMainFiler->Closing();
}

void TForm_MainBase::Save_Direct(const QString &aFilename)
{
    FMainFiler->Save_Direct(aFilename);
}

bool TForm_MainBase::OpenDirect(const QString &aFilename)
{
    return FMainFiler->OpenDirect(aFilename);
}

bool TForm_MainBase::Execute_New()
{
    return FMainFiler->Execute_New();
}

void TForm_MainBase::Set_OnFileSaveBeforeEvent(TOnFileSaveBeforeEvent aValue)
{
    FMainFiler->Set_OnFileSaveBeforeEvent(std::move(aValue));
}

void TForm_MainBase::Set_OnFileSaveEvent(TOnFileSaveEvent aValue)
{
    FMainFiler->Set_OnFileSaveEvent(std::move(aValue));
}

void TForm_MainBase::Project_TimeStamp_Set()
{
    FMainFiler->Project_TimeStamp_Set();
}

void TForm_MainBase::Project_TimeStamp_Reset()
{
    FMainFiler->Project_TimeStamp_Reset();
}

void TForm_MainBase::Get_MDIChilds(QList<QWidget *> &aList, bool aSkipMinimized) const
{
    Q_UNUSED(aList);
    Q_UNUSED(aSkipMinimized);
}

// ---------------------------------------------------------------------------
// Messages, showing and closing

bool TForm_MainBase::event(QEvent *aEvent)
{
    // The range test spares ordinary events the dynamic_cast, which then picks the library's
    // messages out of the other custom events. A message that MessageHandler leaves alone goes on
    // to the base.
    if (aEvent->type() >= QEvent::User && aEvent->type() <= QEvent::MaxUser) {
        if (const auto *msg = dynamic_cast<const TMVMessageEvent *>(aEvent)) {
            if (MessageHandler(*msg)) {
                aEvent->accept();
                return true;
            }
        }
    }
    return TForm_HelpBase::event(aEvent);
}

bool TForm_MainBase::MessageHandler(const TMVMessageEvent &aMsg)
{
    switch (aMsg.Msg()) {
    case MVM_Modified:
        // Setting goes straight to the filer, but clearing goes through the virtual hook, so that
        // a form's override takes part.
        if (aMsg.WParam() == MVM_ModifiedSet)
            FMainFiler->Set_Modified();
        else
            ClearModified();
        return true;
    case MVM_Startup:
        FMainFiler->Startup();
        // Posted, not called, so messages of the same priority that Startup queued for the form
        // are handled first. This base does not handle it; a derived form may.
        QCoreApplication::postEvent(this, new TMVMessageEvent(MVM_AfterStartup, 0, 0));
        return true;
    case MVM_Caption:
        setWindowTitle(QStringLiteral("%1 - %2").arg(Prg_Title, Get_JustFilename()));
        return true;
    case MVM_LoadNotice:
        // Any other value shows nothing but still counts as handled.
        if (aMsg.WParam() == 2)
            ShowErrorMsg(Get_PartialReadText());
        else if (aMsg.WParam() == 1)
            ShowInfoMsg(Get_NewerFileText());
        else if (aMsg.WParam() == 3)
            ShowInfoMsg(Get_UnitChangeText());
        return true;
    case MVM_ReadOnly:
        FMainFiler->ShowReadOnlyDialog();
        return true;
    default:
        return false;
    }
}

void TForm_MainBase::showEvent(QShowEvent *aEvent)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and do not start the program. The flag makes later shows by code harmless too:
    // Startup is posted once per form.
    if (!FStartupPosted && !aEvent->spontaneous()) {
        FStartupPosted = true;
        // A letter of a menu that a label of the form shares opens the menu.
        Resolve_AccessKeys(this);
        QCoreApplication::postEvent(this, new TMVMessageEvent(MVM_Startup, 0, 0));
    }
    TForm_HelpBase::showEvent(aEvent);
}

void TForm_MainBase::closeEvent(QCloseEvent *aEvent)
{
    // The save question may be up a while; a help viewer that fails
    // meanwhile lays no box over it.
    Set_ProgramCloseBegun(true);
    // A close event that arrives after Shutdown finds Closing set, so it neither asks again nor
    // writes the settings a second time.
    if (FMainFiler->Closing() || FMainFiler->AskSaveChanges()) {
        if (!FMainFiler->Closing())
            FMainFiler->Shutdown();
        // Not the dialog's own handling, which would reject instead of close.
        QWidget::closeEvent(aEvent);
        aEvent->accept();
    } else {
        // The program stays open, so the flag raised above is taken back.
        Set_ProgramCloseBegun(false);
        aEvent->ignore();
    }
}

void TForm_MainBase::keyPressEvent(QKeyEvent *aEvent)
{
    if (aEvent->matches(QKeySequence::Cancel)) {
        aEvent->accept();
        return;
    }
    TForm_HelpBase::keyPressEvent(aEvent);
}

// close() leads to closeEvent, where the question and Shutdown are. QDialog's own close handling
// would call reject() and come back here, which is why closeEvent goes past it.
void TForm_MainBase::reject()
{
    close();
}
