/*
 * Runs the modal dialog that places a marker on a contour graph, either as a cross with x and y or
 * as a level with z. A new marker goes through Set_NewValue and Get_NewValue, an existing one
 * through Set_Value and Get_Value, and both paths set units and limits before the numbers. Which
 * groups are hidden carries the mode: with the type choice hidden, the group left showing decides
 * the marker type. The last chosen type is kept in a variable of this file, shared by every dialog
 * of the process.
 */
#include "MVLib/graphforms/XG_Marker_Contour_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_AxisScale.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "MVLib/graphforms/XG_Dialog_Utils.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Lasts for the process, not for one dialog. It is an item index, 0 for the cross and 1 for the
// level marker.
int32_t GLastType = 0;

QGroupBox *Create_Group(QWidget *aParent, const char *aName, const QString &aTitle)
{
    auto *group = new QGroupBox(aTitle, aParent);
    group->setObjectName(QString::fromLatin1(aName));
    return group;
}

void Add_EditRow(QGridLayout *aGrid, int aRow, QLabel *aCaption, TMVNEdit *aEdit, QLabel *aUnit)
{
    aGrid->addWidget(aCaption, aRow, 0);
    aGrid->addWidget(aEdit, aRow, 1);
    aGrid->addWidget(aUnit, aRow, 2);
    aEdit->setMinimumWidth(140);
}
} // namespace

int32_t MarkerContour_LastType()
{
    return GLastType;
}

// The index is stored unchecked; Set_Radio_TypeIndex takes everything but 1 as the cross, so a
// stored 5 opens the dialog on the cross.
void Set_MarkerContour_LastType(int32_t aIndex)
{
    GLastType = aIndex;
}

TForm_MarkerContour::TForm_MarkerContour(QWidget *aOwner) : TForm_HelpBase(aOwner)
{
    Setup_FormMarkerContour();
}

