/*
 * Drives the change-of-units dialog as a user would, by clicks and key presses, and checks what it
 * leaves in the process-wide CurrentUnitType. The dialog takes that global when it is shown, ticks
 * the matching radio button, and on OK writes the ticked unit back. Its result is Accepted only if
 * the unit changed; Cancel and an OK without a change both end in Rejected. The fixture saves the
 * globals and swaps the help viewer and the message box display for recorders, so a test reads
 * Opened or the globals instead of looking at a screen.
 */
#include "app/Oryx_Units_Form.h"

#include "platform/P_Help.h"
#include "platform/P_MessageBox.h"
#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The display units are process-wide: each test starts in metres and leaves
// them as it found them. Help is recorded, never shown.
class UnitsDialog : public testing::Test
{
protected:
    // The old values are saved before metres are set, because TearDown has nothing else to restore
    // them from.
    void SetUp() override
    {
        SavedCurrent = CurrentUnitType;
        SavedDefault = DefaultUnitType;
        SavedHelpFile = Prg_HtmlHelpFile;
        CurrentUnitType = ztu_Meter;
        // Both callbacks capture this and append to the fixture's vectors, so they must not
        // outlive the test; TearDown replaces them with empty ones before the fixture is
        // destroyed.
        Set_HelpViewer([this](const QUrl &aUrl) {
            Opened.push_back(aUrl);
            return true;
        });
        // Answers Ok at once, so that a box raised through this display cannot hold up the run
        // waiting for a user.
        Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Boxes.push_back(aRequest);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        CurrentUnitType = SavedCurrent;
        DefaultUnitType = SavedDefault;
        Prg_HtmlHelpFile = SavedHelpFile;
        Set_HelpViewer({});
        Set_MessageBoxDisplay({});
    }
    // Index 0 is Meter and 1 is Feet, the order of the group's children. The focus test passes a
    // unit constant straight in as the index, so the unit ordinals have to match this order.
    QRadioButton *Item(TForm_Units &aForm, int aIndex)
    {
        return aForm.Radio_Units->findChildren<QRadioButton *>().at(aIndex);
    }
    QPushButton *Button(TForm_Units &aForm, QDialogButtonBox::StandardButton aButton)
    {
        return aForm.DialogButtons->button(aButton);
    }

    TZTUnitTypes SavedCurrent = ztu_Meter, SavedDefault = ztu_Meter;
    QString SavedHelpFile;
    std::vector<QUrl> Opened;
    std::vector<TMessageBoxRequest> Boxes;
};

