/*
 * Lets the user switch the distance unit between meter and feet. Each showing loads
 * CurrentUnitType into the radio buttons, and OK writes the choice back and accepts only if it
 * differs. No entered value is converted here: after an accepted result the caller asks DoConvert
 * whether to do that. Cancel leaves CurrentUnitType as it was.
 */
#include "app/Oryx_Units_Form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int32_t cHelpContext_Units = 3520;

const QString cLabelUnitType = QStringLiteral("Current units: ");

QLabel *New_Label(QWidget *aParent, const QString &aName, const QString &aText)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(aName);
    return label;
}

} // namespace

TForm_Units::TForm_Units(QWidget *aOwner) : TForm_HelpBase(aOwner)
{
    Setup_FormUnits();
}

void TForm_Units::Setup_FormUnits()
{
    setObjectName(QStringLiteral("Form_Units"));
    setWindowTitle(QStringLiteral("Change of units"));
    Set_HelpContext(cHelpContext_Units);
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);

    Label1 = New_Label(this, QStringLiteral("Label1"),
                       QStringLiteral("Specification of distance values can be \n"
                                      "done in meter or in feet."));
    Label_UnitType = New_Label(this, QStringLiteral("Label_UnitType"), cLabelUnitType);
    // Starts from the label's own font, which already carries the form's family, so only the
    // weight changes.
    QFont bold = Label_UnitType->font();
    bold.setBold(true);
    Label_UnitType->setFont(bold);
    QPalette maroon = Label_UnitType->palette();
    maroon.setColor(QPalette::WindowText,
                    QColor(Color_Red(clMaroon), Color_Green(clMaroon), Color_Blue(clMaroon)));
    Label_UnitType->setPalette(maroon);
    Label2 = New_Label(this, QStringLiteral("Label2"),
                       QStringLiteral("If \"Do Convert\" is checked then all currently\n"
                                      "entered values are converted after \n"
                                      "pressing OK or Return-key."));

    Radio_Units = new QGroupBox(QStringLiteral("Distance in units"), this);
    Radio_Units->setObjectName(QStringLiteral("Radio_Units"));
    FUnitButtons = new QButtonGroup(Radio_Units);
    auto *radioLayout = new QVBoxLayout(Radio_Units);
    const QString items[] = {QStringLiteral("Meter"), QStringLiteral("Feet")};
    // The index becomes the button's id, and Select_Unit and SelectedUnit use ids as TZTUnitTypes
    // values. The order of the items must therefore match ztu_Meter and ztu_Feet.
    for (int i = 0; i < 2; ++i) {
        auto *item = new QRadioButton(items[i], Radio_Units);
        FUnitButtons->addButton(item, i);
        radioLayout->addWidget(item);
    }
    // The signal comes for the button going off as well as for the one coming on, so the slot
    // ignores its arguments and reads the group's state afresh.
    connect(FUnitButtons, &QButtonGroup::idToggled, this, &TForm_Units::Update_UnitTabStop);

    Check_Convert = new QCheckBox(QStringLiteral("&Do convert"), this);
    Check_Convert->setObjectName(QStringLiteral("Check_Convert"));
    // Set once here and not in Form_Show, so a user's change lasts through later showings of the
    // same dialog.
    Check_Convert->setChecked(true);

    DialogButtons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    connect(DialogButtons, &QDialogButtonBox::accepted, this, &TForm_Units::DialogButtons_ClickOk);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DialogButtons, &QDialogButtonBox::helpRequested, this,
            &TForm_Units::DialogButtons_ClickHelp);

    auto *layout = new QVBoxLayout(this);
    // This list sets the order from top to bottom, which differs from the order of creation:
    // Label2 stands below the check box. The casts give the braced list the single element type it
    // needs.
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label_UnitType),
                       static_cast<QWidget *>(Radio_Units), static_cast<QWidget *>(Check_Convert),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(DialogButtons)})
        layout->addWidget(w);
    // A dialog border: the form keeps the size of its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Meaningful only after the dialog was accepted; OK on an unchanged unit ends in reject, whatever
// the box shows.
bool TForm_Units::DoConvert() const
{
    return Check_Convert->isChecked();
}

// With no button ticked checkedId() is -1, which counts as meter.
TZTUnitTypes TForm_Units::SelectedUnit() const
{
    return FUnitButtons->checkedId() == ztu_Feet ? ztu_Feet : ztu_Meter;
}

// Any value but ztu_Feet ticks meter, so the lookup always asks for one of the two ids that exist.
void TForm_Units::Select_Unit(TZTUnitTypes aUnit)
{
    FUnitButtons->button(aUnit == ztu_Feet ? ztu_Feet : ztu_Meter)->setChecked(true);
}

void TForm_Units::showEvent(QShowEvent *aEvent)
{
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. Skipping them keeps a choice the user has not confirmed yet.
    if (!aEvent->spontaneous())
        Form_Show();
    TForm_HelpBase::showEvent(aEvent);
}

void TForm_Units::Form_Show()
{
    // Must come first: it makes sure a button is ticked, and the focus step below uses
    // checkedButton() without a null check.
    Select_Unit(CurrentUnitType);
    // Built from the constant prefix and not from the label's present text, so repeated showings
    // do not pile up unit names.
    Label_UnitType->setText(cLabelUnitType + Get_UnitName(false));
    // A focus left in the group by an earlier showing moves to the tick too.
    QWidget *focus = focusWidget();
    // A focus outside the group, such as on the check box, stays where it is.
    if (!focus || Radio_Units->isAncestorOf(focus))
        FUnitButtons->checkedButton()->setFocus();
}

void TForm_Units::Update_UnitTabStop()
{
    // The group is one stop of the Tab chain, on the ticked unit, so that
    // the arrow keys move the choice from there; a click still focuses any
    // item. With no tick yet every item is a stop.
    const QAbstractButton *ticked = FUnitButtons->checkedButton();
    // With meter ticked, meter gets StrongFocus and feet ClickFocus; ticking feet swaps the two.
    for (QAbstractButton *item : FUnitButtons->buttons())
        item->setFocusPolicy(!ticked || item == ticked ? Qt::StrongFocus : Qt::ClickFocus);
}

void TForm_Units::DialogButtons_ClickOk()
{
    // Nothing to change: the caller need not convert or redraw anything.
    if (SelectedUnit() == CurrentUnitType) {
        reject();
        return;
    }
    // Stored before accept(), so whatever runs on acceptance already sees the new unit. The old
    // one is not kept here.
    CurrentUnitType = SelectedUnit();
    accept();
}

void TForm_Units::DialogButtons_ClickHelp()
{
    // The dialog is the active form while its button is pressed.
    Show_HtmlHelp(4, this);
}
