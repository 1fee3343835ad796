/*
 * Drives the pop-up that explains an input field, from its fixed design through the lines it
 * composes to the functions that open it. Tests of the text fill a form through one of its Set
 * methods and compare the whole list of lines, so a missing or extra blank line counts as an
 * error. Tests of closing need the modal loop: Run_Form queues the user's action before it calls
 * exec, and Answer_PopUp arranges the answer before an entry point opens its own form. The main
 * form is global state, which the one test that sets it also clears.
 */
#include "MVLib/XI_EditProp_Form.h"

#include "MVLib/K_Procs_Deferred.h"
#include "support/ModalAnswer.h"
#include "support/ScreenReader.h"

#include "SettingsSandbox.h" // readable Qt strings in failure messages

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds the number properties that the tests vary; other members stay as the record's own
// construction leaves them.
TKNPropRec NProp(TUnitTypes aUnit, double aMin, double aMax, int32_t aDeci)
{
    TKNPropRec p;
    p.UnitType = aUnit;
    p.MM = {aMin, aMax};
    p.Deci = aDeci;
    return p;
}

// These two texts serve both as a format's description and as examples of what to type, so they
// appear in several of the expected lists.
const QString cSCI = QStringLiteral("SCI  (1.6e-6, 1.6e-3, 1.6, 1.6e3, 1.6e6,..)");
const QString cENG = QStringLiteral("ENG  (1.6u, 1.6m, 1.6, 1.6k, 1.6M,..)");

