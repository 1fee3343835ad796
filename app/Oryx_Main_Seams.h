/*
 * Gives a derived main form its start-up sequence and its modified flag, both driven by messages.
 * Showing the window posts MVM_Startup to itself; when that event is delivered, the settings are
 * read, a new project is set up and the flag is cleared. MVM_Modified messages then move the flag.
 */
#pragma once

// A stand-in for the main-form base until it is in the library; it keeps
// only the part of the interface the main form uses.

#include "MVLib/K_Format.h"
#include "MVLib/K_Parse.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_IniFile.h"
#include "MVLib/K_Streamer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <functional>

struct TFileVersionRec
{
    int32_t Main = 0, Sub = 0, Special = 0;
};

class TForm_MainBase : public QWidget
{
public:
    // Registers the widget before the derived constructor's body runs, so messages to the main
    // form have a target from then on.
    explicit TForm_MainBase(QWidget *aOwner) : QWidget(aOwner) { Set_MainForm(this); }

    virtual void ProjectStreamWriter(TKStreamer &) {}
    virtual void ProjectStreamReader(TKStreamer &, const TFileVersionRec &) {}
    virtual void WriteIniFile(TIniFile &) {}
    virtual void ReadIniFile(TIniFile &) {}
    virtual void BeforeLoadProject() {}
    virtual void AfterLoadProject() {}
    virtual void NewProject() { PostToMainForm(MVM_Caption, 0, 0); }
    virtual QString Get_PrgVersionStr() = 0;
    virtual QString Get_OldFileVersionStr() { return {}; }
    virtual QString Get_DefaultExt() = 0;
    virtual QString Get_FileFilter(int32_t aKind) = 0;
    virtual QString Get_DefaultProjectFile() { return {}; }
    virtual bool CanNewOpen() { return true; }
    virtual bool CanPrint() { return false; }
    virtual bool CanExit() { return true; }
    virtual void Execute_Print() {}

    QString Get_JustFilename() const { return QStringLiteral("(new)"); }
    bool OpenDirect(const QString &) { return false; }
    bool Modified() const { return FModified; }
    void Set_HelpContext(int32_t) {}

protected:
    void showEvent(QShowEvent *e) override
    {
        // Posted rather than called, so the start-up work waits for the event loop. The event
        // queue owns and deletes the event, which must therefore come from new.
        QCoreApplication::postEvent(this, new TMVMessageEvent(MVM_Startup, 0, 0));
        QWidget::showEvent(e);
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Type(MVM_Startup)) {
            // Settings come before NewProject, so the project can build on them; ini ends with
            // this block, so ReadIniFile must not keep a reference to it.
            TIniFile ini{QString()};
            ReadIniFile(ini);
            NewProject();
            FModified = false;
            return true;
        }
        if (e->type() == QEvent::Type(MVM_Modified)) {
            // WParam 0 marks the project as modified and any other value, such as 1, clears the
            // mark.
            FModified = static_cast<TMVMessageEvent *>(e)->WParam() == 0;
            return true;
        }
        return QWidget::event(e);
    }

private:
    bool FModified = false;
};
