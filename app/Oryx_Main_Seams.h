#pragma once

// Stand-ins for the numeric edit and the main-form base until they are in
// the library; each keeps only the part of the interface the main form uses.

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

class TMVNEdit : public QLineEdit
{
public:
    explicit TMVNEdit(QWidget *aParent) : QLineEdit(aParent)
    {
        connect(this, &QLineEdit::textEdited, this, [this] {
            if (AA_OnChangeEx)
                AA_OnChangeEx(this, false);
        });
    }
    void Set_AA_MinLimit(double v) { FMin = v; }
    void Set_AA_MaxLimit(double v) { FMax = v; }
    void Set_AA_Decimals(int32_t v) { FDeci = v; }
    void Set_AA_Units(TUnitTypes v) { FUnit = v; }
    void Set_AA_BlankAsZero(bool v) { FBlankAsZero = v; }
    void Set_AA_SpinLinStep(double v) { FStep = v; }
    void Set_AA_CaptionLabel(QLabel *v)
    {
        FCaption = v;
        if (v)
            v->setBuddy(this);
    }
    void Set_AA_ErrMsgPanel(QWidget *v) { FPanel = v; }
    std::function<void(QObject *, bool)> AA_OnChangeEx;
    std::function<void(QObject *)> AA_OnReturnPressed;

    bool SetNumber(double x)
    {
        if (FBlankAsZero && x == 0)
            setText({});
        else
            setText(Zahl_ToUnitStr(x, FDeci, FUnit, false, false, true));
        return text().isEmpty() || (FMin <= x && x <= FMax);
    }
    bool GetNumber(double &x, bool aHideErrForm)
    {
        double v = 0;
        TInputFieldTypes r = Str_ToValue(text(), FUnit, v);
        if (r == if_Blank && FBlankAsZero) {
            r = if_Value;
            v = 0;
        }
        if (r == if_Value && v < FMin)
            r = if_OverflowMin;
        if (r == if_Value && v > FMax)
            r = if_OverflowMax;
        if (r == if_Value) {
            x = v;
            return true;
        }
        if (FPanel)
            if (auto *g = qobject_cast<QGroupBox *>(FPanel))
                g->setTitle(Get_InputFieldStatusText(r));
        if (!aHideErrForm)
            setFocus();
        return false;
    }
    bool CanClose(bool aHideErrForm)
    {
        double x = 0;
        return GetNumber(x, aHideErrForm);
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (AA_OnReturnPressed)
                AA_OnReturnPressed(this);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }

private:
    double FMin = 0, FMax = 0, FStep = 1;
    int32_t FDeci = 3;
    TUnitTypes FUnit = ut_SCI;
    bool FBlankAsZero = false;
    QLabel *FCaption = nullptr;
    QWidget *FPanel = nullptr;
};

class TForm_MainBase : public QWidget
{
public:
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
        QCoreApplication::postEvent(this, new TMVMessageEvent(MVM_Startup, 0, 0));
        QWidget::showEvent(e);
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Type(MVM_Startup)) {
            TIniFile ini{QString()};
            ReadIniFile(ini);
            NewProject();
            FModified = false;
            return true;
        }
        if (e->type() == QEvent::Type(MVM_Modified)) {
            FModified = static_cast<TMVMessageEvent *>(e)->WParam() == 0;
            return true;
        }
        return QWidget::event(e);
    }

private:
    bool FModified = false;
};
