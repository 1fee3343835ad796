#pragma once

// A main form shown offscreen in its own settings home and started like the
// program (settings read, new project, first recomputation), with its action
// module; message boxes are recorded and answered Ok.

#include "MVLib/KI_Main_Filer.h"
#include "MVLib/SettingsSandbox.h"
#include "app/Oryx_Main_Actions.h"
#include "app/Oryx_Main_Form.h"
#include "platform/P_MessageBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using Texts = std::map<QString, QString>;

// A main form shown offscreen in its own settings home, started like the
// program (settings read, new project); message boxes are recorded.
class MainForm : public SettingsSandbox
{
protected:
    void SetUp() override
    {
        SettingsSandbox::SetUp();
        FCurrent = CurrentUnitType;
        FDefault = DefaultUnitType;
        FTitle = Prg_Title;
        Prg_Title = QStringLiteral("Oryx Layout Advisor");
        Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            FBoxes.push_back(aRequest);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        FForm.reset();
        Set_MessageBoxDisplay({});
        CurrentUnitType = FCurrent;
        DefaultUnitType = FDefault;
        Prg_Title = FTitle;
        SettingsSandbox::TearDown();
    }

    // With aCommandLine as the filer gets it from the program's.
    TForm_Main &Start(TZTUnitTypes aDefaultUnit = ztu_Meter, const QStringList &aCommandLine = {})
    {
        DefaultUnitType = aDefaultUnit;
        FForm.reset();
        FForm = std::make_unique<TForm_Main>();
        FActions = new TActions_Main(FForm.get());
        FForm->MainFiler().Set_CommandLine(aCommandLine);
        FForm->show();
        // The start-up message, then the first recomputation.
        EXPECT_TRUE(QTest::qWaitFor([this] { return FForm->Timer()->isActive(); }, 2000));
        QCoreApplication::processEvents();
        FForm->Timer_Timer();
        return *FForm;
    }

    template <typename T = QWidget>
    T *FindIn(const char *aName) { return Find<T>(aName); }

    template <typename T = QWidget>
    T *Find(const char *aName)
    {
        T *w = FForm->findChild<T *>(QString::fromLatin1(aName));
        EXPECT_TRUE(w) << aName;
        return w;
    }

    // Replaces the text of a numeric field as typed.
    void Type(const char *aName, const QString &aText)
    {
        TMVNEdit *edit = Find<TMVNEdit>(aName);
        edit->Edit()->setFocus();
        edit->Edit()->selectAll();
        if (aText.isEmpty())
            QTest::keyClick(edit->Edit(), Qt::Key_Delete);
        else
            QTest::keyClicks(edit->Edit(), aText);
    }

    Texts Results()
    {
        Texts t;
        for (const char *name :
             {"NEd_FOHqty", "NEd_FOHstep", "NEd_FOHz", "NEd_SR_FrontQty", "NEd_SR_SideQty",
              "NEd_SR_RearQty", "NEd_SR_FrontStep", "NEd_SR_SideStep", "NEd_SR_RearStep",
              "NEd_SR_z", "NEd_SRtop_z", "NEd_Top_f2r_step", "NEd_Top_s2s_step", "NEd_Top_Qty",
              "NEd_Top_Height"})
            t[QString::fromLatin1(name)] = Find<QLineEdit>(name)->text();
        return t;
    }

    // The recomputation refused the values as out of range: the error panel
    // says so, every result is empty and no message box came.
    void Expect_RefusedAsOutOfRange()
    {
        EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(),
                  QStringLiteral("Entered values are out of range "));
        for (const auto &[name, text] : Results())
            EXPECT_TRUE(text.isEmpty()) << name.toStdString();
        EXPECT_TRUE(FBoxes.empty());
    }

    std::unique_ptr<TForm_Main> FForm;
    TActions_Main *FActions = nullptr;
    std::vector<TMessageBoxRequest> FBoxes;
    TZTUnitTypes FCurrent = ztu_Meter, FDefault = ztu_Meter;
    QString FTitle;
};

