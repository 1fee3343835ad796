#include "MVLib/KI_Ctrls.h"
#include "MVLib/KI_Notification.h"

#include "MVLib/K_Parse.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/XI_EditProp_Form.h"
#include "platform/P_MessageBox.h"
#include "support/DragAndDrop.h"
#include "support/LineEditText.h"
#include "support/ModalAnswer.h"
#include "support/PasteUndo.h"
#include "support/ScreenReader.h"

#include "SettingsSandbox.h" // readable Qt strings in failure messages

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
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
    void SetField(double aMin, double aMax, int32_t aDeci = 3, TUnitTypes aUnit = ut_SCI)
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
    // The focused field's text replaced by aText as typed, or undone by key.
    void Retype(const char *aText)
    {
        Field->Edit()->selectAll();
        QTest::keyClick(Field->Edit(), Qt::Key_Delete);
        QTest::keyClicks(Field->Edit(), QString::fromLatin1(aText));
    }
    void Undo_ByKey(const char *)
    {
        QTest::keyClick(Field->Edit(), Qt::Key_Z, Qt::ControlModifier);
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
        {"a typed 0 below the open limit", Props(1e-15, 1e15, 3), "0", false, -7, if_OverflowMin,
         "Entered values are out of range "},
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

TEST_F(NEditForm, IntegerAndByteReads)
{
    Field->ChangeUnit(Props(-5, 300, 0));
    Field->Set_AA_IsInteger(true);
    struct
    {
        const char *Text;
        bool Result;
        int32_t Value;
        TInputFieldTypes State;
    } const cases[] = {
        {" 42 ", true, 42, if_Value},       {"+7", true, 7, if_Value},
        {"-5", true, -5, if_Value},         {"4.5", false, 99, if_Err},
        {"1e2", false, 99, if_Err},         {"", false, 99, if_Blank},
        {"301", false, 99, if_OverflowMax}, {"-6", false, 99, if_OverflowMin},
        {"99999999999", false, 99, if_Err},
    };
    for (const auto &c : cases) {
        Field->Set_Text(QString::fromUtf8(c.Text));
        int32_t n = 99;
        EXPECT_EQ(Field->GetNumber(n, true), c.Result) << c.Text;
        EXPECT_EQ(n, c.Value) << c.Text;
        EXPECT_EQ(Field->Error(), c.State) << c.Text;
    }

    // A byte must also lie in 0..255; it takes the read value held to that range.
    uint8_t b = 1;
    Field->Set_Text(QStringLiteral("255"));
    EXPECT_TRUE(Field->GetNumber(b, true));
    EXPECT_EQ(b, 255);
    Field->Set_Text(QStringLiteral("256"));
    EXPECT_FALSE(Field->GetNumber(b, true));
    EXPECT_EQ(b, 255);
    Field->Set_Text(QStringLiteral("-3"));
    EXPECT_FALSE(Field->GetNumber(b, true));
    EXPECT_EQ(b, 0);
    Field->Set_Text(QStringLiteral("x"));
    b = 9;
    EXPECT_FALSE(Field->GetNumber(b, true));
    EXPECT_EQ(b, 9);

    // Blank as zero is checked against the limits in integer fields too.
    Field->Set_Range(1, 10);
    Field->Set_AA_BlankAsZero(true);
    Field->Set_Text(QString());
    int32_t n = 5;
    EXPECT_FALSE(Field->GetNumber(n, true));
    EXPECT_EQ(n, 5);
    EXPECT_EQ(Field->Error(), if_OverflowMin);
    Field->Set_Range(0, 10);
    EXPECT_TRUE(Field->GetNumber(n, true));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Field->NumberStr(), QStringLiteral("0"));
    EXPECT_EQ(Field->GetInteger(), 0);
}

TEST_F(NEditForm, ReadingTheWrongKindIsAnInternalError)
{
    double x = 0;
    int32_t n = 0;
    Field->Set_AA_IsInteger(true);
    try {
        Field->GetNumber(x, true);
        ADD_FAILURE() << "a real read of an integer field";
    } catch (const EMVSystem &e) {
        EXPECT_EQ(e.code(), 1317);
    }
    Field->Set_AA_IsInteger(false);
    try {
        Field->GetNumber(n, true);
        ADD_FAILURE() << "an integer read of a real field";
    } catch (const EMVSystem &e) {
        EXPECT_EQ(e.code(), 1330);
    }
}

TEST_F(NEditForm, NumberStrAndSign)
{
    SetField(0, 1e6, 3, ut_Frequency);
    Field->Set_Text(QStringLiteral("1.5k"));
    EXPECT_EQ(Field->NumberStr(), QStringLiteral("1.5kHz"));
    Field->Set_Text(QStringLiteral("zz"));
    EXPECT_EQ(Field->NumberStr(), QString());
    EXPECT_EQ(Field->GetSign(), 1);
    Field->Set_Text(QStringLiteral("  -3"));
    EXPECT_EQ(Field->GetSign(), -1);
    Field->Set_Text(QString());
    EXPECT_EQ(Field->GetSign(), 1);
}

TEST_F(NEditForm, ErrorsGoToThePanelAndTakeTheFocus)
{
    Show();
    auto *panel = new QLabel(&Window);
    Field->Set_AA_ErrMsgPanel(panel);
    Other->setFocus();
    SetField(1, 10);
    Field->Set_Text(QStringLiteral("11"));

    double x = 0;
    EXPECT_FALSE(Field->GetNumber(x, true));
    EXPECT_EQ(panel->text(), QStringLiteral("Entered values are out of range "));
    EXPECT_TRUE(Other->Edit()->hasFocus()) << "a hidden error leaves the focus";

    EXPECT_FALSE(Field->GetNumber(x, false));
    EXPECT_TRUE(Field->Edit()->hasFocus());

    // A valid read leaves the panel alone; the caller clears it.
    Field->Set_Text(QStringLiteral("5"));
    EXPECT_TRUE(Field->GetNumber(x, false));
    EXPECT_EQ(panel->text(), QStringLiteral("Entered values are out of range "));

    // A group box shows the text as its title, with the caller's information.
    auto *group = new QGroupBox(QStringLiteral("<Error>"), &Window);
    Field->Set_AA_ErrMsgPanel(group);
    EXPECT_TRUE(Field->HandleError(if_RangeErr, QStringLiteral("why"), true));
    EXPECT_EQ(group->title(), QStringLiteral("Range problem  --> why"));
    EXPECT_EQ(Field->ErrorStr(), QStringLiteral("Range problem  --> why"));
    EXPECT_TRUE(Field->HandleError(if_Info, QString(), true));
    EXPECT_EQ(group->title(), QStringLiteral("Info"));

    // A panel that goes is forgotten.
    delete group;
    EXPECT_EQ(Field->AA_ErrMsgPanel(), nullptr);
    EXPECT_TRUE(Field->HandleError(if_Blank, QString(), true));
}

// Answers the next pop-up after noting its lines.
void Answer_PopUp(std::optional<QStringList> &aLines)
{
    Answer_NextModal<TForm_EditProp>([&aLines](TForm_EditProp *aForm) {
        aLines = aForm->Lines();
        aForm->accept();
    });
}

TEST_F(NEditForm, WithoutAPanelTheErrorOpensThePopUp)
{
    Show();
    SetField(1e-15, 1e15);
    Field->Set_Hint(QStringLiteral("Length|Length of the venue"));
    EXPECT_EQ(Field->toolTip(), QStringLiteral("Length"));
    Other->setFocus();
    Field->Set_Text(QStringLiteral("0"));

    std::optional<QStringList> lines;
    Answer_PopUp(lines);
    double x = 3;
    EXPECT_FALSE(Field->GetNumber(x, false));
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->mid(0, 8), (QStringList{"Venue - Length", "------------------", " ",
                                             "Entered values are out of range ", " ", " ",
                                             "Parameter: Length of the venue", " "}));
    EXPECT_TRUE(lines->contains(QStringLiteral("Range: 1e-15...1e15")));
    EXPECT_EQ(Window.focusWidget(), Field->Edit());
    EXPECT_TRUE(Field->ErrorStr().isEmpty()) << "the pop-up clears the error text";
    EXPECT_EQ(Field->Error(), if_OverflowMin);
    EXPECT_EQ(x, 3);

    // Hidden errors open nothing: the next pop-up would fail the test's timer.
    EXPECT_FALSE(Field->GetNumber(x, true));
    EXPECT_EQ(Field->ErrorStr(), QStringLiteral("Entered values are out of range "));
}

TEST_F(NEditForm, F3OpensThePropertiesOfTheField)
{
    Show();
    SetField(1, 100, 3, ut_Distance);
    Field->Set_Text(QStringLiteral("5"));
    Field->setFocus();
    Log.clear();
    std::optional<QStringList> lines;
    Answer_PopUp(lines);
    QTest::keyClick(Field->Edit(), Qt::Key_F3);
    EXPECT_FALSE(lines.has_value()) << "the pop-up opens from a posted message";
    QTRY_VERIFY_WITH_TIMEOUT(lines.has_value(), 3000);
    EXPECT_EQ(*lines, (QStringList{"Venue - Length", "------------------", " ",
                                   "Format: Distance, m", " ", "Range: 1 m ... 100 m", " ",
                                   "Enter distance with unit or sub-unit such as:",
                                   "   0.6m, 60cm, 600mm, 6um, or inches 6in.",
                                   "Default unit is meter: SCI  (1.6e-6, 1.6e-3, 1.6, 1.6e3, "
                                   "1.6e6,..)"}));
    EXPECT_TRUE(Log.empty());

    // An integer field explains itself as one; the title is the caption alone
    // without a header.
    Field->Set_AA_HeaderLabel(nullptr);
    Field->Set_AA_IsInteger(true);
    lines.reset();
    Answer_PopUp(lines);
    Field->ShowPropertyForm(QStringLiteral("Look here"), -1, -1);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (QStringList{"Length", "------------------", " ", "Look here", " ", " ", " ",
                                   "Range: 1 ... 100", " ",
                                   "Enter integer numbers such as 1, 2, 100, etc."}));

    // A doubled mark is a written one.
    Caption->setText(QStringLiteral("Front && &Back"));
    lines.reset();
    Answer_PopUp(lines);
    Field->ShowPropertyForm(QString(), 300, 200);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->at(0), QStringLiteral("Front & Back"));
}