TEST_F(UnitsDialog, FormAsDesigned)
{
    // Declared before the form so that it is destroyed after it: a parent that went first would
    // delete a child living on the stack.
    QWidget owner;
    TForm_Units form(&owner);
    EXPECT_EQ(form.objectName(), QStringLiteral("Form_Units"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Change of units"));
    EXPECT_EQ(form.HelpContext(), 3520);
    EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(form.parentWidget(), &owner);

    EXPECT_EQ(
        form.Label1->text(),
        QStringLiteral("Specification of distance values can be \ndone in meter or in feet."));
    EXPECT_EQ(form.Label_UnitType->text(), QStringLiteral("Current units: "));
    EXPECT_TRUE(form.Label_UnitType->font().bold());
    EXPECT_EQ(form.Label_UnitType->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(form.Label2->text(),
              QStringLiteral("If \"Do Convert\" is checked then all currently\n"
                             "entered values are converted after \n"
                             "pressing OK or Return-key."));
    EXPECT_EQ(form.Radio_Units->title(), QStringLiteral("Distance in units"));
    ASSERT_EQ(form.Radio_Units->findChildren<QRadioButton *>().size(), 2);
    EXPECT_EQ(Item(form, 0)->text(), QStringLiteral("Meter"));
    EXPECT_EQ(Item(form, 1)->text(), QStringLiteral("Feet"));
    EXPECT_EQ(form.Check_Convert->text(), QStringLiteral("&Do convert"));
    EXPECT_TRUE(form.Check_Convert->isChecked());
    EXPECT_EQ(form.DialogButtons->standardButtons(),
              QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    for (const char *name :
         {"Label1", "Label_UnitType", "Label2", "Radio_Units", "Check_Convert", "DialogButtons"})
        EXPECT_NE(form.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(UnitsDialog, ShowingSelectsAndNamesTheCurrentUnit)
{
    TForm_Units form(nullptr);
    // Set after the form is built, which shows that the unit is read on showing and not in the
    // constructor.
    CurrentUnitType = ztu_Feet;
    form.show();
    EXPECT_EQ(form.SelectedUnit(), ztu_Feet);
    EXPECT_TRUE(Item(form, 1)->isChecked());
    EXPECT_EQ(form.Label_UnitType->text(), QStringLiteral("Current units: Feet"));
    // The form keeps the size of its contents.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    form.grab().save(QStringLiteral("/tmp/oryx_units_dialog.png"));

    form.hide();
    // The same form is shown a second time with the other unit, so a tick and caption left over
    // from the first showing would fail here.
    CurrentUnitType = ztu_Meter;
    form.show();
    EXPECT_TRUE(Item(form, 0)->isChecked());
    EXPECT_EQ(form.Label_UnitType->text(), QStringLiteral("Current units: Meter"));
}

// The keys go to the widget that has the focus, as on a desktop.
void Press(int aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
{
    // There is a focus widget only while one of the program's windows is active, so a caller first
    // waits for its form to become active.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(aKey), aModifiers);
}

// The radio group takes the focus on the ticked unit, shown or tabbed into,
// so that an arrow key moves the choice from the current unit and Return
// applies it.
TEST_F(UnitsDialog, TheFocusIsOnTheCurrentUnitAndTheArrowsChooseFromThere)
{
    struct TCase
    {
        TZTUnitTypes Current;
        int Key;
        TZTUnitTypes Chosen;
    };
    // Each row presses the arrow that leads from the current unit to the other one. Chosen
    // therefore differs from Current, and Return further down has to end in Accepted.
    for (const TCase c :
         {TCase{ztu_Feet, Qt::Key_Up, ztu_Meter}, TCase{ztu_Meter, Qt::Key_Down, ztu_Feet}}) {
        SCOPED_TRACE(int(c.Current));
        CurrentUnitType = c.Current;
        TForm_Units form(nullptr);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(QApplication::focusWidget(), Item(form, c.Current));
        // Round the Tab chain: the group is one stop, on the tick, and
        // Shift+Tab from the check box comes back to it.
        std::vector<QWidget *> chain;
        // Starting on the ticked button, five Tabs come full circle: the check box, the three
        // dialog buttons, then the tick again. The limit of 10 ends the loop if the focus never
        // returns.
        do {
            Press(Qt::Key_Tab);
            chain.push_back(QApplication::focusWidget());
        } while (chain.back() != Item(form, c.Current) && chain.size() < 10);
        EXPECT_EQ(chain.size(), 5u);
        EXPECT_EQ(chain.front(), form.Check_Convert);
        // The unticked button must not be a stop of its own, or Tab would visit the group twice.
        EXPECT_EQ(std::count(chain.begin(), chain.end(), Item(form, c.Chosen)), 0);
        Press(Qt::Key_Tab);
        Press(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), Item(form, c.Current));

        // The arrow moves the focus and the tick together, without touching CurrentUnitType; that
        // changes only with Return.
        Press(c.Key);
        EXPECT_EQ(form.SelectedUnit(), c.Chosen);
        EXPECT_EQ(QApplication::focusWidget(), Item(form, c.Chosen));
        // The stop follows the tick.
        Press(Qt::Key_Tab);
        Press(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), Item(form, c.Chosen));
        Press(Qt::Key_Return);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(CurrentUnitType, c.Chosen);
        EXPECT_FALSE(form.isVisible());

        // Shown again with the other unit current, the focus left in the
        // group moves to the new tick.
        CurrentUnitType = c.Current;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(QApplication::focusWidget(), Item(form, c.Current));
        form.hide();
    }
}

TEST_F(UnitsDialog, OkWithAnotherUnitSwitchesTheCurrentUnit)
{
    TForm_Units form(nullptr);
    form.show();
    Item(form, 1)->click();
    Button(form, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentUnitType, ztu_Feet);
    EXPECT_FALSE(form.isVisible());
    // The default unit is the main form's business after OK.
    EXPECT_EQ(DefaultUnitType, SavedDefault);
}

// OK was pressed, yet the result is Rejected because the ticked unit is already the current one. A
// caller that acts on Accepted therefore has no change to handle.
TEST_F(UnitsDialog, OkWithoutChangeReportsCancel)
{
    TForm_Units form(nullptr);
    CurrentUnitType = ztu_Feet;
    form.show();
    Button(form, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(CurrentUnitType, ztu_Feet);
    EXPECT_FALSE(form.isVisible());
}

// Ticking Feet alone changes nothing outside the form, so Cancel has nothing to undo.
TEST_F(UnitsDialog, CancelKeepsTheUnit)
{
    TForm_Units form(nullptr);
    form.show();
    Item(form, 1)->click();
    Button(form, QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(CurrentUnitType, ztu_Meter);
}

TEST_F(UnitsDialog, DoConvertFollowsTheCheckBox)
{
    TForm_Units form(nullptr);
    EXPECT_TRUE(form.DoConvert());
    form.Check_Convert->click();
    EXPECT_FALSE(form.DoConvert());
    form.Check_Convert->click();
    EXPECT_TRUE(form.DoConvert());
}

TEST_F(UnitsDialog, HelpButtonOpensTheUnitsTopic)
{
    QTemporaryDir folder;
    // An empty file in a temporary folder stands for the help file. The recorder receives the URL,
    // whose fragment must be the form's help context, 3520.
    Prg_HtmlHelpFile = folder.filePath(QStringLiteral("Oryx.html"));
    QFile file(Prg_HtmlHelpFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    TForm_Units form(nullptr);
    form.show();
    Button(form, QDialogButtonBox::Help)->click();
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0].fragment(), QStringLiteral("3520"));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(UnitsDialog, ModalRunEndsWithTheChoice)
{
    TForm_Units form(nullptr);
    // The answer has to be armed before exec(), which does not return until the dialog has closed.
    Answer_NextModal<TForm_Units>([this](TForm_Units *aForm) {
        Item(*aForm, 1)->click();
        aForm->Check_Convert->click();
        Button(*aForm, QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(CurrentUnitType, ztu_Feet);
    EXPECT_FALSE(form.DoConvert());

    // Feet is current after the first run, so pressing OK straight away is an OK without a change
    // and gives Rejected.
    Answer_NextModal<TForm_Units>(
        [this](TForm_Units *aForm) { Button(*aForm, QDialogButtonBox::Ok)->click(); });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(CurrentUnitType, ztu_Feet);
}

} // namespace
