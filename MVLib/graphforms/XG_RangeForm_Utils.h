#pragma once
// The widget side of the range helpers that the graph dialogs share: filling,
// selecting, reading and drawing the drop-down lists of unit types, Bode
// types, axis types, log steps, level types and iso-grid anchors; setting up
// the numeric edits of an axis from its range record; reading a min/max pair
// back with optional shifting; and the range info texts. Nothing here keeps
// state: every routine works on the controls and records it is given.
//
// Every list item carries its enumeration value as item data; the text is for
// display only. The automatic range adjustment lives in the graph model's unit
// of the same name, included here.

#include "MVLib/K_Utils.h"
#include "MVLib/graph/XG_RangeForm_Utils.h"
#include "MVLib/graph/XG_Utils.h"

#include <QRect>
#include <QStyle>
#include <QStyledItemDelegate>

#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QObject;
class QPainter;
class QTimeEdit;
class TMVNEdit;

using TAxisTypesSet16 = TSet<TAxisTypes, uint16_t>;

inline const TGraphStepLogSet cDecadeSteps = {gsl_Dec01, gsl_Dec0125, gsl_Dec10};
inline const TGraphStepLogSet cBandSteps = {gsl_oct1, gsl_oct3, gsl_oct6, gsl_oct12, gsl_oct24};

// The item texts of the unit lists that are not built from the unit tables.
extern const QString cUnitComboSCIText;
extern const QString cUnitComboENGText;
// The entry text of a unit type in the unit lists: name, TAB, plain symbol.
QString Get_UnitComboText(TUnitTypes aUnit);

// ---------------------------------------------------------------------------
// Lists

// Unit lists: an empty set allows every unit type. Null lists are skipped.
void Fill_UnitCombos(const std::vector<QComboBox *> &aLists, TUnitTypesSet aAllowed);
void Select_UnitCombo(TUnitTypes aUnit, QComboBox *aList);
TUnitTypes Get_UnitComboSel(const QComboBox *aList);
void UnitComboToEdit(const QComboBox *aList, QLineEdit *aEdit);

void Fill_BodeCombo(bool aOnlyFirstFour, QComboBox *aList, bool aLeaveOutMag);
void Fill_BodeComboSingle(QComboBox *aList, bool aLeaveOutMag);
void Select_BodeCombo(bool aFirstComponent, TBodeTypes aBodeType, QComboBox *aList,
                      bool aLeaveOutMag);
void Select_BodeComboSingle(TBodeTypes aBodeType, QComboBox *aList, bool aLeaveOutMag);
TBodeTypes Get_BodeComboSel(const QComboBox *aList);

// An empty set stands for dat_lin .. dat_lib.
void Fill_AxisTypeCombo(TAxisTypesSet16 aTypes, QComboBox *aList);
void Select_AxisTypeCombo(TAxisTypes aAxisType, QComboBox *aList);
TAxisTypes Get_AxisTypeComboSel(const QComboBox *aList);

void Fill_LogStepCombo(TGraphStepLogSet aSteps, QComboBox *aList);
void Select_LogStepCombo(TGraphStepLogTypes aStep, QComboBox *aList);
TGraphStepLogTypes Get_LogStepComboSel(const QComboBox *aList);

// With aReference the drawing shows the formulas relative to a reference
// (the list's "Tag" property becomes 1).
void Fill_LevelTypeCombo(QComboBox *aList, bool aReference);
void Select_LevelTypeCombo(TdBLevelTypes aLevelType, QComboBox *aList);
TdBLevelTypes Get_LevelTypeComboSel(const QComboBox *aList);

// The item index is the TGraphIsoModeTypes value; no item data.
void Fill_IsoModeCombo(TAxisTypes aAxisType, QComboBox *aList);

// ---------------------------------------------------------------------------
// Owner drawing of the list items. A failure while drawing is swallowed and
// leaves the painter as it was handed in.

using TComboDrawItemProc = void (*)(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                                    const QRect &aRect, QStyle::State aState);

void DrawItem_UnitCombo(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                        const QRect &aRect, QStyle::State aState);
void DrawItem_BodeCombo(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                        const QRect &aRect, QStyle::State aState);
void DrawItem_AxisTypeCombo(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                            const QRect &aRect, QStyle::State aState);
void DrawItem_LogStepCombo(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                           const QRect &aRect, QStyle::State aState);
void DrawItem_LevelTypeCombo(const QComboBox *aList, int32_t aIndex, QPainter &aCanvas,
                             const QRect &aRect, QStyle::State aState);