TEST_F(NEditForm, AmbiguousData)
{
    Show();
    SetField(0, 10);
    Field->SetNumber(4.0);
    Field->Set_Ambiguous(true);
    EXPECT_TRUE(Field->WasInitiallyAmbiguous());
    EXPECT_TRUE(Field->IsBlank());
    EXPECT_EQ(Field->Edit()->palette().color(QPalette::Base), QColor(0xFD, 0xFC, 0xD7));

    // Reads succeed without a value, writes leave the text frozen.
    double x = -1;
    EXPECT_TRUE(Field->GetNumber(x, false));
    EXPECT_EQ(x, -1);
    EXPECT_TRUE(Field->CanClose(false));
    EXPECT_TRUE(Field->SetNumber(7.0));
    EXPECT_EQ(Field->Text(), QStringLiteral("4"));
    EXPECT_TRUE(Field->SetNumber(QStringLiteral("8")));
    EXPECT_EQ(Field->Text(), QStringLiteral("4"));
    EXPECT_FALSE(Field->HandleError(if_Err, QString(), true));
    Field->SpinTheValue(1, false, true);
    EXPECT_EQ(Field->Text(), QStringLiteral("4"));

    // The pop-up says why the field is disregarded.
    std::optional<QStringList> lines;
    Answer_PopUp(lines);
    Field->ShowPropertyForm(QString(), -1, -1);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->at(3), cAmbiguousFieldMsg);

    // F4 toggles a field that was ambiguous; typing ends the state.
    Field->setFocus();
    QTest::keyClick(Field->Edit(), Qt::Key_F4);
    EXPECT_FALSE(Field->Ambiguous());
    EXPECT_EQ(Field->Edit()->palette().color(QPalette::Base),
              QApplication::palette(Field->Edit()).color(QPalette::Base));
    QTest::keyClick(Field->Edit(), Qt::Key_F4);
    EXPECT_TRUE(Field->Ambiguous());
    Log.clear();
    QTest::keyClick(Field->Edit(), Qt::Key_End);
    QTest::keyClick(Field->Edit(), '2');
    EXPECT_FALSE(Field->Ambiguous());
    EXPECT_EQ(Field->Text(), QStringLiteral("42"));
    EXPECT_EQ(Log, (Events{"Change", "ChangeEx(False)"}));

    // F4 on a field that was never ambiguous does nothing.
    Other->setFocus();
    QTest::keyClick(Other->Edit(), Qt::Key_F4);
    EXPECT_FALSE(Other->Ambiguous());
    EXPECT_FALSE(Other->WasInitiallyAmbiguous());
}

// Only a plain F4 is the field's; with a modifier it is the window's, so
// that Alt+F4 closes the window from a focused field.
TEST_F(NEditForm, OnlyPlainF4TogglesAndAltF4ReachesTheWindow)
{
    int exits = 0;
    QAction exit(&Window);
    exit.setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    Window.addAction(&exit);
    QObject::connect(&exit, &QAction::triggered, [&exits] { ++exits; });
    Show();
    SetField(0, 10);
    Field->Set_Ambiguous(true);
    Field->setFocus();
    const struct
    {
        Qt::KeyboardModifiers Mods;
        bool Ambiguous;
        int Exits;
    } cases[] = {
        {Qt::AltModifier, true, 1},
        {Qt::ShiftModifier, true, 1},
        {Qt::ControlModifier, true, 1},
        {Qt::NoModifier, false, 1},
        {Qt::NoModifier, true, 1},
    };
    for (const auto &c : cases) {
        QTest::keyClick(Field->Edit(), Qt::Key_F4, c.Mods);
        const std::string row = QKeySequence(Qt::Key_F4 | c.Mods).toString().toStdString();
        EXPECT_EQ(Field->Ambiguous(), c.Ambiguous) << row;
        EXPECT_EQ(exits, c.Exits) << row;
    }
}