void TForm_MarkerContour::Setup_FormMarkerContour()
{
    setObjectName(QStringLiteral("Form_MarkerContour"));
    setWindowTitle(QStringLiteral("Marker"));
    Setup_GraphDialogForm(this, 1430);

    Radio_Type = Create_Group(this, "Radio_Type", QStringLiteral("Marker type"));
    Radio_Type_Cross = new QRadioButton(QStringLiteral("Cross (x-y-plane)   "), Radio_Type);
    Radio_Type_Cross->setObjectName(QStringLiteral("Radio_Type_0"));
    Radio_Type_Level = new QRadioButton(QStringLiteral("Contour level marker (z-plane)"), Radio_Type);
    Radio_Type_Level->setObjectName(QStringLiteral("Radio_Type_1"));
    FTypeButtons = new QButtonGroup(this);
    FTypeButtons->addButton(Radio_Type_Cross, 0);
    FTypeButtons->addButton(Radio_Type_Level, 1);
    Radio_Type_Cross->setChecked(true);
    // idClicked reports clicks by the user and not setChecked() from code, so code that changes
    // the type has to call Radio_Type_Click itself.
    connect(FTypeButtons, &QButtonGroup::idClicked, this, [this] { Radio_Type_Click(); });
    auto *typeLayout = new QVBoxLayout(Radio_Type);
    typeLayout->addWidget(Radio_Type_Cross);
    typeLayout->addWidget(Radio_Type_Level);

    Group_Cross = Create_Group(this, "Group_Cross", QStringLiteral("x-y-plane (Cross)"));
    Label_x = Create_DialogLabel(Group_Cross, "Label_x", QStringLiteral("&x value"));
    Label_x_U = Create_DialogLabel(Group_Cross, "Label_x_U", QString());
    NEd_x = Create_DialogNEdit(Group_Cross, "NEd_x", Label_x, Label_x_U);
    Label_y = Create_DialogLabel(Group_Cross, "Label_y", QStringLiteral("&y value"));
    Label_y_U = Create_DialogLabel(Group_Cross, "Label_y_U", QString());
    NEd_y = Create_DialogNEdit(Group_Cross, "NEd_y", Label_y, Label_y_U);
    auto *crossGrid = new QGridLayout(Group_Cross);
    Add_EditRow(crossGrid, 0, Label_x, NEd_x, Label_x_U);
    Add_EditRow(crossGrid, 1, Label_y, NEd_y, Label_y_U);
    crossGrid->setColumnStretch(1, 1);

    Group_LevelLegend = Create_Group(this, "Group_LevelLegend", QStringLiteral("z-axis (Level legend)"));
    Label_z = Create_DialogLabel(Group_LevelLegend, "Label_z", QStringLiteral("&z value"));
    Label_z_U = Create_DialogLabel(Group_LevelLegend, "Label_z_U", QString());
    NEd_z = Create_DialogNEdit(Group_LevelLegend, "NEd_z", Label_z, Label_z_U);
    Label_ContourLevelMarker = Create_DialogLabel(Group_LevelLegend, "Label_ContourLevelMarker",
                                                  QStringLiteral("Contour level marker"));
    Label_ContourLevelMarker->setStyleSheet(QStringLiteral("color: grey"));
    auto *levelGrid = new QGridLayout(Group_LevelLegend);
    Add_EditRow(levelGrid, 0, Label_z, NEd_z, Label_z_U);
    levelGrid->addWidget(Label_ContourLevelMarker, 1, 1, 1, 2);
    levelGrid->setColumnStretch(1, 1);

    DialogButtons = Create_DialogButtons(this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(DialogButtons, &QDialogButtonBox::accepted, this, &TForm_MarkerContour::Button_OKClick);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addWidget(Radio_Type);
    layout->addWidget(Group_Cross);
    layout->addWidget(Group_LevelLegend);
    layout->addWidget(DialogButtons);
    // Sized to its contents, also when groups are hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Brings the groups in line with the cross checked above: Group_Cross enabled,
    // Group_LevelLegend disabled.
    Radio_Type_Click();
}

// checkedId() is -1 when no button is checked, which also counts as the cross.
int32_t TForm_MarkerContour::Radio_TypeIndex() const
{
    return FTypeButtons->checkedId() == 1 ? 1 : 0;
}

// The button group is exclusive, so checking one button clears the other. The handler is then
// called directly, since the groups would otherwise keep the enabled state of the former type.
void TForm_MarkerContour::Set_Radio_TypeIndex(int32_t aIndex)
{
    const QSignalBlocker blocker(FTypeButtons);
    (aIndex == 1 ? Radio_Type_Level : Radio_Type_Cross)->setChecked(true);
    Radio_Type_Click();
}

// Disables the group of the other type but leaves it showing; hiding a group has a meaning of its
// own in Get_MarkerType.
void TForm_MarkerContour::Radio_Type_Click()
{
    Group_Cross->setEnabled(Radio_TypeIndex() == 0);
    Group_LevelLegend->setEnabled(Radio_TypeIndex() == 1);
}

void TForm_MarkerContour::Set_Limits(const TGraphViewRec &aView)
{
    NEd_x->Set_AA_Units(aView.xUnits);
    NEd_x->Set_Range(aView.xRange);
    NEd_y->Set_AA_Units(aView.yUnits);
    NEd_y->Set_Range(aView.yRange);
    // The z unit depends on the Bode type as well as on the view's z unit, while x and y take
    // their units straight from the view.
    NEd_z->Set_AA_Units(Get_BodeUnits(aView.zBodeType, aView.zUnits));
    NEd_z->Set_Range(aView.zRange);
}

// Proposes the centre of the axis for the first marker of a kind and leaves the edits empty after
// that. With aNumCross 0 and aNumLevel 2, x and y show their centres and z is blank. The centre is
// computed from the axis type as well as the range.
void TForm_MarkerContour::Set_NewValue(const TGraphViewRec &aView, int32_t aNumCross,
                                       int32_t aNumLevel)
{
    Set_Limits(aView);
    Group_LevelLegend->setVisible(aView.HasLegend);
    Radio_Type->setVisible(aView.HasLegend);
    if (aView.HasLegend)
        Set_Radio_TypeIndex(GLastType);
    else
        Set_Radio_TypeIndex(0);
    if (aNumCross == 0) {
        NEd_x->SetNumber(MinMax_AxisCenter(aView.xAxisType, aView.xRange));
        NEd_y->SetNumber(MinMax_AxisCenter(aView.yAxisType, aView.yRange));
    } else {
        NEd_x->Clear();
        NEd_y->Clear();
    }
    if (aNumLevel == 0)
        NEd_z->SetNumber(MinMax_AxisCenter(aView.zAxisType, aView.zRange));
    else
        NEd_z->Clear();
}

TMarkerTypes TForm_MarkerContour::Get_MarkerType() const
{
    // isHidden() tells whether the group itself was hidden. isVisible() would not do, because it
    // is false for every child once exec() has returned and the dialog is off screen.
    if (!Radio_Type->isHidden())
        return Radio_TypeIndex() == 1 ? mt_LevelLegend : mt_Cross;
    return Group_LevelLegend->isHidden() ? mt_Cross : mt_LevelLegend;
}

// A level marker travels in the x component with y set to 0, the same layout Set_Value expects. A
// level of 5 comes back as (5, 0).
void TForm_MarkerContour::Result(T2Vector &aAbsc, TMarkerTypes &aType)
{
    aType = Get_MarkerType();
    if (aType == mt_Cross)
        aAbsc = {NEd_x->GetZahl(), NEd_y->GetZahl()};
    else
        aAbsc = {NEd_z->GetZahl(), 0};
}

void TForm_MarkerContour::Get_NewValue(T2Vector &aAbsc, TMarkerTypes &aType)
{
    Result(aAbsc, aType);
    // Remembers the type when the user had a choice; a cross forced by a view without a legend
    // does not replace it.
    if (!Radio_Type->isHidden())
        GLastType = Radio_TypeIndex();
}

// The type of an existing marker is fixed, so the choice is hidden and one group is shown. The
// radio buttons are not updated here; Get_MarkerType reads the type from the groups instead.
void TForm_MarkerContour::Set_Value(TMarkerTypes aType, const T2Vector &aAbsc,
                                    const TGraphViewRec &aView)
{
    Set_Limits(aView);
    Radio_Type->setVisible(false);
    const bool isCross = aType == mt_Cross;
    Group_Cross->setVisible(isCross);
    Group_LevelLegend->setVisible(!isCross);
    Group_Cross->setEnabled(isCross);
    // The constructor left this group disabled because it starts on the cross, so without this
    // line the z edit of a level marker could not be used.
    Group_LevelLegend->setEnabled(!isCross);
    if (isCross) {
        NEd_x->SetNumber(aAbsc.x);
        NEd_y->SetNumber(aAbsc.y);
    } else {
        NEd_z->SetNumber(aAbsc.x);
    }
}

void TForm_MarkerContour::Get_Value(T2Vector &aAbsc, TMarkerTypes &aType)
{
    Result(aAbsc, aType);
}

// Checks just the edits of the active type, so an empty z does not block a cross. y is checked
// after x has passed, and a refused value keeps the dialog open.
void TForm_MarkerContour::Button_OKClick()
{
    const bool ok = Get_MarkerType() == mt_Cross ? NEd_x->CanClose(false) && NEd_y->CanClose(false)
                                                 : NEd_z->CanClose(false);
    if (ok)
        accept();
}

// On Cancel it returns false and leaves aAbsc and aType untouched. A null aGraph skips the placing
// and gives a dialog without a parent.
bool Edit_MarkerContour_New(TKGraph_Base *aGraph, const TGraphViewRec &aView, int32_t aNumCross,
                            T2Vector &aAbsc, TMarkerTypes &aType, int32_t aNumLevel)
{
    TForm_MarkerContour form(aGraph);
    form.Set_NewValue(aView, aNumCross, aNumLevel);
    if (aGraph)
        PlaceFormBesideControl(aGraph, &form, 3);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Get_NewValue(aAbsc, aType);
    return true;
}

bool Edit_MarkerContour(TKGraph_Base *aGraph, TMarkerTypes aType, const TGraphViewRec &aView,
                        T2Vector &aAbsc)
{
    TForm_MarkerContour form(aGraph);
    form.Set_Value(aType, aAbsc, aView);
    if (aGraph)
        PlaceFormBesideControl(aGraph, &form, 3);
    if (form.exec() != QDialog::Accepted)
        return false;
    // aType is passed by value, and the type cannot change in this mode, so the one read back is
    // dropped with this local.
    TMarkerTypes type = aType;
    form.Get_Value(aAbsc, type);
    return true;
}