// The text colour (0x00BBGGRR) that a draw routine gives an item that is
// neither selected nor in a disabled list.
TColor Get_BodeItemColor(TBodeTypes aBodeType);
TColor Get_AxisTypeItemColor(TAxisTypes aAxisType);
TColor Get_LogStepItemColor(TGraphStepLogTypes aStep);
TColor Get_LevelTypeItemColor(TdBLevelTypes aLevelType);
// Unit types the lists show in the list's own colour; the others are dim grey.
bool UnitType_IsCommon(TUnitTypes aUnit);

// Draws the drop-down items (and the closed list's current item) of a list
// through one of the routines above.
class TComboDrawDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TComboDrawDelegate(QComboBox *aList, TComboDrawItemProc aProc);
    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
               const QModelIndex &aIndex) const override;

private:
    QComboBox *FList;
    TComboDrawItemProc FProc;
};

// Gives the list its drawing routine (the delegate is owned by the list).
void Setup_ComboDrawItem(QComboBox *aList, TComboDrawItemProc aProc);

// ---------------------------------------------------------------------------
// Step controls, edits and texts

void Setup_StepControls(TAxisTypes aAxisType, QLabel *aStepLabel, QComboBox *aLogStepList);
void Setup_StepEdit(const TGraphRangeRec &aRange, TMVNEdit *aStepEdit, QComboBox *aLogStepList);
void Set_EditsUnits(TUnitTypes aUnit, const std::vector<TMVNEdit *> &aEdits);
void Set_RangeEditLimits(const TGraphRangeRec &aRange, TMVNEdit *aEdit);
void Setup_RangeEdits(const TGraphRangeRec &aRange, TMVNEdit *aMinEdit, TMVNEdit *aMaxEdit);
void Setup_RenderLevelEdit(const TGraphRangeRec &aRange, const TContourRenderLevelRec &aLevel,
                           TMVNEdit *aEdit);
void Setup_RangeEditSpin(const TGraphRangeRec &aRange, TMVNEdit *aEdit);
void Setup_RangeEditsSpin(const TGraphRangeRec &aRange, TMVNEdit *aMinEdit, TMVNEdit *aMaxEdit,
                          TMVNEdit *aThirdEdit);
void Setup_IsoEdit(const TGraphRangeRec &aRange, TMVNEdit *aIsoEdit);
void Setup_IsoEditSpin(const TGraphRangeRec &aRange, TMVNEdit *aIsoEdit);
void Set_IsoCaption(TGraphAxisTypes aGraphAxisType, TAxisTypes aXAxisType, TAxisTypes aAxisType,
                    QLabel *aLabel);
// The iso-grid field that belongs to a value axis over an x axis.
double &IsoGrid_Field(TIsoGridRec &aIso, TAxisTypes aAxisType, TAxisTypes aXAxisType);
double IsoGrid_Field(const TIsoGridRec &aIso, TAxisTypes aAxisType, TAxisTypes aXAxisType);
bool Read_IsoEdit(const TGraphRangeRec &aRange, TMVNEdit *aIsoEdit, bool aHideErr,
                  TIsoGridRec &aIso);

// aRange comes in as the axis' current range. With aShift the edit that sent
// the change (aSender) moves the other end by the old span (linear-stepped
// types) or the old ratio (the others); a shift that gives no finite number
// fails with a range error on the sending edit and leaves the other edit.
bool Read_RangeEdits(TAxisTypes aAxisType, bool aShift, bool aHideErr, TMinMaxRec &aRange,
                     TMVNEdit *aMaxEdit, TMVNEdit *aMinEdit, const QObject *aSender);
// The date (time-of-day) parts of the range's ends from the edits; on a
// failure the pane shows "Please check range" and the range is the old one.
bool Read_DateRange(bool aShift, const QObject *aSender, QDateEdit *aMinEdit, TMinMaxRec &aRange,
                    QWidget *aErrPane, QDateEdit *aMaxEdit);
bool Read_TimeRange(bool aShift, const QObject *aSender, QTimeEdit *aMinEdit, TMinMaxRec &aRange,
                    QWidget *aErrPane, QTimeEdit *aMaxEdit);

void Get_RangeInfoText(const TGraphRangeRec &aRange, QString &aText);
void Get_RangeInfoTextX(const TGraphRangeRec &aRange, bool aWithOctaves, QString &aText);
void Get_FullButtonCaption(TAxisTypes aAxisType, TBodeTypes aBodeType, QString &aText);
// Button 1 is Min, 2 is Max, -1 the Fixed button of a value axis.
TMaximizingTypes Get_ButtonMaximizing(bool aShifting, int32_t aButton);
TMaximizingTypes Get_ButtonMaximizingZ(TAxisTypes aAxisType, TBodeTypes aBodeType, bool aIso,
                                       int32_t aButton, bool aShifting);
bool Shift_RenderLevel(TContourRenderLevelRec &aLevel, TMVNEdit *aEdit, double aDelta);