// A drop on a field, as a file manager brings it: the file's address and its
// path as text. The field takes none of it; its window gets the drop.
TEST_F(NEditForm, ADropOnTheFieldGoesToItsWindow)
{
    struct TDropWindow : QWidget
    {
        QList<QUrl> Dropped;
        void dragEnterEvent(QDragEnterEvent *aEvent) override { aEvent->acceptProposedAction(); }
        void dropEvent(QDropEvent *aEvent) override
        {
            Dropped = aEvent->mimeData()->urls();
            aEvent->acceptProposedAction();
        }
    } window;
    window.setAcceptDrops(true);
    auto *field = new TMVNEdit(&window);
    field->Set_Text(QStringLiteral("12"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/user/Hall 2.oryn"))});
    data.setText(QStringLiteral("/home/user/Hall 2.oryn"));
    QLineEdit *edit = field->Edit();
    ASSERT_TRUE(Drag_AndDrop(edit, data));
    EXPECT_EQ(field->Text(), QStringLiteral("12"));
    EXPECT_EQ(window.Dropped, data.urls());
}

TEST_F(NEditForm, CheckRange)
{
    TMinMaxRec r{5, 1};
    EXPECT_TRUE(Field->Check_Range(r, true));
    EXPECT_EQ(r, (TMinMaxRec{1, 5}));
    EXPECT_EQ(Field->Error(), if_Value);

    r = {2, 2};
    EXPECT_FALSE(Field->Check_Range(r, true));
    EXPECT_EQ(Field->Error(), if_RangeErr);
    EXPECT_EQ(Field->ErrorStr(), QStringLiteral("Range problem  --> Range is zero"));

    // A logarithmic scale over a range through zero: the axis type stays.
    TAxisTypes axis = dat_log;
    r = {0, 10};
    EXPECT_FALSE(Field->Check_Range_AxisType(r, axis, true));
    EXPECT_EQ(axis, dat_log);
    EXPECT_EQ(Field->ErrorStr(),
              QStringLiteral("Range problem  --> On log-scale numbers should not include zero "));

    // A negative range turns a positive log scale into its negative twin.
    r = {-1, -10};
    EXPECT_TRUE(Field->Check_Range_AxisType(r, axis, true));
    EXPECT_EQ(r, (TMinMaxRec{-10, -1}));
    EXPECT_EQ(axis, dat_lon);
    EXPECT_TRUE(Field->ErrorStr().isEmpty());

    // On error the type stays even where adapting would have changed it.
    axis = dat_lon;
    r = {0, 10};
    EXPECT_FALSE(Field->Check_Range_AxisType(r, axis, true));
    EXPECT_EQ(axis, dat_lon);
}

struct TSpinCase
{
    const char *Name;
    TKNPropRec NProp;
    bool IsInteger;
    const char *Text;
    int32_t Incr;
    bool BigStep;
    const char *Result;
};

TKNPropRec Spin(TKNPropRec p, TSpinTypes aType, double aStep, double aLogMin = 0.01)
{
    p.SpinType = aType;
    p.SpinLinStep = aStep;
    p.SpinLogMin = aLogMin;
    return p;
}

TEST_F(NEditForm, SpinningSnapsToTheStepGrid)
{
    const TKNPropRec lin01 = Spin(Props(-100, 100, 3), sed_lin, 0.1);
    const TKNPropRec log = Spin(Props(0, 1e6, 3), sed_log, 1);
    const TSpinCase cases[] = {
        {"up to the next grid point", lin01, false, "12.34", 1, false, "12.4"},
        {"down to the grid point below the snapped one", lin01, false, "12.34", -1, false, "12.2"},
        {"on the grid", lin01, false, "12.3", 1, false, "12.4"},
        {"negative values snap the same way", lin01, false, "-12.34", 1, false, "-12.2"},
        {"big step snaps to the big grid", lin01, false, "12.34", 1, true, "13"},
        {"blank starts at the step", Spin(Props(0, 10, 3), sed_lin, 0.1), false, "", 1, false,
         "0.2"},
        {"blank down", Spin(Props(0, 10, 3), sed_lin, 0.1), false, "", -1, false, "0"},
        {"held at the upper limit", lin01, false, "99.95", 1, false, "100"},
        {"above the limit starts from it", lin01, false, "500", -1, false, "99.9"},
        {"below the limit starts from it", lin01, false, "-500", 1, false, "-99.9"},
        {"log: a thousandth of the decade", log, false, "250", 1, false, "251"},
        {"log big: a hundredth", log, false, "250", 1, true, "260"},
        {"log down", log, false, "250", -1, false, "249"},
        {"log at a decade", log, false, "100", 1, false, "100.1"},
        {"log from zero takes the minimum", log, false, "0", 1, false, "0.01"},
        {"log from blank takes the minimum", log, false, "", 1, false, "0.01"},
        {"integer step 3 from 4", Spin(Props(0, 100, 0), sed_lin, 3), true, "4", 1, false, "7"},
        {"integer step below 1 is 1", Spin(Props(0, 100, 0), sed_lin, 0.2), true, "4", 1, false,
         "5"},
        {"integer big step", Spin(Props(0, 100, 0), sed_lin, 3), true, "4", 1, true, "34"},
        {"integer blank starts at the step", Spin(Props(0, 100, 0), sed_lin, 3), true, "", 1, false,
         "6"},
        {"integer held at the limit", Spin(Props(0, 100, 0), sed_lin, 3), true, "99", 1, false,
         "100"},
        {"integer above the limit starts from it", Spin(Props(0, 100, 0), sed_lin, 3), true, "150",
         -1, false, "97"},
        {"no number: nothing", lin01, false, "abc", 1, false, "abc"},
    };
    for (const TSpinCase &c : cases) {
        Field->ChangeUnit(QString::fromUtf8(c.Text), c.NProp);
        Field->Set_AA_IsInteger(c.IsInteger);
        Field->SpinTheValue(c.Incr, c.BigStep, false);
        EXPECT_EQ(Field->Text(), QString::fromUtf8(c.Result)) << c.Name;
    }
    // The log field from zero makes one step from its minimum.
    Field->ChangeUnit(QStringLiteral("0"), Spin(Props(0, 1e6, 6), sed_log, 1, 0.01));
    Field->SpinTheValue(1, false, false);
    EXPECT_EQ(Field->Text(), QStringLiteral("0.01001"));
}

TEST_F(NEditForm, ASpinRaisesOneChangeAfterItsValue)
{
    SetField(0, 100);
    Field->Set_AA_SpinLinStep(0.5);
    Field->SetNumber(2.0);
    Log.clear();
    Field->SpinTheValue(1, false, true);
    EXPECT_EQ(Log, (Events{"Change", "SpinValue(2.5)", "ChangeEx(True)"}));

    // Without the events only the text changes.
    Log.clear();
    Field->SpinTheValue(1, false, false);
    EXPECT_EQ(Log, (Events{"Change"}));

    // Held at the limit the text stays, and the spin still reports its value once;
    // the next typed change is reported as typed.
    Field->SetNumber(100.0);
    Log.clear();
    Field->SpinTheValue(1, false, true);
    EXPECT_EQ(Log, (Events{"SpinValue(100)", "ChangeEx(True)"}));
    Log.clear();
    Field->Set_Text(QStringLiteral("5"));
    EXPECT_EQ(Log, (Events{"Change", "ChangeEx(False)"}));

    // A value the field cannot read spins nothing and tells nothing.
    Field->Set_Text(QStringLiteral("?"));
    Log.clear();
    Field->SpinTheValue(1, false, true);
    EXPECT_TRUE(Log.empty());
}

TEST_F(NEditForm, SetNumberReportsTheTextChangeAsTyped)
{
    SetField(0, 100);
    Field->SetNumber(3.0);
    EXPECT_EQ(Log, (Events{"Change", "ChangeEx(False)"}));
    EXPECT_FALSE(Field->Modified());
    Log.clear();
    Field->SetNumber(3.0);
    EXPECT_TRUE(Log.empty()) << "the same text is no change";
}

TEST_F(NEditForm, SpinButtonsKeysAndWheel)
{
    Show();
    SetField(-1000, 1000);
    Field->Set_AA_SpinLinStep(1);
    Field->SetNumber(10.0);
    Field->setFocus();
    Log.clear();

    QTest::mouseClick(Field->UpRightButton(), Qt::LeftButton);
    EXPECT_EQ(Field->Text(), QStringLiteral("11"));
    QTest::mouseClick(Field->DownLeftButton(), Qt::LeftButton);
    EXPECT_EQ(Field->Text(), QStringLiteral("10"));
    QTest::mouseClick(Field->UpRightButton(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Field->Text(), QStringLiteral("20"));
    EXPECT_EQ(Log, (Events{"Change", "SpinValue(11)", "ChangeEx(True)", "Change", "SpinValue(10)",
                           "ChangeEx(True)", "Change", "SpinValue(20)", "ChangeEx(True)"}));

    const struct
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        const char *Result;
    } keys[] = {
        {Qt::Key_Up, Qt::NoModifier, "21"},      {Qt::Key_Down, Qt::NoModifier, "20"},
        {Qt::Key_Up, Qt::ControlModifier, "30"}, {Qt::Key_Down, Qt::ControlModifier, "20"},
        {Qt::Key_PageUp, Qt::NoModifier, "30"},  {Qt::Key_PageDown, Qt::NoModifier, "20"},
    };
    for (const auto &k : keys) {
        QTest::keyClick(Field->Edit(), k.Key, k.Mods);
        EXPECT_EQ(Field->Text(), QString::fromUtf8(k.Result)) << k.Key;
    }

    auto wheel = [this](int aDelta, Qt::KeyboardModifiers aMods) {
        const QPointF at(10, 5);
        QWheelEvent event(at, Field->Edit()->mapToGlobal(at), QPoint(), QPoint(0, aDelta),
                          Qt::NoButton, aMods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Field->Edit(), &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel(120, Qt::NoModifier));
    EXPECT_EQ(Field->Text(), QStringLiteral("21"));
    // 21 snaps to 20 on the grid of ten before the big step down.
    EXPECT_TRUE(wheel(-120, Qt::ControlModifier));
    EXPECT_EQ(Field->Text(), QStringLiteral("10"));

    // Without the focus the wheel scrolls past the field.
    Other->setFocus();
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(Field->Text(), QStringLiteral("10"));

    // Without buttons the arrows move the cursor and nothing spins.
    Field->setFocus();
    Field->Set_AA_Show_Buttons(false);
    EXPECT_FALSE(Field->Buttons()->isVisibleTo(Field));
    QTest::keyClick(Field->Edit(), Qt::Key_Up);
    QTest::keyClick(Field->Edit(), Qt::Key_PageUp);
    EXPECT_EQ(Field->Text(), QStringLiteral("10"));
}

TEST_F(NEditForm, TypingIsFilteredByTheKindOfField)
{
    Show();
    const struct
    {
        const char *Name;
        TUnitTypes Unit;
        bool IsInteger;
        const char *Typed;
        const char *Kept;
    } cases[] = {
        {"real: no comma, no blank, no other letters", ut_SCI, false, "1,5 x2", "152"},
        {"real: prefixes and exponent", ut_SCI, false, "-1.5e+3kMGTpnum", "-1.5e+3kMGTpnum"},
        {"distance: centimetres and inches", ut_Distance, false, "60cm6in", "60cm6in"},
        {"area: centimetres", ut_Area, false, "6cm2", "6cm2"},
        {"volume: litres", ut_Volume, false, "2L6ci", "2L6ci"},
        {"mass: grams", ut_MechMass, false, "600g", "600g"},
        {"no grams outside masses", ut_Distance, false, "6g", "6"},
        {"integer: sign and digits only", ut_SCI, true, "+12.5e3k", "+1253"},
    };
    for (const auto &c : cases) {
        Field->Set_AA_Units(c.Unit);
        Field->Set_AA_IsInteger(c.IsInteger);
        Field->Clear();
        Type(QString::fromUtf8(c.Typed));
        EXPECT_EQ(Field->Text(), QString::fromUtf8(c.Kept)) << c.Name;
    }
    EXPECT_TRUE(Boxes.empty()) << "refused characters beep while Caps Lock is off";

    // Backspace always passes; so do Ctrl+V and Ctrl+Z, and what they paste is
    // not filtered: "1,5" reads as 1.5.
    Field->Set_AA_IsInteger(false);
    Field->Set_AA_Units(ut_SCI);
    Field->Set_Range(0, 10);
    Field->Clear();
    Type(QStringLiteral("12"));
    QTest::keyClick(Field->Edit(), Qt::Key_Backspace);
    EXPECT_EQ(Field->Text(), QStringLiteral("1"));
    QTest::keyClick(Field->Edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Field->Text(), QStringLiteral("12"));
    Field->Clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("1,5"));
    QTest::keyClick(Field->Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Field->Text(), QStringLiteral("1,5"));
    EXPECT_EQ(Field->GetZahl(), 1.5);
}

// A number copied with its line break pastes as the number, by every way of
// pasting: of pasted text the field keeps what stands before the first break.
TEST_F(NEditForm, PastedTextEndsAtItsFirstLineBreak)
{
    Show();
    SetField(0, 10000);
    QLineEdit *edit = Field->Edit();
    const std::vector<std::pair<const char *, std::function<void()>>> ways = {
        {"Ctrl+V", [edit] { QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [edit] { QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"context menu", [edit] {
             std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
             QAction *paste = nullptr;
             for (QAction *action : menu->actions())
                 if (action->text().startsWith(QStringLiteral("&Paste")))
                     paste = action;
             ASSERT_TRUE(paste);
             paste->trigger();
         }},
    };
    const struct
    {
        const char *Clip;
        const char *Before; // "|" is the cursor
        const char *After;
    } cases[] = {
        {"40\n", "|", "40"},
        {"40\r\n", "|", "40"},
        {"40\r", "|", "40"},
        {"40\n50\n", "|", "40"},
        {"40\r\n", "1|2", "1402"},
        {"\n40", "7|", "7"},
    };
    for (const auto &[way, paste] : ways) {
        for (const auto &c : cases) {
            const QString before = QString::fromLatin1(c.Before);
            Field->Set_Text(QString(before).remove(u'|'));
            Field->setFocus();
            edit->setCursorPosition(int(before.indexOf(u'|')));
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.Clip));
            paste();
            const std::string row = std::string(way) + " " + QString::fromLatin1(c.Clip)
                                                               .replace(u'\n', QStringLiteral("\\n"))
                                                               .replace(u'\r', QStringLiteral("\\r"))
                                                               .toStdString();
            EXPECT_EQ(Field->Text(), QString::fromLatin1(c.After)) << row;
            EXPECT_EQ(Field->GetZahl(), QString::fromLatin1(c.After).toDouble()) << row;
        }
    }
    // The field's own paste key takes the same way.
    Field->SetHasCopyPaste(true);
    Field->Clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("12\r\n"));
    QTest::keyClick(edit, Qt::Key_Insert);
    EXPECT_EQ(Field->Text(), QStringLiteral("12"));
    EXPECT_EQ(Field->Error(), if_Value);
}

// A paste that held a line break is undone as any other paste, by every
// way of pasting: the break is cut before the text goes in, so the edit's
// undo keeps the text from before it.
TEST_F(NEditForm, APasteWithALineBreakIsUndoneAsAnyOther)
{
    Show();
    SetField(0, 100000);
    QLineEdit *edit = Field->Edit();
    struct TWay
    {
        const char *Name;
        bool OwnKeys; // the field's own copy and paste keys switched on
        std::function<void()> Paste;
    };
    const TWay ways[] = {
        {"Ctrl+V", false, [edit] { QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", false,
         [edit] { QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"the context menu's Paste", false,
         [edit] { Click_ContextMenuEntry(edit, QLineEdit::tr("&Paste")); }},
        {"the field's own Insert", true, [edit] { QTest::keyClick(edit, Qt::Key_Insert); }},
        {"the field's own Ctrl+V", true,
         [edit] { QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); }},
    };
    for (const TWay &way : ways) {
        SCOPED_TRACE(way.Name);
        Field->SetHasCopyPaste(way.OwnKeys);
        Expect_PastesUndo(Field, QClipboard::Clipboard, cPasteAtCursorCases, way.Paste);
        Expect_PastesUndo(Field, QClipboard::Clipboard, cPasteOverSelectionCases, way.Paste);
    }
    Field->SetHasCopyPaste(false);
    EXPECT_TRUE(Boxes.empty());
}

// A chord with Alt or Meta that no shortcut takes types nothing: the filter
// judges typed characters only, and such a chord is none.
TEST_F(NEditForm, AnAltChordTypesNothing)
{
    Show();
    SetField(0, 10);
    Field->Set_Text(QStringLiteral("4"));
    Field->setFocus();
    Field->Edit()->end(false);
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::AltModifier),
                                            Qt::KeyboardModifiers(Qt::MetaModifier),
                                            Qt::AltModifier | Qt::ShiftModifier}) {
        for (const char key : {'q', '5', 'e'}) {
            QTest::keyClick(Field->Edit(), key, mods);
            EXPECT_EQ(Field->Text(), QStringLiteral("4"))
                << QKeySequence(QKeyCombination(mods, Qt::Key(QChar(key).toUpper().unicode())))
                       .toString()
                       .toStdString();
        }
    }
    EXPECT_TRUE(Boxes.empty());
}

