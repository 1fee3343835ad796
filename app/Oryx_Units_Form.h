#pragma once
// The units dialog: switches the display unit of lengths between metre and
// foot, and tells the main form whether to convert the entered values.

#include "MVLib/K_Procs_Help.h"
#include "app/ZT_Common.h"

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QShowEvent;

class TForm_Units : public TForm_HelpBase
{
    Q_OBJECT

public:
    explicit TForm_Units(QWidget *aOwner);

    // Whether the main form is to convert the entered lengths after OK.
    bool DoConvert() const;
    // The unit chosen in the radio group.
    TZTUnitTypes SelectedUnit() const;
    void Select_Unit(TZTUnitTypes aUnit);

    QLabel *Label1 = nullptr;
    QLabel *Label_UnitType = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *Radio_Units = nullptr;
    QCheckBox *Check_Convert = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    void Setup_FormUnits();
    void Form_Show();
    void Update_UnitTabStop();
    void DialogButtons_ClickOk();
    void DialogButtons_ClickHelp();

    QButtonGroup *FUnitButtons = nullptr;
};
