#include "MVLib/KI_Ctrls.h"

#include "MVLib/K_Procs_Help.h"
#include "MVLib/XI_EditProp_Form.h"
#include "platform/P_MessageBox.h"
#include "support/ModalAnswer.h"

#include "SettingsSandbox.h" // readable Qt strings in failure messages

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A window with a numeric field, its labels and a second field to move the
// focus to; every event of the field is logged in the order it came.
class NEditForm : public testing::Test
{
protected:
    void SetUp() override
    {
        Window.setObjectName(QStringLiteral("Form_Test"));
        Window.setGeometry(100, 100, 400, 300);
        Header = new QLabel(QStringLiteral("Venue"), &Window);
        Caption = new QLabel(QStringLiteral("&Length"), &Window);
        Units = new QLabel(&Window);
        Field = new TMVNEdit(&Window);
        Field->setObjectName(QStringLiteral("NEd_Test"));
        Other = new TMVNEdit(&Window);
        Other->setObjectName(QStringLiteral("NEd_Other"));
        Header->setGeometry(10, 10, 100, 20);
        Caption->setGeometry(10, 40, 100, 20);
        Field->move(120, 40);
        Units->setGeometry(250, 40, 60, 20);
        Other->move(120, 80);
        Field->Set_AA_HeaderLabel(Header);
        Field->Set_AA_CaptionLabel(Caption);
        Field->Set_AA_UnitLabel(Units);
        Field->AA_OnChangeEx = [this](TSender, bool B) {
            Log.push_back(B ? "ChangeEx(True)" : "ChangeEx(False)");
        };
        Field->AA_OnSpinValue = [this](TSender, double x) {
            Log.push_back("SpinValue(" + QString::number(x, 'g', 15).toStdString() + ")");
            SpinValues.push_back(x);
        };
        Field->AA_OnReturnPressed = [this](TSender) { Log.push_back("ReturnPressed"); };
        Field->OnChange = [this](TSender) { Log.push_back("Change"); };
        Field->OnExit = [this](TSender) { Log.push_back("Exit"); };
        Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Boxes.push_back(aRequest);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { Set_MessageBoxDisplay({}); }

    void Show()
    {
        Window.show();
        QApplication::setActiveWindow(&Window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    // Limits, decimals and unit in one go, the text emptied, the log cleared.
    void Setup(double aMin, double aMax, int32_t aDeci = 3, TUnitTypes aUnit = ut_SCI)
    {
        Field->ChangeUnit(aMin, aMax, aDeci, aUnit, 0);
        Field->Set_Text(QString());
        Log.clear();
    }
    void Type(const QString &aText)
    {
        Field->setFocus();
        QTest::keyClicks(Field->Edit(), aText);
    }

    QWidget Window;
    QLabel *Header = nullptr;
    QLabel *Caption = nullptr;
    QLabel *Units = nullptr;
    TMVNEdit *Field = nullptr;
    TMVNEdit *Other = nullptr;
    std::vector<std::string> Log;
    std::vector<double> SpinValues;
    std::vector<TMessageBoxRequest> Boxes;
};

using Events = std::vector<std::string>;

TEST_F(NEditForm, StartsAsDesigned)
{
    TMVNEdit field;
    EXPECT_EQ(field.width(), 120);
    EXPECT_EQ(field.AA_MinLimit(), 0);
    EXPECT_EQ(field.AA_MaxLimit(), 0);
    EXPECT_EQ(field.AA_Decimals(), 3);
    EXPECT_EQ(field.AA_Units(), ut_SCI);
    EXPECT_FALSE(field.AA_BlankAsZero());
    EXPECT_EQ(field.AA_Spin(), sed_lin);
    EXPECT_EQ(field.AA_SpinLinStep(), 1.0);
    EXPECT_EQ(field.AA_SpinLogMin(), 0.01);
    EXPECT_FALSE(field.AA_IsInteger());
    EXPECT_TRUE(field.AA_EditorEnabled());
    EXPECT_TRUE(field.AA_Show_Buttons());
    EXPECT_EQ(field.AA_ButtonWidth(), 17);
    EXPECT_EQ(field.AA_Orientation(), Qt::Horizontal);
    EXPECT_EQ(field.FlatButtonColor(), clBtnFace);
    EXPECT_TRUE(field.Text().isEmpty());
    EXPECT_FALSE(field.Ambiguous());
    EXPECT_EQ(field.Edit()->objectName(), QStringLiteral("Edit"));
    EXPECT_EQ(field.UpRightButton()->objectName(), QStringLiteral("UpRightButton"));
    EXPECT_EQ(field.DownLeftButton()->objectName(), QStringLiteral("DownLeftButton"));
    // Every value but 0 is out of range until the limits are set.
    EXPECT_TRUE(field.SetNumber(0.0));
    EXPECT_FALSE(field.SetNumber(1.0));

    field.Set_AA_SpinLinStep(-0.5);
    EXPECT_EQ(field.AA_SpinLinStep(), 0.5);
    field.Set_AA_ButtonWidth(-3);
    EXPECT_EQ(field.AA_ButtonWidth(), 0);
}

struct TSetCase
{
    const char *Name;
    TKNPropRec NProp;
    bool IsInteger;
    double X;
    const char *Text;
    bool Result;
};

TKNPropRec Props(double aMin, double aMax, int32_t aDeci, TUnitTypes aUnit = ut_SCI,
                 bool aBlankAsZero = false)
{
    TKNPropRec p;
    p.UnitType = aUnit;
    p.MM = {aMin, aMax};
    p.Deci = aDeci;
    p.BlankAsZero = aBlankAsZero;
    p.SpinLinStep = 1;
    p.SpinLogMin = 0.01;
    return p;
}

TEST_F(NEditForm, SetNumberWritesTheCompactText)
{
    const TSetCase cases[] = {
        {"decimals rounded", Props(0, 100, 3), false, 12.3456, "12.346", true},
        {"zeros stripped", Props(0, 100, 3), false, 12.5, "12.5", true},
        {"above the limit: written, but False", Props(0, 10, 3), false, 12.5, "12.5", false},
        {"engineering prefix, no blank", Props(0, 1e6, 3, ut_Eng), false, 1500, "1.5k", true},
        {"blank as zero empties", Props(1, 10, 3, ut_SCI, true), false, 0, "", true},
        {"zero without blank-as-zero", Props(1, 10, 3), false, 0, "0", false},
        {"integer rounds halves to even", Props(0, 10, 3), true, 2.5, "2", true},
        {"integer rounds halves to even, odd", Props(0, 10, 3), true, 3.5, "4", true},
        {"integer clamps to its type", Props(0, 1e15, 3), true, 1e12, "2147483647", true},
        {"integer clamps negative", Props(-1e15, 0, 3), true, -1e12, "-2147483647", true},
    };
    for (const TSetCase &c : cases) {
        Field->ChangeUnit(c.NProp);
        Field->Set_AA_IsInteger(c.IsInteger);
        Field->Set_Text(QStringLiteral("old"));
        EXPECT_EQ(Field->SetNumber(c.X), c.Result) << c.Name;
        EXPECT_EQ(Field->Text(), QString::fromUtf8(c.Text)) << c.Name;
        EXPECT_FALSE(Field->Modified()) << c.Name;
    }
}

struct TGetCase
{
    const char *Name;
    TKNPropRec NProp;
    const char *Text;
    bool Result;
    double Value; // the value after the read, which starts at -7
    TInputFieldTypes State;
    const char *ErrorStr;
};

TEST_F(NEditForm, GetNumberReadsChecksAndReports)
{
    const TGetCase cases[] = {
        {"in range", Props(0, 100, 3), "12.5", true, 12.5, if_Value, ""},
        {"prefix letter", Props(0, 1e4, 3), "2k", true, 2000, if_Value, ""},
        {"decimal comma", Props(0, 10, 3), "1,5", true, 1.5, if_Value, ""},
        {"sub-unit", Props(0, 10, 3, ut_Distance), "60cm", true, 0.6, if_Value, ""},
        {"a typed 0 below the open limit", Props(1e-15, 1e15, 3), "0", false, -7,
         if_OverflowMin, "Entered values are out of range "},
        {"above the limit", Props(0, 10, 3), "11", false, -7, if_OverflowMax,
         "Entered values are out of range "},
        {"blank", Props(0, 10, 3), "  ", false, -7, if_Blank, "Entry is missing "},
        {"blank as zero", Props(0, 10, 3, ut_SCI, true), "", true, 0, if_Value, ""},
        {"blank as zero below the lower limit", Props(1, 10, 3, ut_SCI, true), "", false, -7,
         if_OverflowMin, "Entered values are out of range "},
        {"blank as zero above the upper limit", Props(-10, -1, 3, ut_SCI, true), "", false, -7,
         if_OverflowMax, "Entered values are out of range "},
        {"no number", Props(0, 10, 3), "1.2.3", false, -7, if_Err, "Formatting error "},
    };
    for (const TGetCase &c : cases) {
        Field->ChangeUnit(QString::fromUtf8(c.Text), c.NProp);
        double x = -7;
        EXPECT_EQ(Field->GetNumber(x, true), c.Result) << c.Name;
        EXPECT_EQ(x, c.Value) << c.Name;
        EXPECT_EQ(Field->Error(), c.State) << c.Name;
        EXPECT_EQ(Field->ErrorStr(), QString::fromUtf8(c.ErrorStr)) << c.Name;
        EXPECT_EQ(Field->CanClose(true), c.Result) << c.Name;
        EXPECT_EQ(Field->GetZahl(), c.Result ? c.Value : 0) << c.Name;
    }
}

} // namespace