// What an input method composes is typed as well: the filter judges it.
TEST_F(NEditForm, ComposedTextPassesTheFilter)
{
    Show();
    SetField(0, 10);
    Field->setFocus();
    const struct
    {
        const char *Commit;
        const char *Kept;
    } cases[] = {{"1", "1"}, {"\xc3\xa9", "1"}, {"2,5x", "125"}, {"k", "125k"}};
    for (const auto &c : cases) {
        QInputMethodEvent input;
        input.setCommitString(QString::fromUtf8(c.Commit));
        QApplication::sendEvent(Field->Edit(), &input);
        EXPECT_EQ(Field->Text(), QString::fromUtf8(c.Kept)) << c.Commit;
    }
}

TEST_F(NEditForm, CapsLockIsToldWhenALetterIsRefused)
{
    Show();
    SetField(0, 10);
    Type(QStringLiteral("1"));
    // An upper-case letter without Shift: Caps Lock is on.
    QTest::sendKeyEvent(QTest::KeyAction::Click, Field->Edit(), Qt::Key_K, QStringLiteral("K"),
                        Qt::NoModifier);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, QStringLiteral("Please switch off Caps-Lock"));
    EXPECT_EQ(Boxes[0].Caption, QStringLiteral("Error"));
    // A lower-case letter with Shift tells the same.
    QTest::sendKeyEvent(QTest::KeyAction::Click, Field->Edit(), Qt::Key_X, QStringLiteral("x"),
                        Qt::ShiftModifier);
    EXPECT_EQ(Boxes.size(), 2u);
    // Shift+K is an upper-case K typed on purpose: refused with a beep only.
    QTest::sendKeyEvent(QTest::KeyAction::Click, Field->Edit(), Qt::Key_K, QStringLiteral("K"),
                        Qt::ShiftModifier);
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Field->Text(), QStringLiteral("1"));
}

