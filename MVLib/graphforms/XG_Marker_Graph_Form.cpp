/*
 * Runs the modal dialog that asks for the x position of a marker on a curve graph. The two entry
 * functions differ in how they fill the edit, with a proposal or with the marker's present x, and
 * then share Run_MarkerGraph, which places the form, runs it and reads the value back after OK.
 * Positions travel as a T2Vector whose y is 0 on return.
 */
#include "MVLib/graphforms/XG_Marker_Graph_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_AxisScale.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphforms/XG_Dialog_Utils.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm_MarkerGraph::TForm_MarkerGraph(QWidget *aOwner) : TForm_HelpBase(aOwner)
{
    Setup_FormMarkerGraph();
}

void TForm_MarkerGraph::Setup_FormMarkerGraph()
{
    setObjectName(QStringLiteral("Form_MarkerGraph"));
    setWindowTitle(QStringLiteral("Marker"));
    Setup_GraphDialogForm(this, 1430);

    Label_x = Create_DialogLabel(this, "Label_x", QStringLiteral("&x-axis value"));
    Label_x_U = Create_DialogLabel(this, "Label_x_U", QString());
    MVNEdit_x = Create_DialogNEdit(this, "MVNEdit_x", Label_x, Label_x_U);
    MVNEdit_x->setMinimumWidth(140);
    Bevel = new QFrame(this);
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    DialogButtons =
        Create_DialogButtons(this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(DialogButtons, &QDialogButtonBox::accepted, this, &TForm_MarkerGraph::Button_OKClick);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(Label_x, 0, 0);
    grid->addWidget(MVNEdit_x, 0, 1);
    grid->addWidget(Label_x_U, 0, 2);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(Bevel);
    layout->addWidget(DialogButtons);
    // Takes the layout's preferred size but at least 330 wide; a hint of 280 x 120 gives 330 x
    // 120.
    resize(sizeHint().expandedTo(QSize(330, 0)));
}

void TForm_MarkerGraph::Set_Value(const T2Vector &aAbsc, const TGraphViewRec &aView)
{
    MVNEdit_x->Set_AA_Units(aView.xUnits);
    if (aView.GraphType == gt_Polar && aView.Pol.PolarType() == dpt_SemiLo)
        MVNEdit_x->Set_Range(-180, 180);
    else
        MVNEdit_x->Set_Range(aView.xRange);
    MVNEdit_x->SetNumber(aAbsc.x);
}

// Goes through Set_Value so that unit and limits are set in either case, and just then clears the
// number if needed. With no marker yet the edit ends up empty; with one or more the axis centre
// stays as the proposal.
void TForm_MarkerGraph::Set_NewValue(const TGraphViewRec &aView, int32_t aNumMarkers)
{
    Set_Value({MinMax_AxisCenter(aView.xAxisType, aView.xRange), 0}, aView);
    // The first marker needs a typed value.
    if (aNumMarkers == 0)
        MVNEdit_x->Clear();
}

T2Vector TForm_MarkerGraph::Get_Value()
{
    return {MVNEdit_x->GetZahl(), 0};
}

// A refused value leaves the dialog open, so Get_Value runs after OK on content the edit has
// accepted.
void TForm_MarkerGraph::Button_OKClick()
{
    if (MVNEdit_x->CanClose(false))
        accept();
}

namespace {
// aAbsc is written on OK alone, so after Cancel the caller still has its old position. A null
// graph just skips the placing.
bool Run_MarkerGraph(TForm_MarkerGraph &aForm, TKGraph_Base *aGraph, T2Vector &aAbsc)
{
    if (aGraph)
        PlaceFormBesideControl(aGraph, &aForm, 3);
    if (aForm.exec() != QDialog::Accepted)
        return false;
    aAbsc = aForm.Get_Value();
    return true;
}
} // namespace

bool Edit_MarkerGraph_New(TKGraph_Base *aGraph, const TGraphViewRec &aView, int32_t aNumMarkers,
                          T2Vector &aAbsc)
{
    TForm_MarkerGraph form(aGraph);
    form.Set_NewValue(aView, aNumMarkers);
    return Run_MarkerGraph(form, aGraph, aAbsc);
}

bool Edit_MarkerGraph(TKGraph_Base *aGraph, const TGraphViewRec &aView, T2Vector &aAbsc)
{
    TForm_MarkerGraph form(aGraph);
    form.Set_Value(aAbsc, aView);
    return Run_MarkerGraph(form, aGraph, aAbsc);
}
