#include "app/Oryx_Main_Form.h"

#include "MVLib/SettingsSandbox.h"
#include "app/Oryx_Units_Form.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "app/view3d/Oryx_DrawGL_Room.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"
#include "platform/P_MessageBox.h"
#include "support/ModalAnswer.h"
#include "support/VenueScene.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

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
        SettingsSandbox::TearDown();
    }

    TForm_Main &Start(TZTUnitTypes aDefaultUnit = ztu_Meter)
    {
        DefaultUnitType = aDefaultUnit;
        FForm = std::make_unique<TForm_Main>();
        FForm->MainFiler().Set_CommandLine({});
        FForm->show();
        // The start-up message, then the first recomputation.
        EXPECT_TRUE(QTest::qWaitFor([this] { return FForm->Timer()->isActive(); }, 2000));
        FForm->Timer_Timer();
        return *FForm;
    }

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

    std::unique_ptr<TForm_Main> FForm;
    std::vector<TMessageBoxRequest> FBoxes;
    TZTUnitTypes FCurrent = ztu_Meter, FDefault = ztu_Meter;
};

const Texts cDefaultMetric = {
    {"NEd_FOHqty", "5"},          {"NEd_FOHstep", "3 m"},        {"NEd_FOHz", "8 m"},
    {"NEd_SR_FrontQty", "4"},     {"NEd_SR_SideQty", "6"},       {"NEd_SR_RearQty", "5"},
    {"NEd_SR_FrontStep", "4.25 m"}, {"NEd_SR_SideStep", "3.35 m"}, {"NEd_SR_RearStep", "3.22 m"},
    {"NEd_SR_z", "2.5 m"},        {"NEd_SRtop_z", "5.25 m"},     {"NEd_Top_f2r_step", "7.93 m"},
    {"NEd_Top_s2s_step", "7.93 m"}, {"NEd_Top_Qty", "6"},        {"NEd_Top_Height", "8 m"},
};

void Print(const Texts &t)
{
    for (const auto &[k, v] : t)
        std::printf("    {\"%s\", \"%s\"},\n", qPrintable(k), qPrintable(v));
}

TEST_F(MainForm, DefaultProjectShowsItsLayout)
{
    TForm_Main &form = Start();
    EXPECT_EQ(Find<QLabel>("Label_UnitsMeter")->text(), QStringLiteral("Meter"));
    EXPECT_EQ(Find<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("20"));
    EXPECT_EQ(Find<TMVNEdit>("NEd_AisleRear")->Text(), QStringLiteral("0.5"));
    EXPECT_EQ(Find<TMVNEdit>("NEd_FOH_hcov")->Text(), QStringLiteral("90"));
    EXPECT_TRUE(Find<QRadioButton>("Radio_Audience_Seated")->isChecked());
    const Texts shown = Results();
    if (shown != cDefaultMetric)
        Print(shown);
    EXPECT_EQ(shown, cDefaultMetric);
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
    EXPECT_TRUE(form.SR().HasTop);
    EXPECT_FALSE(form.Timer()->isActive());
}

} // namespace