TEST_F(NEditForm, WithTheEditorDisabledOnlySpinningChangesTheValue)
{
    Show();
    SetField(0, 10);
    Field->SetNumber(5.0);
    Field->Set_AA_EditorEnabled(false);
    Field->setFocus();
    Field->Edit()->selectAll();
    Type(QStringLiteral("7"));
    QTest::keyClick(Field->Edit(), Qt::Key_Backspace);
    QTest::keyClick(Field->Edit(), Qt::Key_Delete);
    QGuiApplication::clipboard()->setText(QStringLiteral("3"));
    QTest::keyClick(Field->Edit(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Field->Edit(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Field->Text(), QStringLiteral("5"));
    Field->Edit()->selectAll();
    QTest::keyClick(Field->Edit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("5"));
    QTest::keyClick(Field->Edit(), Qt::Key_Up);
    EXPECT_EQ(Field->Text(), QStringLiteral("6"));
}

TEST_F(NEditForm, CopyPasteKeysWhenSwitchedOn)
{
    Show();
    SetField(0, 100);
    Field->SetHasCopyPaste(true);
    Field->SetNumber(42.0);
    Field->setFocus();
    Field->Edit()->selectAll();
    QTest::keyClick(Field->Edit(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
    QTest::keyClick(Field->Edit(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(Field->Text().isEmpty());
    QTest::keyClick(Field->Edit(), Qt::Key_Insert);
    EXPECT_EQ(Field->Text(), QStringLiteral("42"));
}

TEST_F(NEditForm, EnterAndLeavingTheField)
{
    Show();
    SetField(0, 100);
    Field->setFocus();
    Field->SetNumber(QString());
    EXPECT_FALSE(Field->Modified()) << "filled by the program";
    Type(QStringLiteral("5"));
    EXPECT_TRUE(Field->Modified()) << "a typed character counts as a change";
    QTest::keyClick(Field->Edit(), Qt::Key_Return);
    EXPECT_EQ(Log, (Events{"Change", "ChangeEx(False)", "ReturnPressed"}));

    Log.clear();
    Other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Log, (Events{"Exit"}));

    // A pop-up of the field is no exit from it.
    Field->setFocus();
    Log.clear();
    std::optional<QStringList> lines;
    Answer_PopUp(lines);
    Field->ShowPropertyForm(QString(), -1, -1);
    EXPECT_TRUE(lines.has_value());
    EXPECT_TRUE(Log.empty());
}

TEST(NEditDialog, WithoutAHandlerEnterPressesTheDefaultButton)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *field = new TMVNEdit(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(field);
    layout->addWidget(ok);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    bool pressed = false;
    QTest::keyClick(field->Edit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // With a handler the field keeps the key.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    field->AA_OnReturnPressed = [&pressed](TSender) { pressed = true; };
    QTest::keyClick(field->Edit(), Qt::Key_Return);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(NEditForm, EnteringByKeyboardSelectsTheText)
{
    Show();
    SetField(0, 100);
    Field->SetNumber(42.0);
    Other->setFocus();
    QTest::keyClick(Other->Edit(), Qt::Key_Tab);
    ASSERT_TRUE(Field->Edit()->hasFocus());
    EXPECT_EQ(Field->Edit()->selectedText(), QStringLiteral("42"));

    Field->Set_AutoSelect(false);
    Other->setFocus();
    QTest::keyClick(Other->Edit(), Qt::Key_Tab);
    ASSERT_TRUE(Field->Edit()->hasFocus());
    QApplication::processEvents();
    EXPECT_TRUE(Field->Edit()->selectedText().isEmpty());
}

TEST_F(NEditForm, ButtonsLightUpWhileTheFieldIsHotOrFocused)
{
    Show();
    Field->Set_FlatButtonColor(clYellow);
    Other->setFocus();
    EXPECT_TRUE(Field->UpRightButton()->autoRaise()) << "flat while neither";
    Field->setFocus();
    EXPECT_FALSE(Field->UpRightButton()->autoRaise());
    EXPECT_EQ(Field->UpRightButton()->palette().color(QPalette::Button), QColor(255, 255, 0));
    EXPECT_EQ(Field->DownLeftButton()->palette().color(QPalette::Button), QColor(255, 255, 0));
    Other->setFocus();
    EXPECT_TRUE(Field->DownLeftButton()->autoRaise());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), Field->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(Field, &enter);
    EXPECT_FALSE(Field->UpRightButton()->autoRaise()) << "hot";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Field, &leave);
    EXPECT_TRUE(Field->UpRightButton()->autoRaise());
}

TEST_F(NEditForm, AFieldIsNeverLowerThanItsText)
{
    Field->resize(120, 4);
    EXPECT_GE(Field->height(), Field->fontMetrics().height() + 2);
    QFont big = Field->font();
    big.setPixelSize(30);
    Field->setFont(big);
    Field->resize(120, 4);
    EXPECT_GE(Field->height(), 32);
}

TEST_F(NEditForm, AFieldThatGoesLeavesQuietly)
{
    Show();
    Field->setFocus();
    delete Field;
    Field = nullptr;
    EXPECT_TRUE(Log.empty()) << "no exit from a field that is going";

    // A field that goes while its pop-up is open takes the pop-up with it.
    Other->setFocus();
    Other->Set_Text(QStringLiteral("x"));
    Answer_NextModal<TForm_EditProp>([this](TForm_EditProp *aForm) {
        EXPECT_EQ(aForm->parentWidget(), Other);
        delete Other;
        Other = nullptr;
    });
    double x = 0;
    EXPECT_FALSE(Other->GetNumber(x, false));
    EXPECT_EQ(Other, nullptr);
    EXPECT_TRUE(Window.findChildren<TForm_EditProp *>().isEmpty());
}

TEST_F(NEditForm, UndoBringsBackTheTextBeforeTheLastValue)
{
    SetField(0, 100);
    Field->SetNumber(1.0);
    Field->SetNumber(2.0);
    Field->Undo();
    EXPECT_EQ(Field->Text(), QStringLiteral("1"));
    // The undo text is used once.
    Field->Undo();
    EXPECT_EQ(Field->Text(), QStringLiteral("1"));
}

TEST_F(NEditForm, RoundLogarithmicalSteps)
{
    const struct
    {
        bool IEC;
        bool Big;
        int32_t Incr;
        double X;
        double Result;
    } cases[] = {
        {true, false, 1, 976, 1000},
        {true, false, 1, 1000, 1020},
        {true, false, -1, 100, 97.6},
        {true, false, 1, 118, 120},
        {true, false, 1, 120, 121},
        {true, false, -1, 121, 120},
        {true, false, 1, 0.0123, 0.0124},
        {true, true, 1, 150, 180},
        {true, true, -1, 100, 82},
        {true, true, 1, 1000, 1200},
        {false, false, 1, 450, 500},
        {false, false, -1, 450, 420},
        {false, false, -1, 100, 95},
        {false, true, 1, 175, 200},
        {false, true, 1, 900, 1000},
        {false, true, 1, 1000, 1250},
        {false, false, 1, 455, 500},
        {false, false, -1, 455, 450},
        // For negative values the direction holds for the signed value.
        {false, true, 1, -200, -175},
        {false, true, -1, -200, -250},
        {true, false, 1, 0, 0},
    };
    for (const auto &c : cases) {
        Field->Set_UseIECLog(c.IEC);
        double x = c.X;
        Field->RoundLogarithmical(c.Big, c.Incr, x);
        EXPECT_NEAR(x, c.Result, std::fabs(c.Result) * 1e-12)
            << c.X << (c.Incr > 0 ? " up" : " down") << (c.Big ? " big" : "")
            << (c.IEC ? " IEC" : "");
    }
}

TEST_F(NEditForm, LabelsFollowTheField)
{
    Show();
    EXPECT_EQ(Caption->buddy(), Field);
    EXPECT_EQ(Field->HeaderText(), QStringLiteral("Venue"));
    EXPECT_EQ(Field->CaptionText(), QStringLiteral("&Length"));

    Field->setEnabled(false);
    EXPECT_FALSE(Caption->isEnabled());
    EXPECT_FALSE(Header->isEnabled());
    EXPECT_FALSE(Units->isEnabled());
    Field->setEnabled(true);
    EXPECT_TRUE(Caption->isEnabled());

    Field->hide();
    EXPECT_FALSE(Caption->isVisible());
    EXPECT_FALSE(Header->isVisible());
    EXPECT_FALSE(Units->isVisible());
    Field->show();
    EXPECT_TRUE(Caption->isVisible());
    EXPECT_TRUE(Units->isVisible());

    // The caption's shortcut brings the focus to the field.
    Other->setFocus();
    QTest::keyClick(&Window, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(Field->Edit()->hasFocus());

    // Labels that go are forgotten.
    delete Header;
    Header = nullptr;
    EXPECT_EQ(Field->AA_HeaderLabel(), nullptr);
    EXPECT_TRUE(Field->HeaderText().isEmpty());
    Field->setEnabled(false);

    // The unit label shows the unit.
    Field->Set_AA_Units(ut_Frequency);
    EXPECT_EQ(Units->text(), QStringLiteral("Hz"));
    Field->Set_AA_Units(ut_SCI);
    EXPECT_TRUE(Units->text().isEmpty());
}

TEST_F(NEditForm, TheSpinPairSitsInsideTheFieldBesideTheText)
{
    Show();
    Field->resize(120, 24);
    QWidget *pair = Field->Buttons();
    const QRect inside = Field->Edit()->rect();
    EXPECT_EQ(pair->parentWidget(), Field->Edit());
    EXPECT_EQ(pair->width(), 34) << "two buttons side by side";
    EXPECT_TRUE(inside.contains(pair->geometry()));
    EXPECT_GE(pair->geometry().right(), inside.right() - 3) << "on the right";
    EXPECT_EQ(Field->Edit()->textMargins().right(), 36);
    EXPECT_EQ(Field->Edit()->textMargins().left(), 2);
    EXPECT_EQ(Field->UpRightButton()->arrowType(), Qt::UpArrow);
    EXPECT_GT(Field->UpRightButton()->x(), Field->DownLeftButton()->x());

    Field->Set_AA_Orientation(Qt::Vertical);
    EXPECT_EQ(pair->width(), 17) << "one button wide";
    EXPECT_GT(Field->DownLeftButton()->y(), Field->UpRightButton()->y());
    EXPECT_EQ(Field->Edit()->textMargins().right(), 19);

    Field->Set_AA_Direction(sdLeftRight);
    EXPECT_EQ(Field->UpRightButton()->arrowType(), Qt::RightArrow);
    EXPECT_EQ(Field->DownLeftButton()->arrowType(), Qt::LeftArrow);

    // Right to left: the pair goes to the left.
    Field->setLayoutDirection(Qt::RightToLeft);
    EXPECT_LE(pair->x(), 3);
    EXPECT_EQ(Field->Edit()->textMargins().left(), 19);

    Field->Set_AA_Show_Buttons(false);
    EXPECT_EQ(Field->Edit()->textMargins().left(), 2);
    EXPECT_EQ(Field->Edit()->textMargins().right(), 2);
}

// A field narrower than its text shows the text's start, where the leading
// digits are, not its end; at the width worked out for a text it shows the
// text whole, a pixel narrower it does not.
TEST_F(NEditForm, ShowsTheStartOfItsTextAndIsMadeWideEnoughForIt)
{
    Show();
    SetField(0, 1e15);
    QLineEdit &edit = *Field->Edit();
    const QStringList texts = {QStringLiteral("328.084"), QStringLiteral("114.829"),
                               QStringLiteral("888.888e3")};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        Field->resize(60, 24);
        double value = 0;
        ASSERT_EQ(Str_ToValue(text, ut_SCI, value), if_Value);
        Field->SetNumber(value);
        EXPECT_EQ(Field->Text(), text);
        Field->grab();
        EXPECT_FALSE(LineEdit_ShowsWholeText(edit));
        EXPECT_TRUE(LineEdit_ShowsTextStart(edit));
        Field->Set_Text(text + text);
        Field->grab();
        EXPECT_TRUE(LineEdit_ShowsTextStart(edit));

        Field->Set_Text(text);
        const int32_t width = LineEdit_WidthForText(edit, text);
        Field->resize(width, 24);
        Field->grab();
        EXPECT_TRUE(LineEdit_ShowsWholeText(edit));
        EXPECT_TRUE(LineEdit_ShowsTextStart(edit));
        Field->resize(width - 1, 24);
        EXPECT_FALSE(LineEdit_ShowsWholeText(edit));
    }
    // Without the spin pair the field needs its width less.
    const int32_t withPair = LineEdit_WidthForText(edit, texts[0]);
    Field->Set_AA_Show_Buttons(false);
    EXPECT_EQ(LineEdit_WidthForText(edit, texts[0]), withPair - 34);
}

TEST_F(NEditForm, MarginUnitsAndCopiedProperties)
{
    const TMarginUnitTypes saved = Prg_MarginUnit;
    Prg_MarginUnit = mu_Inch;
    Field->Setup_MarginUnits();
    EXPECT_NEAR(Field->AA_MaxLimit(), 1000 / 25.4, 1e-9);
    EXPECT_EQ(Field->AA_SpinLinStep(), 0.1);
    Prg_MarginUnit = mu_Millimeter;
    Other->Setup_MarginUnits();
    EXPECT_EQ(Other->AA_MaxLimit(), 1000);
    EXPECT_EQ(Other->AA_SpinLinStep(), 1);
    Other->Assign_MarginUnits(Field);
    EXPECT_EQ(Other->AA_MaxLimit(), Field->AA_MaxLimit());
    EXPECT_EQ(Other->AA_SpinLinStep(), 0.1);
    Prg_MarginUnit = saved;

    Field->ChangeUnit(1, 20, 2, ut_Distance, 2.345);
    EXPECT_EQ(Field->Text(), QStringLiteral("2.35"));
    EXPECT_EQ(Units->text(), QStringLiteral("m"));
    Other->AssignNumProp(Field);
    EXPECT_EQ(Other->NumProp(), Field->NumProp());
    Other->Set_Range(TMinMaxIntRec{3, 4});
    EXPECT_EQ(Other->AA_MinLimit(), 3);
    EXPECT_EQ(Other->AA_MaxLimit(), 4);
}

} // namespace

// ---------------------------------------------------------------------------
// A picture of a small form, written when ORYX_PICTURES names a folder: one
// field's error pop-up, another's error in the panel, a third's properties.

namespace {

struct TPopUpShot
{
    QImage Image;
    QPoint Pos;
    QString Title;
    QStringList Lines;
};

void Shoot_NextPopUp(std::optional<TPopUpShot> &aShot)
{
    Answer_NextModal<TForm_EditProp>([&aShot](TForm_EditProp *aForm) {
        aShot =
            TPopUpShot{aForm->grab().toImage(), aForm->pos(), aForm->windowTitle(), aForm->Lines()};
        aForm->accept();
    });
}

// The pop-up as a person sees it: its picture under a title bar.
void Paint_PopUp(QPainter &aPainter, const TPopUpShot &aShot, QPoint aAt)
{
    constexpr int cTitle = 22;
    const QRect frame(aAt - QPoint(1, cTitle + 1), aShot.Image.size() + QSize(2, cTitle + 2));
    aPainter.fillRect(frame, QColor(60, 90, 150));
    aPainter.setPen(Qt::white);
    aPainter.drawText(QRect(frame.left() + 6, frame.top(), frame.width() - 12, cTitle + 1),
                      Qt::AlignVCenter | Qt::AlignLeft, aShot.Title);
    aPainter.drawImage(aAt, aShot.Image);
}

} // namespace

TEST(NEditPicture, FormWithAnErrorAndThePropertiesOfAField)
{
    QWidget form;
    form.setObjectName(QStringLiteral("Form_Venue"));
    form.setGeometry(0, 0, 1130, 400);
    form.setAutoFillBackground(true);
    auto *group = new QGroupBox(QStringLiteral("<Error>"), &form);
    group->setGeometry(10, 350, 1110, 40);
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    auto *venue = new QLabel(QStringLiteral("Venue"), &form);
    venue->setGeometry(10, 6, 200, 20);
    venue->setFont(bold);
    auto *foh = new QLabel(QStringLiteral("Front of House"), &form);
    foh->setGeometry(550, 6, 200, 20);
    foh->setFont(bold);

    struct
    {
        const char *Name, *Caption, *Hint;
        QLabel *Header;
        TUnitTypes Unit;
        double Min, Max;
        int32_t Deci;
        double Step;
        bool Panel;
        QPoint At;
    } const layout[] = {
        {"NEd_VenueLength",
         "&Length",
         "Length|Length of the venue",
         venue,
         ut_SCI,
         1e-15,
         1e15,
         3,
         0.1,
         false,
         {110, 30}},
        {"NEd_VenueWidth",
         "&Width",
         "Width|Width of the venue",
         venue,
         ut_SCI,
         1e-15,
         1e15,
         3,
         0.1,
         true,
         {110, 62}},
        {"NEd_FOH_hcov",
         "H&oriz",
         "Horizontal coverage|Horizontal -6 dB coverage angle",
         foh,
         ut_Degree,
         1,
         180,
         2,
         1,
         true,
         {650, 30}},
        {"NEd_FOH_vcov",
         "&Vert",
         "Vertical coverage|Vertical -6 dB coverage angle",
         foh,
         ut_Degree,
         1,
         180,
         2,
         1,
         true,
         {650, 62}},
    };
    std::vector<TMVNEdit *> fields;
    for (const auto &s : layout) {
        auto *caption = new QLabel(QString::fromUtf8(s.Caption), &form);
        caption->setGeometry(s.At.x() - 100, s.At.y() + 2, 95, 22);
        auto *units = new QLabel(&form);
        units->setGeometry(s.At.x() + 125, s.At.y() + 2, 60, 22);
        auto *field = new TMVNEdit(&form);
        field->setObjectName(QString::fromUtf8(s.Name));
        field->move(s.At);
        field->Set_Alignment(Qt::AlignCenter);
        field->Set_Hint(QString::fromUtf8(s.Hint));
        field->Set_AA_HeaderLabel(s.Header);
        field->Set_AA_CaptionLabel(caption);
        field->Set_AA_UnitLabel(units);
        field->ChangeUnit(s.Min, s.Max, s.Deci, s.Unit, 12.5);
        field->Set_AA_SpinLinStep(s.Step);
        if (s.Panel)
            field->Set_AA_ErrMsgPanel(group);
        fields.push_back(field);
    }
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // The width was emptied: the panel says so.
    fields[1]->Clear();
    EXPECT_FALSE(fields[1]->CanClose(true));
    EXPECT_EQ(group->title(), QStringLiteral("Entry is missing "));

    // A typed 0 in the length opens its error pop-up below it.
    fields[0]->setFocus();
    fields[0]->Edit()->selectAll();
    QTest::keyClicks(fields[0]->Edit(), QStringLiteral("0"));
    std::optional<TPopUpShot> error;
    Shoot_NextPopUp(error);
    EXPECT_FALSE(fields[0]->CanClose(false));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Lines.at(0), QStringLiteral("Venue - Length"));
    EXPECT_EQ(error->Lines.at(3), QStringLiteral("Entered values are out of range "));

    // F3 on the horizontal coverage shows its properties.
    fields[2]->setFocus();
    QTest::keyClick(fields[2]->Edit(), Qt::Key_Up);
    std::optional<TPopUpShot> props;
    Shoot_NextPopUp(props);
    QTest::keyClick(fields[2]->Edit(), Qt::Key_F3);
    QTRY_VERIFY_WITH_TIMEOUT(props.has_value(), 3000);
    EXPECT_EQ(props->Lines.at(0), QStringLiteral("Front of House - Horiz"));
    EXPECT_TRUE(props->Lines.contains(QStringLiteral("Range: 1 deg ... 180 deg")));
    // 12.5 lies half way between grid points and snaps away from zero first.
    EXPECT_EQ(fields[2]->Text(), QStringLiteral("14"));

    const QString folder = qEnvironmentVariable("ORYX_PICTURES");
    if (folder.isEmpty())
        return;
    QImage picture = form.grab().toImage();
    {
        QPainter p(&picture);
        // Each pop-up below its field, where a screen wider than the test's
        // keeps it; its title bar stands above it.
        for (const auto &[shot, field] : {std::pair{&*error, fields[0]}, {&*props, fields[2]}})
            Paint_PopUp(p, *shot,
                        field->mapTo(&form, QPoint(0, field->height() - 1)) + QPoint(0, 23));
    }
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/numeric_edits.png")));
}

// A screen reader reads the focused edit, not the field around it: the edit
// carries the caption without its access-key mark as its name, whichever way
// the caption changes, and the unit as its description; the spin buttons say
// what they do to the field.
TEST_F(NEditForm, AReaderHearsTheCaptionAndTheUnit)
{
    Show();
    SetField(0, 100, 3, ut_Distance);
    Field->SetNumber(20.0);
    Field->setFocus();
    QWidget *focused = QApplication::focusWidget();
    ASSERT_EQ(focused, Field->Edit());
    EXPECT_EQ(Accessible_Name(focused), QStringLiteral("Length"));
    EXPECT_EQ(Accessible_Description(focused), QStringLiteral("m"));
    EXPECT_EQ(Accessible_Role(focused), QAccessible::SpinBox);
    EXPECT_EQ(Accessible_Name(Field->UpRightButton()), QStringLiteral("Increase Length"));
    EXPECT_EQ(Accessible_Name(Field->DownLeftButton()), QStringLiteral("Decrease Length"));

    const struct
    {
        const char *Name;
        std::function<void()> Change;
        const char *Heard;
    } cases[] = {
        {"through the field", [this] { Field->Set_CaptionText(QStringLiteral("&Depth")); },
         "Depth"},
        {"on the label itself", [this] { Caption->setText(QStringLiteral("W&idth")); }, "Width"},
        {"a doubled mark is an ampersand", [this] { Caption->setText(QStringLiteral("L&&R")); },
         "L&R"},
        {"another label",
         [this] { Field->Set_AA_CaptionLabel(new QLabel(QStringLiteral("&Span"), &Window)); },
         "Span"},
    };
    for (const auto &c : cases) {
        c.Change();
        QTRY_COMPARE_WITH_TIMEOUT(Accessible_Name(Field->Edit()), QString::fromUtf8(c.Heard), 2000);
        EXPECT_EQ(Accessible_Name(Field->UpRightButton()),
                  QStringLiteral("Increase ") + QString::fromUtf8(c.Heard))
            << c.Name;
    }
    // The old label no longer names the field.
    Caption->setText(QStringLiteral("&Old"));
    QApplication::processEvents();
    EXPECT_EQ(Accessible_Name(Field->Edit()), QStringLiteral("Span"));

    // A new unit is heard with the label that shows it.
    Field->Set_AA_Units(ut_Volume);
    EXPECT_EQ(Accessible_Description(Field->Edit()), Units->text());
    EXPECT_FALSE(Units->text().isEmpty());

    // The labels repaint often; a reader is told of a name only when it
    // changes.
    AccessibleEvents events;
    for (QWidget *label : std::initializer_list<QWidget *>{Field->AA_CaptionLabel(), Units}) {
        label->repaint();
        QApplication::processEvents();
    }
    for (QObject *named : std::initializer_list<QObject *>{
             Field->Edit(), Field->UpRightButton(), Field->DownLeftButton()}) {
        EXPECT_EQ(events.Count(QAccessible::NameChanged, named), 0);
        EXPECT_EQ(events.Count(QAccessible::DescriptionChanged, named), 0);
    }
}

// A field without a caption label is named as Qt names its own fields: by a
// label that names it as its buddy, else by the title of its group.
TEST_F(NEditForm, AFieldWithoutACaptionIsNamedByItsBuddyOrItsGroup)
{
    auto *group = new QGroupBox(QStringLiteral("Level &reference value"), &Window);
    auto *field = new TMVNEdit(group);
    EXPECT_EQ(Accessible_Name(field->Edit()), QStringLiteral("Level reference value"));
    auto *step = new QLabel(QStringLiteral("Step size"), group);
    step->setBuddy(field);
    field->Set_AA_Units(ut_Time); // any change of the field names it anew
    EXPECT_EQ(Accessible_Name(field->Edit()), QStringLiteral("Step size"));
    EXPECT_EQ(Accessible_Name(field->UpRightButton()), QStringLiteral("Increase Step size"));
    // A caption label comes first.
    field->Set_AA_CaptionLabel(new QLabel(QStringLiteral("&Ref"), group));
    EXPECT_EQ(Accessible_Name(field->Edit()), QStringLiteral("Ref"));
}

// A field that shows its unit nowhere near it is described by the label that
// names the unit for the form, as that label changes.
TEST_F(NEditForm, AUnitNamedElsewhereDescribesTheField)
{
    Show();
    auto *unitName = new QLabel(QStringLiteral("Meter"), &Window);
    unitName->setGeometry(10, 200, 100, 20);
    unitName->show();
    Other->Set_AA_CaptionLabel(new QLabel(QStringLiteral("&Width"), &Window));
    EXPECT_EQ(Accessible_Description(Other->Edit()), QString()) << "no unit of its own";
    Other->Set_AA_UnitNameLabel(unitName);
    EXPECT_EQ(Accessible_Description(Other->Edit()), QStringLiteral("Meter"));
    unitName->setText(QStringLiteral("Feet"));
    QTRY_COMPARE_WITH_TIMEOUT(Accessible_Description(Other->Edit()), QStringLiteral("Feet"), 2000);
    // A unit label of the field's own comes first.
    Other->Set_AA_Units(ut_Degree);
    Other->Set_AA_UnitLabel(new QLabel(&Window));
    EXPECT_EQ(Accessible_Description(Other->Edit()), Other->AA_UnitLabel()->text());
    EXPECT_NE(Other->AA_UnitLabel()->text(), QStringLiteral("Feet"));
}

// An error goes to a panel without the focus, or to a pop-up: the field tells
// the reader with an alert and keeps the text in its description until the
// error is cleared.
TEST_F(NEditForm, AnErrorIsSpokenAndClearedWithIt)
{
    Show();
    auto *panel = new QGroupBox(QStringLiteral("<Error>"), &Window);
    Field->Set_AA_ErrMsgPanel(panel);
    SetField(1, 10, 3, ut_Distance);
    Other->setFocus();
    Field->Set_Text(QStringLiteral("11"));
    AccessibleEvents events;

    EXPECT_FALSE(Field->CanClose(false));
    EXPECT_EQ(QApplication::focusWidget(), Field->Edit());
    EXPECT_EQ(Accessible_Description(Field->Edit()),
              QStringLiteral("Entered values are out of range, m"));
    EXPECT_EQ(events.Count(QAccessible::Alert, Field->Edit()), 1);

    // A valid read clears it.
    Field->Set_Text(QStringLiteral("5"));
    EXPECT_TRUE(Field->CanClose(false));
    EXPECT_EQ(Accessible_Description(Field->Edit()), QStringLiteral("m"));
    EXPECT_EQ(events.Count(QAccessible::Alert, Field->Edit()), 1) << "a valid value is no alert";
    // So does a new value after another error.
    Field->Set_Text(QString());
    EXPECT_FALSE(Field->CanClose(false));
    EXPECT_EQ(Accessible_Description(Field->Edit()), QStringLiteral("Entry is missing, m"));
    EXPECT_EQ(events.Count(QAccessible::Alert, Field->Edit()), 2);
    Field->SetNumber(3.0);
    EXPECT_EQ(Accessible_Description(Field->Edit()), QStringLiteral("m"));

    // Without a panel the pop-up shows it; it is heard before the pop-up
    // opens, and the field still reads as no value after it.
    Field->Set_AA_ErrMsgPanel(nullptr);
    Field->Set_Text(QStringLiteral("x"));
    QString heard;
    int alerts = 0;
    Answer_NextModal<TForm_EditProp>([&](TForm_EditProp *aForm) {
        heard = Accessible_Description(Field->Edit());
        alerts = events.Count(QAccessible::Alert, Field->Edit());
        aForm->accept();
    });
    EXPECT_FALSE(Field->CanClose(false));
    EXPECT_EQ(heard, QStringLiteral("Formatting error, m"));
    EXPECT_EQ(alerts, 3);
    EXPECT_EQ(Accessible_Description(Field->Edit()), QStringLiteral("Formatting error, m"));
    EXPECT_EQ(Field->ErrorStr(), QString()) << "the pop-up has shown the error text";

    // Ambiguous data report nothing.
    Field->Set_Ambiguous(true);
    EXPECT_FALSE(Field->HandleError(if_Err, QString(), false));
    EXPECT_EQ(events.Count(QAccessible::Alert, Field->Edit()), 3);
}

// An error panel with a notification shows each error the field reports in
// it while the error stands; a check that finds the same error again says
// nothing, quiet or not: a focus it brings back into the field hears the
// error in the field's description.
TEST_F(NEditForm, APanelsNotificationShowsTheErrorWhileItStands)
{
    Show();
    auto *panel = new QGroupBox(QStringLiteral("<Error>"), &Window);
    panel->setGeometry(10, 200, 300, 40);
    panel->show();
    auto *notification = new TMVNotification(panel);
    EXPECT_EQ(Panel_Notification(panel), notification);
    Field->Set_AA_ErrMsgPanel(panel);
    SetField(1, 10, 3, ut_Distance);
    Other->setFocus();
    AccessibleEvents events;
    const auto shown = [&] { return events.Count(QAccessible::ObjectShow, notification); };

    const struct
    {
        const char *Text;
        bool Quiet;
        const char *Standing;
        int Shown;
    } cases[] = {
        {"11", false, "Entered values are out of range", 1},
        {"11", true, "Entered values are out of range", 1},
        {"11", false, "Entered values are out of range", 1},
        {"", true, "Entry is missing", 2},
        {"5", false, "Entry is missing", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Text) + (c.Quiet ? " quiet" : ""));
        Field->Set_Text(QString::fromLatin1(c.Text));
        Field->CanClose(c.Quiet);
        EXPECT_TRUE(notification->isVisible());
        EXPECT_EQ(notification->Text().trimmed(), QString::fromLatin1(c.Standing));
        EXPECT_EQ(notification->accessibleName(), QString::fromLatin1(c.Standing));
        EXPECT_EQ(notification->geometry(), panel->rect()) << "it lies over its panel";
        EXPECT_EQ(shown(), c.Shown);
    }
    // Whoever clears the panel's text clears it.
    notification->Set_Text(QString(), false);
    EXPECT_FALSE(notification->isVisible());
    EXPECT_EQ(shown(), 2);
}

// With its spin buttons the focused edit is a spin box, as the desktop's own:
// its value is what its text reads as, within the field's limits, in the
// field's step, and every spin that changes the text is told as a value
// change. The text stays readable whole, wherever the caret stands. Without
// spin buttons it is a text field.
TEST_F(NEditForm, WithSpinButtonsTheEditIsASpinBox)
{
    Show();
    SetField(0, 100, 3, ut_SCI);
    Field->SetNumber(30.0);
    Field->setFocus();
    QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(Field->Edit());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->role(), QAccessible::SpinBox);
    QAccessibleValueInterface *value = edit->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_EQ(value->maximumValue().toDouble(), 100);
    EXPECT_EQ(value->minimumStepSize().toDouble(), 1);
    ASSERT_NE(edit->textInterface(), nullptr);
    ASSERT_NE(edit->editableTextInterface(), nullptr);
    EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Length"));

    AccessibleEvents events;
    const struct
    {
        Qt::Key Key;
        const char *Text;
        int Told;
    } cases[] = {{Qt::Key_Up, "31", 1},
                 {Qt::Key_PageUp, "40", 2},
                 {Qt::Key_Down, "39", 3},
                 {Qt::Key_PageDown, "30", 4},
                 {Qt::Key_PageUp, "40", 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        QTest::keyClick(Field->Edit(), c.Key);
        EXPECT_EQ(Field->Text(), QString::fromLatin1(c.Text));
        EXPECT_EQ(events.Count(QAccessible::ValueChanged, Field->Edit()), c.Told);
        EXPECT_EQ(value->currentValue().toDouble(), Field->Text().toDouble());
    }
    // At the limit the text stays and nothing is told.
    Field->SetNumber(100.0);
    QTest::keyClick(Field->Edit(), Qt::Key_Up);
    EXPECT_EQ(Field->Text(), QStringLiteral("100"));
    EXPECT_EQ(events.Count(QAccessible::ValueChanged, Field->Edit()), 5);

    // The whole value is the line, also with the caret behind it; a text
    // that does not read has no value.
    QAccessibleTextInterface *text = edit->textInterface();
    for (const char *shown : {"30", "5e6", "12.345"}) {
        Field->Set_Text(QString::fromLatin1(shown));
        for (int at : {0, 1, text->characterCount()}) {
            Field->Edit()->setCursorPosition(at);
            int start = -1, end = -1;
            EXPECT_EQ(text->textAtOffset(-2, QAccessible::LineBoundary, &start, &end),
                      QString::fromLatin1(shown))
                << at;
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, text->characterCount());
            EXPECT_EQ(text->text(0, text->characterCount()), QString::fromLatin1(shown));
        }
    }
    EXPECT_EQ(value->currentValue().toDouble(), 12.345);
    Field->Set_Text(QStringLiteral("m"));
    EXPECT_FALSE(value->currentValue().isValid());
    EXPECT_EQ(Field->ErrorStr(), QString()) << "a reader's question reports nothing";

    Field->Set_AA_Show_Buttons(false);
    EXPECT_EQ(edit->role(), QAccessible::EditableText);
    EXPECT_EQ(edit->valueInterface(), nullptr);
    EXPECT_NE(edit->textInterface(), nullptr);
}

// A text that reads as no number gives a reader no number: the edit is a
// text field without a value while it does not read, and a spin box again
// with the number typed. A blank that means 0 is the number 0.
TEST_F(NEditForm, AFieldThatDoesNotReadOffersNoNumber)
{
    Show();
    SetField(0, 100, 3, ut_Distance);
    Field->SetNumber(30.0);
    Field->setFocus();
    const struct
    {
        const char *Text;
        bool BlankAsZero;
        bool IsNumber;
        double Value;
    } cases[] = {
        {"", false, false, 0},      {"m", false, false, 0},  {"-", false, false, 0},
        {"1e", false, false, 0},    {"20", false, true, 20}, {"150", false, true, 150},
        {"5cm", false, true, 0.05}, {"", true, true, 0},     {"m", true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("'") + c.Text + "'" + (c.BlankAsZero ? " blank as zero" : ""));
        Field->Set_AA_BlankAsZero(c.BlankAsZero);
        Field->Edit()->selectAll();
        if (*c.Text == 0)
            QTest::keyClick(Field->Edit(), Qt::Key_Delete);
        else
            QTest::keyClicks(Field->Edit(), QString::fromLatin1(c.Text));
        ASSERT_EQ(Field->Text(), QString::fromLatin1(c.Text));
        QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(Field->Edit());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->role(), c.IsNumber ? QAccessible::SpinBox : QAccessible::EditableText);
        QAccessibleValueInterface *value = edit->valueInterface();
        EXPECT_EQ(value != nullptr, c.IsNumber);
        if (value != nullptr)
            EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.Value);
        // The text and the name stay for the reader.
        EXPECT_EQ(edit->text(QAccessible::Value), QString::fromLatin1(c.Text));
        EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Length"));
        ASSERT_NE(edit->textInterface(), nullptr);
        EXPECT_EQ(edit->textInterface()->characterCount(), int(std::strlen(c.Text)));
    }
    EXPECT_EQ(Field->ErrorStr(), QString()) << "a reader's questions report nothing";
}