TEST(EditPropForm, FormAsDesigned)
{
    // Declared before the form so that it is destroyed after it. In the other order the owner
    // would delete its child, which lives on the stack.
    QWidget owner;
    TForm_EditProp form(&owner);
    EXPECT_EQ(form.objectName(), QStringLiteral("Form_EditProp"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Properties of input field"));
    EXPECT_EQ(form.HelpContext(), 2010);
    EXPECT_EQ(form.size(), QSize(470, 252));
    EXPECT_EQ(form.font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(form.font().pixelSize(), 13);
    EXPECT_EQ(form.parentWidget(), &owner);

    EXPECT_EQ(form.Memo->objectName(), QStringLiteral("Memo"));
    EXPECT_TRUE(form.Memo->isReadOnly());
    EXPECT_EQ(form.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form.Memo->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(form.Memo->palette().color(QPalette::Base), QColor(248, 245, 192));
    EXPECT_EQ(form.Memo->geometry(), form.rect());
    EXPECT_TRUE(form.Memo->toPlainText().isEmpty());

    EXPECT_EQ(form.Button_Ok->text(), QStringLiteral("Ok"));
    EXPECT_TRUE(form.Button_Ok->isDefault());
    // Neither button may take the focus: the memo has to keep it so that the arrow keys read the
    // text.
    EXPECT_EQ(form.Button_Ok->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form.Button_Esc->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(form.Button_Esc->focusPolicy(), Qt::NoFocus);

    // The memo keeps covering the form as it is sized.
    form.show();
    form.resize(600, 300);
    // Delivers events still waiting for the form, so that the geometry is read after the resize
    // has been dealt with.
    QApplication::sendPostedEvents(&form);
    EXPECT_EQ(form.Memo->geometry(), form.rect());
}

TEST(EditPropForm, UnplacedItStandsCentredOnTheMainForm)
{
    QWidget mainForm;
    mainForm.setGeometry(50, 40, 700, 500);
    Set_MainForm(&mainForm);
    // The place has to be worked out during construction: the form is never shown here, and the
    // main form is unset right after.
    TForm_EditProp form(nullptr);
    // Cleared before any check, so that no later test finds a pointer to a window that has gone
    // out of scope.
    Set_MainForm(nullptr);
    // Centres of rectangles of odd and even size may differ by a pixel.
    EXPECT_LE((form.frameGeometry().center() - mainForm.frameGeometry().center()).manhattanLength(),
              2);
}

// One set of arguments for Set_NumParams_Float with the full text it must give. Name appears only
// in failure messages.
struct TFloatCase
{
    const char *Name;
    TKNPropRec NProp;
    QString Msg, Formula, Caption, Hint;
    QStringList Expected;
};

// The blocks come in a fixed order: title with a rule, message, parameter, formula, format, range
// and entry examples. An empty argument drops its block together with the blank lines that belong
// to it. Of a hint such as "Length|Length of the venue", the part after the bar is shown, or the
// whole hint if it has no bar.
TEST(EditPropForm, LinesOfARealField)
{
    // A limit of 1e-15 or 1e15 counts as open, and one open limit is enough to print the whole
    // range without units or blanks: a distance from 0 to 1e15 gives "0...1e15", while 1 to 100
    // gives "1 m ... 100 m". Zero decimals turn the real field's format and its entry examples
    // into those of an integer. A frequency limit is scaled by prefix, so 20000 is shown as "20
    // kHz".
    const TFloatCase cases[] = {
        {"everything, distance 1 to 100",
         NProp(ut_Distance, 1, 100, 3),
         QStringLiteral("Entered values are out of range "),
         {},
         QStringLiteral("Venue - Length"),
         QStringLiteral("Length|Length of the venue from the stage wall"),
         {"Venue - Length", "------------------", " ", "Entered values are out of range ", " ", " ",
          "Parameter: Length of the venue from the stage wall", " ", "Format: Distance, m", " ",
          "Range: 1 m ... 100 m", " ", "Enter distance with unit or sub-unit such as:",
          "   0.6m, 60cm, 600mm, 6um, or inches 6in.", "Default unit is meter: " + cSCI}},
        {"open limits, nothing else",
         NProp(ut_SCI, 1e-15, 1e15, 3),
         {},
         {},
         {},
         {},
         {"Format: " + cSCI, " ", "Range: 1e-15...1e15", " ",
          "Enter floating point numbers such as:", cSCI, cENG}},
        // The spaced engineering form keeps the blank of an empty prefix.
        {"formula and a hint without a short part",
         NProp(ut_Eng, -5, 5, 2),
         {},
         QStringLiteral("f1"),
         {},
         QStringLiteral("The gain"),
         {"Parameter: The gain", " ", "Set by formula: \"f1\"", " ", "Format: " + cENG, " ",
          "Range: -5  ... 5 ", " ", "Enter floating point numbers such as:", cSCI, cENG}},
        {"no decimals: an integer format",
         NProp(ut_SCI, 0, 1e15, 0),
         {},
         {},
         {},
         {},
         {"Format: Integer", " ", "Range: 0...1e15", " ",
          "Enter integer numbers such as 1, 2, 100, etc."}},
        {"an upper limit at the open value",
         NProp(ut_Distance, 0, 1e15, 3),
         {},
         {},
         {},
         {},
         {"Format: Distance, m", " ", "Range: 0...1e15", " ",
          "Enter distance with unit or sub-unit such as:",
          "   0.6m, 60cm, 600mm, 6um, or inches 6in.", "Default unit is meter: " + cSCI}},
        {"area",
         NProp(ut_Area, 0.5, 2, 3),
         {},
         {},
         {},
         {},
         {"Format: Area, m2", " ", "Range: 0.5 m2 ... 2 m2", " ",
          "Enter area with unit or sub-unit such as:",
          "   0.6m2, 60cm2, 600mm2, 6um2, or square inches 6in2.",
          "Default unit is square meter: " + cSCI}},
        {"volume",
         NProp(ut_Volume, 0.5, 2, 3),
         {},
         {},
         {},
         {},
         {"Format: Volume, m3", " ", "Range: 0.5 m3 ... 2 m3", " ",
          "Enter volume with unit or sub-unit such as:",
          "   0.6m3, 60cm3, 600mm3, 6um3, or cubic inches 6in3.",
          "Default unit is cubic meter: " + cSCI}},
        {"mass",
         NProp(ut_MechMass, 0.5, 2, 3),
         {},
         {},
         {},
         {},
         {"Format: Mass mechanical, kg", " ", "Range: 0.5 kg ... 2 kg", " ",
          "Enter mass with unit or sub-unit such as:", "   0.6kg, 600g, 6mg, 6ug.",
          "Default unit is kilogram: " + cSCI}},
        {"a unit typed without its symbol",
         NProp(ut_Frequency, 20, 20000, 1),
         {},
         {},
         QStringLiteral("Band"),
         {},
         {"Band", "------------------", " ", "Format: Frequency, Hz", " ",
          "Range: 20 Hz ... 20 kHz", " ",
          "Enter floating point numbers without the unit such as:", cSCI, cENG}},
    };
    for (const TFloatCase &c : cases) {
        // A new form for each case, so no line can be left over from the case before.
        TForm_EditProp form(nullptr);
        form.Set_NumParams_Float(c.NProp, c.Msg, c.Formula, c.Caption, c.Hint);
        EXPECT_EQ(form.Lines(), c.Expected) << c.Name;
    }
}

// A screen reader hears the text named after the field, the message as its
// description as the window opens, and reads it line by line with the arrow
// keys: the text has a keyboard caret, and its first line is the title.
TEST(EditPropForm, AReaderReadsTheTextLineByLine)
{
    TForm_EditProp form(nullptr);
    form.Set_NumParams_Float(NProp(ut_Distance, 1, 100, 3),
                             QStringLiteral("Entered values are out of range "), QString(),
                             QStringLiteral("Venue - Length"), QStringLiteral("Length|Length"));
    form.show();
    QApplication::setActiveWindow(&form);
    // The focus widget is null while no window of the application is active, so the checks below
    // have to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(QApplication::focusWidget(), form.Memo);
    EXPECT_EQ(Accessible_Name(form.Memo), QStringLiteral("Venue - Length"));
    EXPECT_EQ(Accessible_Description(form.Memo),
              QStringLiteral("Entered values are out of range "));
    QAccessibleInterface *memo = QAccessible::queryAccessibleInterface(form.Memo);
    ASSERT_NE(memo, nullptr);
    QAccessibleTextInterface *text = memo->textInterface();
    ASSERT_NE(text, nullptr);
    // Reads the line at the caret as a screen reader would, through the accessibility interface
    // rather than the document. The interface requires both position arguments, though they are
    // not used here. Trimming removes a line break at the end and turns the single blank of a
    // spacer line into an empty text.
    const auto line = [text] {
        int start = -1, end = -1;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end)
            .trimmed();
    };
    EXPECT_EQ(line(), QStringLiteral("Venue - Length"));
    // Starting from the title, six steps down pass the rule, a spacer, the message and its two
    // spacers, and end on the parameter.
    for (const char *expected : {"------------------", "", "Entered values are out of range", "",
                                 "", "Parameter: Length"}) {
        QTest::keyClick(form.Memo, Qt::Key_Down);
        EXPECT_EQ(line(), QString::fromLatin1(expected));
    }
    // One step up returns to the second spacer after the message, which shows that the caret moves
    // both ways.
    QTest::keyClick(form.Memo, Qt::Key_Up);
    EXPECT_EQ(line(), QString());
    EXPECT_TRUE(form.Memo->isReadOnly());
}

TEST(EditPropForm, ALongTextIsShownFromItsTop)
{
    TForm_EditProp form(nullptr);
    form.Set_NumParams_Float(NProp(ut_Distance, 1, 100, 3), QStringLiteral("Message"),
                             QStringLiteral("f1"), QStringLiteral("Title"), QStringLiteral("Hint"));
    form.show();
    QApplication::processEvents();
    // Without this the next check would prove nothing, since a text that fits has its scroll bar
    // at 0 anyway.
    ASSERT_GT(form.Memo->verticalScrollBar()->maximum(), 0) << "the text must need scrolling";
    EXPECT_EQ(form.Memo->verticalScrollBar()->value(), 0);
    // The caret must be at the start as well: a reader begins there, and a caret at the end could
    // pull the view down with it.
    EXPECT_EQ(form.Memo->textCursor().position(), 0);
}

TEST(EditPropForm, LinesOfAnIntegerField)
{
    TForm_EditProp form(nullptr);
    // Half to even takes the lower limit 0.5 to 0, where rounding up would give 1. The upper limit
    // 1e15 is cut to 2147483647, the largest 32-bit signed integer, and is not treated as open as
    // it is in a real field. The three decimals have no effect, and no format line appears.
    form.Set_NumParams_Integer(NProp(ut_SCI, 0.5, 1e15, 3), QStringLiteral("Entry is missing "),
                               QStringLiteral("Count"), QStringLiteral("Count|How many"));
    // The limits are rounded halves to even and held to what the field holds.
    const QStringList expected = {"Count",
                                  "------------------",
                                  " ",
                                  "Entry is missing ",
                                  " ",
                                  " ",
                                  "Parameter: How many",
                                  " ",
                                  " ",
                                  "Range: 0 ... 2147483647",
                                  " ",
                                  "Enter integer numbers such as 1, 2, 100, etc."};
    EXPECT_EQ(form.Lines(), expected);
}

TEST(EditPropForm, LinesOfATextField)
{
    TForm_EditProp form(nullptr);
    // The arguments are message, hint and title. With no title the rule below it is missing too,
    // so the message comes first.
    form.Set_Params(QStringLiteral("Name is missing"), QStringLiteral("Name|Name of the venue"),
                    QString());
    EXPECT_EQ(form.Lines(),
              (QStringList{"Name is missing", " ", " ", "Parameter: Name of the venue", " "}));
}

// Shows the form as its owner would and tells how it was closed.
int Run_Form(TForm_EditProp &aForm, const std::function<void()> &aAction)
{
    // Queued before exec, which blocks until the form closes; the action then runs inside the
    // form's own event loop.
    QTimer::singleShot(0, &aForm, aAction);
    // Ends a run that nothing else has closed, so the test fails instead of hanging. 99 differs
    // from Accepted, Rejected and the 42 used below. The timer is not cancelled when exec returns,
    // so runs that share one form must all finish within 3 seconds of the start of the first.
    QTimer::singleShot(3000, &aForm, [&aForm] { aForm.done(99); });
    return aForm.exec();
}

TEST(EditPropForm, AClickClosesButASelectingDragDoesNot)
{
    TForm_EditProp form(nullptr);
    form.Set_Params(QStringLiteral("Some message to select"), QString(), QString());
    QWidget *viewport = form.Memo->viewport();

    const int dragged = Run_Form(form, [&] {
        const QPoint start(30, 8), end(200, 8);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // Sent by hand to state that the left button is held: a move reports no button of its own,
        // and the text control extends the selection only if the held buttons include the left
        // one.
        QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
        // The delay gives a close triggered by the release time to happen. Only if the form is
        // still open can done(42) set the result; a close on release would make exec return
        // something else.
        QTimer::singleShot(100, &form, [&] {
            EXPECT_TRUE(form.Memo->textCursor().hasSelection());
            EXPECT_TRUE(form.isVisible());
            form.done(42);
        });
    });
    EXPECT_EQ(dragged, 42);

    const int clicked = Run_Form(form, [&] {
        // The same form still holds the selection from the drag, and the click has to start
        // without one. textCursor returns a copy, so the change takes effect only through
        // setTextCursor.
        QTextCursor none = form.Memo->textCursor();
        none.clearSelection();
        form.Memo->setTextCursor(none);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(30, 8));
    });
    // A click on the text counts as cancelling, not as Ok.
    EXPECT_EQ(clicked, QDialog::Rejected);
}

TEST(EditPropForm, EnterAnswersOkAndEscapeCancel)
{
    TForm_EditProp form(nullptr);
    form.Set_Params(QStringLiteral("Message"), QString(), QString());
    // The keys go to the memo, which has the focus in real use, so this also checks that the
    // read-only text lets Return and Escape through to the dialog.
    EXPECT_EQ(Run_Form(form, [&] { QTest::keyClick(form.Memo, Qt::Key_Return); }),
              QDialog::Accepted);
    EXPECT_EQ(Run_Form(form, [&] { QTest::keyClick(form.Memo, Qt::Key_Escape); }),
              QDialog::Rejected);
}

// Copies of what the pop-up showed. They are needed because the form no longer exists when the
// entry point returns and the checks begin.
struct TShown
{
    QStringList Lines;
    QPoint Pos;
    QWidget *Owner = nullptr;
};

// Answers the next pop-up after noting what it showed and where.
std::optional<TShown> &Answer_PopUp(std::optional<TShown> &aShown)
{
    // Has to be set up before the entry point is called, since that call does not return until the
    // pop-up is closed. The result is captured by reference and must outlive the answer. It stays
    // empty if no form appears, which the callers check first.
    Answer_NextModal<TForm_EditProp>([&aShown](TForm_EditProp *aForm) {
        aShown = TShown{aForm->Lines(), aForm->pos(), aForm->parentWidget()};
        aForm->accept();
    });
    return aShown;
}

TEST(EditPropForm, EntryPointsFillPlaceAndFreeThePopUp)
{
    QWidget window;
    window.setGeometry(100, 100, 600, 400);
    auto *field = new QLineEdit(&window);
    field->setGeometry(50, 60, 120, 24);
    window.show();
    // The position on the screen is compared below, so the window must really be there before the
    // field's coordinates are mapped.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    std::optional<TShown> shown;
    Answer_PopUp(shown);
    Show_EditProp_Num(field, true, NProp(ut_SCI, 1, 10, 0), QString(), QStringLiteral("Count"),
                      QString(), QString());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->Owner, field);
    // Index 4 follows the three lines that "Count" takes up and one spacer. A real field would
    // have a format line in between, which would move the range to index 5, so this also shows
    // that the true argument selects the integer text.
    EXPECT_EQ(shown->Lines.at(4), QStringLiteral("Range: 1 ... 10"));
    // Below the field: its left edge, one pixel above the field's bottom edge.
    EXPECT_EQ(shown->Pos, field->mapToGlobal(QPoint(0, field->height() - 1)));
    // The field owns the pop-up, so one not freed would stay until the field goes. A deletion
    // merely queued for the event loop would still be found here.
    EXPECT_TRUE(field->findChildren<TForm_EditProp *>().isEmpty());

    // Emptied before each call, so a pop-up that fails to appear cannot pass on the values of the
    // one before.
    shown.reset();
    Answer_PopUp(shown);
    // The variants ending in At use the given screen point as it is and take the field only as
    // owner. False selects the text of a real field, and with no title, message or hint the
    // formula is its first line.
    Show_EditProp_NumAt(Point_Make(200, 150), field, false, NProp(ut_Distance, 1, 100, 3),
                        QStringLiteral("f"), QString(), QString(), QString());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->Lines.at(0), QStringLiteral("Set by formula: \"f\""));
    EXPECT_EQ(shown->Pos, QPoint(200, 150));

    shown.reset();
    Answer_PopUp(shown);
    Show_EditProp_Text(field, QStringLiteral("Msg"), QString(), QStringLiteral("Title"));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->Lines, (QStringList{"Title", "------------------", " ", "Msg", " ", " "}));

    shown.reset();
    Answer_PopUp(shown);
    // With only a hint given, the text shrinks to the parameter line and its spacer.
    Show_EditProp_TextAt(Point_Make(210, 160), field, QString(), QStringLiteral("Hint"), QString());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->Lines, (QStringList{"Parameter: Hint", " "}));
    EXPECT_EQ(shown->Pos, QPoint(210, 160));
    EXPECT_TRUE(field->findChildren<TForm_EditProp *>().isEmpty());
}

} // namespace