// A reader keeps what it was told of an object while the object lives: an
// edit whose text starts or stops reading as a number becomes a new object
// to the reader, and the focused one tells its focus again. A change that
// keeps the text reading as it did leaves the object as it was.
TEST_F(NEditForm, AnEditThatStartsOrStopsReadingIsANewObjectToTheReader)
{
    Show();
    SetField(0, 100, 3, ut_Distance);
    Field->SetNumber(30.0);
    Other->SetNumber(30.0);
    const auto id = [](TMVNEdit *aField) {
        return QAccessible::uniqueId(QAccessible::queryAccessibleInterface(aField->Edit()));
    };
    AccessibleEvents events;
    Field->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(events.Count(QAccessible::Focus, Field->Edit()), 1);
    const struct
    {
        const char *Text;
        bool New;
        QAccessible::Role Role;
    } cases[] = {
        {"31", false, QAccessible::SpinBox},     {"", true, QAccessible::EditableText},
        {"m", false, QAccessible::EditableText}, {"7", true, QAccessible::SpinBox},
        {"70", false, QAccessible::SpinBox},
    };
    int told = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("'") + c.Text + "'");
        const QAccessible::Id before = id(Field);
        Field->Edit()->selectAll();
        if (*c.Text == 0)
            QTest::keyClick(Field->Edit(), Qt::Key_Delete);
        else
            QTest::keyClicks(Field->Edit(), QString::fromLatin1(c.Text));
        // The renewal is posted: once the posted events are done.
        QCoreApplication::processEvents();
        EXPECT_EQ(id(Field) != before, c.New);
        EXPECT_EQ(Accessible_Role(Field->Edit()), c.Role);
        told += c.New ? 1 : 0;
        EXPECT_EQ(events.Count(QAccessible::Focus, Field->Edit()), told);
    }
    // Without the focus the object is renewed, but no focus is told.
    const QAccessible::Id before = id(Other);
    Other->Set_Text(QString());
    QCoreApplication::processEvents();
    EXPECT_NE(id(Other), before);
    EXPECT_EQ(Accessible_Role(Other->Edit()), QAccessible::EditableText);
    EXPECT_EQ(events.Count(QAccessible::Focus, Other->Edit()), 0);
}

// A renewed object is told with the focus at once, before the next check:
// it tells the error its text has, none for a number in range, never the
// one the last check found in the text before.
TEST_F(NEditForm, ARenewedEditTellsTheErrorOfItsOwnText)
{
    Show();
    auto *panel = new QGroupBox(QStringLiteral("<Error>"), &Window);
    panel->setGeometry(10, 200, 300, 40);
    panel->show();
    new TMVNotification(panel);
    Field->Set_AA_ErrMsgPanel(panel);
    SetField(1e-15, 1e15, 3, ut_Distance);
    Field->SetNumber(15.0);
    AccessibleEvents events;
    Field->setFocus();
    QCoreApplication::processEvents();
    const auto retype = [this](const char *aText) { Retype(aText); };
    const auto undo = [this](const char *aText) { Undo_ByKey(aText); };
    const auto type = [this](const char *aText) {
        QTest::keyClicks(Field->Edit(), QString::fromLatin1(aText));
    };
    const struct
    {
        std::function<void(const char *)> Act;
        const char *Keys;
        const char *Text;
        // Told with the renewed object's focus; null: no renewal.
        const char *Told;
    } cases[] = {
        {retype, "", "", "Entry is missing, m"},
        {undo, "", "15", "m"},
        {retype, "", "", "Entry is missing, m"},
        {type, "-", "-", nullptr},
        {type, "3", "-3", "Entered values are out of range, m"},
        {retype, "", "", "Entry is missing, m"},
        {type, "7", "7", "m"},
        {retype, "m", "m", "Formatting error, m"},
        {retype, "0.5", "0.5", "m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("'") + c.Text + "'");
        const size_t told = events.Of(QAccessible::Focus, Field->Edit()).size();
        c.Act(c.Keys);
        ASSERT_EQ(Field->Text(), QString::fromLatin1(c.Text));
        // The renewal is posted: once the posted events are done.
        QCoreApplication::processEvents();
        const auto focus = events.Of(QAccessible::Focus, Field->Edit());
        ASSERT_EQ(focus.size(), told + (c.Told != nullptr ? 1 : 0));
        if (c.Told != nullptr)
            EXPECT_EQ(focus.back().Description, QString::fromLatin1(c.Told));
        // The check, half a second after the key in the main form.
        Field->CanClose(false);
    }
}

// The pop-up of a failing field (F3) shows the error and clears the error
// text, but the error still stands: closed, the pop-up leaves it in the
// field's description, and a check that finds it again says nothing again.
TEST_F(NEditForm, AfterThePopUpTheErrorStillDescribesTheField)
{
    Show();
    auto *panel = new QGroupBox(QStringLiteral("<Error>"), &Window);
    panel->setGeometry(10, 200, 300, 40);
    panel->show();
    auto *notification = new TMVNotification(panel);
    Field->Set_AA_ErrMsgPanel(panel);
    SetField(1, 10, 3, ut_Distance);
    Field->setFocus();
    AccessibleEvents events;
    const auto shown = [&] { return events.Count(QAccessible::ObjectShow, notification); };
    EXPECT_FALSE(Field->CanClose(false));
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(Accessible_Description(Field->Edit()), QStringLiteral("Entry is missing, m"));

    std::optional<QStringList> lines;
    Answer_NextModal<TForm_EditProp>([&lines](TForm_EditProp *aForm) {
        lines = aForm->Lines();
        aForm->reject();
    });
    QTest::keyClick(Field->Edit(), Qt::Key_F3);
    QTRY_VERIFY_WITH_TIMEOUT(lines.has_value(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeModalWidget(), nullptr, 5000);
    EXPECT_TRUE(lines->contains(QStringLiteral("Entry is missing ")))
        << lines->join(u'|').toStdString();
    EXPECT_EQ(Field->ErrorStr(), QString()) << "the pop-up has shown it";
    EXPECT_EQ(Accessible_Description(Field->Edit()), QStringLiteral("Entry is missing, m"));

    EXPECT_FALSE(Field->CanClose(false));
    EXPECT_EQ(shown(), 1) << "the error that stands is not told again";
    EXPECT_EQ(events.Count(QAccessible::Alert, Field->Edit()), 1);
    Field->SetNumber(5.0);
    EXPECT_EQ(Accessible_Description(Field->Edit()), QStringLiteral("m"));
}

// A text changed since the last check has its own error, or none: F3
// before the next check tells that, not the check's. Unchanged, the pop-up
// tells the check's error as ever.
TEST_F(NEditForm, ThePopUpTellsTheErrorOfTheTextAsItStands)
{
    Show();
    auto *panel = new QGroupBox(QStringLiteral("<Error>"), &Window);
    panel->setGeometry(10, 200, 300, 40);
    panel->show();
    Field->Set_AA_ErrMsgPanel(panel);
    SetField(0.1, 10, 3, ut_Distance);
    Field->setFocus();
    const auto retype = [this](const char *aText) { Retype(aText); };
    const auto undo = [this](const char *aText) { Undo_ByKey(aText); };
    const auto none = [](const char *) {};
    const QStringList errors{"Entry is missing ", "Formatting error ",
                             "Entered values are out of range "};
    const struct
    {
        const char *Checked;
        std::function<void(const char *)> Act;
        const char *Keys;
        const char *Text;
        // The message the pop-up tells; empty: none.
        const char *Told;
    } cases[] = {
        {"", undo, "", "0.5", ""},
        {"", retype, "m", "m", "Formatting error "},
        {"", retype, "20", "20", "Entered values are out of range "},
        {"0.5", retype, "", "", "Entry is missing "},
        {"", none, "", "", "Entry is missing "},
        {"20", retype, "7", "7", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("'") + c.Checked + "' then '" + c.Text + "'");
        Field->SetNumber(0.5);
        retype(c.Checked);
        Field->CanClose(false);
        c.Act(c.Keys);
        ASSERT_EQ(Field->Text(), QString::fromLatin1(c.Text));
        std::optional<QStringList> lines;
        Answer_PopUp(lines);
        QTest::keyClick(Field->Edit(), Qt::Key_F3);
        QTRY_VERIFY_WITH_TIMEOUT(lines.has_value(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeModalWidget(), nullptr, 5000);
        for (const QString &error : errors)
            EXPECT_EQ(lines->contains(error), error == QLatin1String(c.Told))
                << error.toStdString() << " in " << lines->join(u'|').toStdString();
    }
}

// The focused edit is labelled by the field's label and takes the label's
// access key as the key of its action, as a spin box of the desktop's own with
// a buddy label: each caption is heard alike in both. A key that a menu of
// the window takes first is none of the field's.
TEST_F(NEditForm, TheEditIsLabelledAndKeyedAsADesktopSpinBox)
{
    QMenuBar *bar = new QMenuBar(&Window);
    bar->addMenu(QStringLiteral("&File"));
    Show();
    QWidget plain;
    auto *plainLabel = new QLabel(&plain);
    auto *plainBox = new QDoubleSpinBox(&plain);
    plainLabel->setBuddy(plainBox);
    plain.show();
    SetField(0, 100);
    Field->SetNumber(20.0);
    const struct
    {
        const char *Caption;
        const char *Key;
    } cases[] = {{"&Length", "Alt+L"},        {"H&oriz", "Alt+o"}, {"Front to &Back", "Alt+B"},
                 {"Left &to Right", "Alt+t"}, {"L&&R", ""},        {"Width", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caption);
        Caption->setText(QString::fromUtf8(c.Caption));
        plainLabel->setText(QString::fromUtf8(c.Caption));
        EXPECT_EQ(Accessible_LabelledBy(Field->Edit()), std::vector<QObject *>{Caption});
        EXPECT_EQ(Accessible_LabelledBy(plainBox), std::vector<QObject *>{plainLabel});
        EXPECT_EQ(Accessible_KeyBinding(Field->Edit()), QString::fromUtf8(c.Key));
        EXPECT_EQ(Accessible_KeyBinding(Field->Edit()), Accessible_KeyBinding(plainBox));
        EXPECT_EQ(Accessible_Text(Field->Edit(), QAccessible::Accelerator),
                  Accessible_Text(plainBox, QAccessible::Accelerator));
    }
    // The letter of a menu opens the menu.
    Caption->setText(QStringLiteral("&Floor"));
    EXPECT_EQ(Accessible_KeyBinding(Field->Edit()), QString());
    EXPECT_EQ(Accessible_LabelledBy(Field->Edit()), std::vector<QObject *>{Caption});

    // A field named by a buddy label is labelled by it; one without any label
    // by none, and has no key.
    auto *step = new QLabel(QStringLiteral("&Step size"), &Window);
    step->setBuddy(Other);
    EXPECT_EQ(Accessible_LabelledBy(Other->Edit()), std::vector<QObject *>{step});
    EXPECT_EQ(Accessible_KeyBinding(Other->Edit()), QStringLiteral("Alt+S"));
    step->setBuddy(nullptr);
    EXPECT_EQ(Accessible_LabelledBy(Other->Edit()), std::vector<QObject *>{});
    EXPECT_EQ(Accessible_KeyBinding(Other->Edit()), QString());
}

// Ctrl+A selects the text of a number field, as in every text field of the
// desktop; typed characters still pass the filter.
TEST_F(NEditForm, CtrlASelectsTheText)
{
    Show();
    SetField(0, 1000);
    Field->SetNumber(77.0);
    QTest::mouseClick(Field->Edit(), Qt::LeftButton, {}, Field->Edit()->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), Field->Edit());
    Field->Edit()->deselect();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Field->Edit()->selectedText(), QStringLiteral("77"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5x"));
    EXPECT_EQ(Field->Text(), QStringLiteral("5"));
    // Other control characters stay out.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(Field->Text(), QStringLiteral("5"));
}
