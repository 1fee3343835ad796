/*
 * Tests the marker dialogs of curve and contour graphs, both as bare forms and through the graph's
 * own marker commands. A bare form is filled from a view record with proposals, limits or an
 * existing marker's values and is then read back. The command tests queue an answer first, because
 * the modal dialog runs inside the command, and afterwards look at the marker list, the modified
 * count and the recorded clicks. An OK that is refused opens a further modal pop-up, which needs a
 * queued answer of its own.
 */
#include "MVLib/graphforms/XG_Marker_Graph_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/XI_EditProp_Form.h"
#include "MVLib/graphforms/XG_Marker_Contour_Form.h"
#include "support/DialogGraph.h"
#include "support/GraphFormsScope.h"
#include "support/HeardNumericEdits.h"
#include "support/ModalAnswer.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The caller chooses the x axis, while y and z are fixed. The centre of y, from -4 to 8, is 2 and
// that of z, from 0 to 100, is 50, which are the proposals expected below. GraphType and HasLegend
// keep their defaults, so a test that needs certain values sets them itself.
TGraphViewRec View(TAxisTypes aType, TMinMaxRec aRange)
{
    TGraphViewRec V;
    V.xAxisType = aType;
    V.xRange = aRange;
    V.xUnits = ut_Frequency;
    V.yAxisType = dat_lin;
    V.yRange = {-4, 8};
    V.yUnits = ut_Distance;
    V.zAxisType = dat_lin;
    V.zRange = {0, 100};
    V.zBodeType = btLevel;
    V.zUnits = ut_Pressure;
    return V;
}

void Press(QDialogButtonBox *aButtons, QDialogButtonBox::StandardButton aButton)
{
    aButtons->button(aButton)->click();
}

// An edit that refuses its text opens its pop-up: close it when it shows.
void Close_ErrorPopup()
{
    // This has to be queued before the OK click that causes the error, since the pop-up holds up
    // that click until it is closed.
    Answer_NextModal<TForm_EditProp>([](TForm_EditProp *P) { P->reject(); });
}

class MarkerDialogs : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
    void SetUp() override { G = std::make_unique<TDialogGraph>(); }
    // The graph's commands open the dialogs the program's start-up installs.
    TGraphFormsScope Forms;
    // Declared after Forms and therefore destroyed before it, so the dialogs stay installed as
    // long as the graph lives.
    std::unique_ptr<TDialogGraph> G;
};

} // namespace

TEST_F(MarkerDialogs, CurveMarkerFormTexts)
{
    TForm_MarkerGraph F(nullptr);
    EXPECT_EQ(F.windowTitle(), QStringLiteral("Marker"));
    EXPECT_EQ(F.HelpContext(), 1430);
    EXPECT_TRUE(F.windowFlags() & Qt::Tool);
    EXPECT_EQ(F.findChild<QLabel *>(QStringLiteral("Label_x"))->text(), QStringLiteral("&x-axis value"));
    ASSERT_NE(F.findChild<TMVNEdit *>(QStringLiteral("MVNEdit_x")), nullptr);
    EXPECT_EQ(F.MVNEdit_x->AA_CaptionLabel(), F.Label_x);
    EXPECT_EQ(F.MVNEdit_x->AA_UnitLabel(), F.Label_x_U);
    for (auto b : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Help})
        EXPECT_NE(F.DialogButtons->button(b), nullptr);
}

TEST_F(MarkerDialogs, CurveMarkerProposalsAndLimits)
{
    TForm_MarkerGraph F(nullptr);
    // On a log axis from 10 to 1000 the centre is the square root of 10 * 1000, which is 100. The
    // arithmetic mean would be 505.
    F.Set_NewValue(View(dat_log, {10, 1000}), 2);
    EXPECT_DOUBLE_EQ(F.MVNEdit_x->GetZahl(), 100); // geometric centre of a log axis
    EXPECT_EQ(F.MVNEdit_x->AA_Units(), ut_Frequency);
    // With 0 as the second argument nothing is proposed and the edit stays blank.
    F.Set_NewValue(View(dat_lin, {0, 10}), 0);
    EXPECT_TRUE(F.MVNEdit_x->Text().isEmpty());

    TGraphViewRec polar = View(dat_lin, {0, 90});
    polar.GraphType = gt_Polar;
    polar.Pol.Set_PolarType(dpt_SemiLo);
    // The view's range of 0 to 90 does not count for this polar type, whose limits are -180 and
    // 180. The full type below takes its limits from the range.
    F.Set_Value({45, 0}, polar);
    EXPECT_EQ(F.MVNEdit_x->AA_MinLimit(), -180);
    EXPECT_EQ(F.MVNEdit_x->AA_MaxLimit(), 180);
    polar.Pol.Set_PolarType(dpt_Full);
    F.Set_Value({45, 0}, polar);
    EXPECT_EQ(F.MVNEdit_x->AA_MinLimit(), 0);
    EXPECT_EQ(F.MVNEdit_x->AA_MaxLimit(), 90);
}

TEST_F(MarkerDialogs, FirstCurveMarkerNeedsATypedValue)
{
    bool refused = false;
    // One answer plays both attempts. The first OK meets a blank edit and is refused, so the form
    // stays open; the second comes after 7.5 was entered and closes it.
    Answer_NextModal<TForm_MarkerGraph>([&](TForm_MarkerGraph *F) {
        Close_ErrorPopup();
        Press(F->DialogButtons, QDialogButtonBox::Ok);
        refused = F->isVisible() && F->MVNEdit_x->Error() == if_Blank;
        F->MVNEdit_x->SetNumber(QStringLiteral("7.5"));
        Press(F->DialogButtons, QDialogButtonBox::Ok);
    });
    G->Execute_Marker_New();
    EXPECT_TRUE(refused);
    ASSERT_EQ(G->MarkerList().Count(), 1);
    EXPECT_EQ(G->Marker(0)->MarkerType(), mt_Line);
    EXPECT_DOUBLE_EQ(G->Marker(0)->Absc().x, 7.5);
    // back() below needs at least one recorded click.
    ASSERT_FALSE(G->Clicks.empty());
    EXPECT_EQ(G->Clicks.back().Type, gis_NewMarker);
}

TEST_F(MarkerDialogs, EditingAMarkerCancelKeepsItOkMovesIt)
{
    TGraphMarkerLine *M = G->New_Marker(mt_Line, {3, 0});
    // Read after New_Marker, which may itself count as a change, so that the comparisons concern
    // the dialogs alone.
    const int modified = G->Modified;
    Answer_NextModal<TForm_MarkerGraph>([](TForm_MarkerGraph *F) {
        F->MVNEdit_x->SetNumber(QStringLiteral("6"));
        Press(F->DialogButtons, QDialogButtonBox::Cancel);
    });
    G->Execute_Marker_Edit(M);
    EXPECT_DOUBLE_EQ(M->Absc().x, 3);
    EXPECT_EQ(G->Modified, modified);

    double shown = 0;
    bool outOfView = false;
    Answer_NextModal<TForm_MarkerGraph>([&](TForm_MarkerGraph *F) {
        // Read before the edit is overwritten, to show that the form opened with the marker's own
        // position, 3.
        shown = F->MVNEdit_x->GetZahl();
        // Kept: an existing marker stays within the view's x range.
        F->MVNEdit_x->SetNumber(QStringLiteral("12"));
        Close_ErrorPopup();
        Press(F->DialogButtons, QDialogButtonBox::Ok);
        // The refused OK leaves the form open with the overflow error on the edit, so the same
        // answer can go on and enter 6.
        outOfView = F->isVisible() && F->MVNEdit_x->Error() == if_OverflowMax;
        F->MVNEdit_x->SetNumber(QStringLiteral("6"));
        Press(F->DialogButtons, QDialogButtonBox::Ok);
    });
    G->Execute_Marker_Edit(M);
    EXPECT_DOUBLE_EQ(shown, 3);
    EXPECT_TRUE(outOfView);
    EXPECT_DOUBLE_EQ(M->Absc().x, 6);
    EXPECT_GT(G->Modified, modified);
    EXPECT_EQ(G->Clicks.back().Type, gis_EditMarker);
}

TEST_F(MarkerDialogs, ContourMarkerFormTexts)
{
    TForm_MarkerContour F(nullptr);
    EXPECT_EQ(F.windowTitle(), QStringLiteral("Marker"));
    EXPECT_EQ(F.HelpContext(), 1430);
    EXPECT_EQ(F.Radio_Type->title(), QStringLiteral("Marker type"));
    EXPECT_EQ(F.Radio_Type_Cross->text(), QStringLiteral("Cross (x-y-plane)   "));
    EXPECT_EQ(F.Radio_Type_Level->text(), QStringLiteral("Contour level marker (z-plane)"));
    EXPECT_EQ(F.Group_Cross->title(), QStringLiteral("x-y-plane (Cross)"));
    EXPECT_EQ(F.Group_LevelLegend->title(), QStringLiteral("z-axis (Level legend)"));
    EXPECT_EQ(F.Label_x->text(), QStringLiteral("&x value"));
    EXPECT_EQ(F.Label_y->text(), QStringLiteral("&y value"));
    EXPECT_EQ(F.Label_z->text(), QStringLiteral("&z value"));
    EXPECT_EQ(F.Label_ContourLevelMarker->text(), QStringLiteral("Contour level marker"));
    for (const char *name : {"NEd_x", "NEd_y", "NEd_z", "Group_Cross", "Group_LevelLegend", "Radio_Type"})
        EXPECT_NE(F.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(MarkerDialogs, NewContourMarkerProposalsAndTypeMemory)
{
    // The type chosen last is a global that outlives the form. It is set to the cross here and
    // again at the end, so that the order of the tests does not matter.
    Set_MarkerContour_LastType(0);
    TGraphViewRec V = View(dat_lin, {0, 10});
    V.HasLegend = false;
    {
        TForm_MarkerContour F(nullptr);
        // Without a legend the choice of type is hidden and the result is a cross. Its proposals
        // are the centres, (0 + 10) / 2 = 5 for x and (-4 + 8) / 2 = 2 for y.
        F.Set_NewValue(V, 0, 0);
        EXPECT_TRUE(F.Radio_Type->isHidden());
        EXPECT_TRUE(F.Group_LevelLegend->isHidden());
        EXPECT_EQ(F.NEd_x->GetZahl(), 5);
        EXPECT_EQ(F.NEd_y->GetZahl(), 2);
        EXPECT_EQ(F.NEd_z->AA_Units(), Get_BodeUnits(btLevel, ut_Pressure));
        T2Vector absc;
        // Starts as a type that this dialog is not expected to return, so a Get_NewValue that
        // wrote nothing would be noticed.
        TMarkerTypes type = mt_Line;
        F.Get_NewValue(absc, type);
        EXPECT_EQ(type, mt_Cross);
        EXPECT_EQ(absc.x, 5);
        EXPECT_EQ(absc.y, 2);
    }
    V.HasLegend = true;
    {
        TForm_MarkerContour F(nullptr);
        F.Set_NewValue(V, 1, 0); // a cross exists: x and y stay empty
        EXPECT_FALSE(F.Radio_Type->isHidden());
        EXPECT_TRUE(F.NEd_x->Text().isEmpty());
        // No level marker exists yet, so z still gets its proposal, (0 + 100) / 2 = 50.
        EXPECT_EQ(F.NEd_z->GetZahl(), 50);
        EXPECT_TRUE(F.Group_Cross->isEnabled());
        EXPECT_FALSE(F.Group_LevelLegend->isEnabled());
        // The click swaps the enabled group. The level's z is filled, while the cross's x and y
        // are still blank.
        F.Radio_Type_Level->click();
        EXPECT_FALSE(F.Group_Cross->isEnabled());
        EXPECT_TRUE(F.Group_LevelLegend->isEnabled());
        // Only the chosen type's edits are checked on OK.
        F.show();
        F.Button_OKClick();
        EXPECT_EQ(F.result(), QDialog::Accepted);
        T2Vector absc;
        TMarkerTypes type = mt_Line;
        F.Get_NewValue(absc, type);
        EXPECT_EQ(type, mt_LevelLegend);
        // A level marker carries its value in absc.x, although it was entered in the z edit.
        EXPECT_EQ(absc.x, 50);
    }
    EXPECT_EQ(MarkerContour_LastType(), 1);
    TForm_MarkerContour again(nullptr);
    // The new form starts with the level type that the accepted form left behind. As a level
    // marker now exists, z gets no proposal, and OK must refuse the blank edit.
    again.Set_NewValue(V, 1, 1);
    EXPECT_EQ(again.Radio_TypeIndex(), 1);
    EXPECT_TRUE(again.NEd_z->Text().isEmpty());
    again.show();
    Close_ErrorPopup();
    again.Button_OKClick();
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(again.NEd_z->Error(), if_Blank);
    Set_MarkerContour_LastType(0);
}

TEST_F(MarkerDialogs, ExistingContourMarkersShowOneGroup)
{
    TForm_MarkerContour F(nullptr);
    const TGraphViewRec V = View(dat_lin, {0, 10});
    // For an existing marker the type is fixed: the choice is hidden and just the group of its own
    // type is shown.
    F.Set_Value(mt_Cross, {2, 3}, V);
    EXPECT_TRUE(F.Radio_Type->isHidden());
    EXPECT_TRUE(F.Group_LevelLegend->isHidden());
    EXPECT_FALSE(F.Group_Cross->isHidden());
    T2Vector absc;
    TMarkerTypes type = mt_Line;
    F.Get_Value(absc, type);
    EXPECT_EQ(type, mt_Cross);
    EXPECT_EQ(absc.x, 2);
    EXPECT_EQ(absc.y, 3);

    TForm_MarkerContour L(nullptr);
    // The view is the same as for the cross, so the marker's type alone makes the difference here.
    L.Set_Value(mt_LevelLegend, {40, 0}, V);
    EXPECT_TRUE(L.Group_Cross->isHidden());
    EXPECT_FALSE(L.Group_LevelLegend->isHidden());
    // absc and type still hold the cross's (2, 3) from above, so the 0 expected for y shows that
    // Get_Value writes both coordinates.
    L.Get_Value(absc, type);
    EXPECT_EQ(type, mt_LevelLegend);
    EXPECT_EQ(absc.x, 40);
    EXPECT_EQ(absc.y, 0);
}

TEST_F(MarkerDialogs, ContourGraphEditsThroughTheContourDialog)
{
    // The graph's own type and the type in its view record are separate settings, and both are set
    // to contour.
    G->Set_GraphType(gt_Contour);
    TGraphViewRec V = View(dat_lin, {0, 10});
    V.GraphType = gt_Contour;
    V.HasLegend = true;
    G->View = V;
    // With the cross as the remembered type, OK checks the x and y edits and the new marker is a
    // cross.
    Set_MarkerContour_LastType(0);
    Answer_NextModal<TForm_MarkerContour>([](TForm_MarkerContour *F) {
        // 4 and -1 lie within the view's x range of 0 to 10 and y range of -4 to 8, so OK accepts
        // them.
        F->NEd_x->SetNumber(QStringLiteral("4"));
        F->NEd_y->SetNumber(QStringLiteral("-1"));
        F->Button_OKClick();
    });
    G->Execute_Marker_New();
    ASSERT_EQ(G->MarkerList().Count(), 1);
    EXPECT_EQ(G->Marker(0)->MarkerType(), mt_Cross);
}

// The marker dialogs' fields are heard by their captions and units.
TEST_F(MarkerDialogs, AReaderHearsEachFieldByItsCaptionAndUnit)
{
    TForm_MarkerContour F(nullptr);
    // No value is set: the limits alone must fill the unit labels that are read below.
    F.Set_Limits(View(dat_lin, {0, 10}));
    using Heard = std::map<QString, QString>;
    // The captions hold an & for the shortcut key, which must not be heard: "&x value" becomes "x
    // value".
    EXPECT_EQ(Heard_NumericEdits(F), (Heard{{QStringLiteral("NEd_x"), QStringLiteral("x value")},
                                            {QStringLiteral("NEd_y"), QStringLiteral("y value")},
                                            {QStringLiteral("NEd_z"), QStringLiteral("z value")}}));
    for (auto [edit, unit] :
         {std::pair{F.NEd_x, F.Label_x_U}, {F.NEd_y, F.Label_y_U}, {F.NEd_z, F.Label_z_U}}) {
        // Two empty texts would also be equal, so the unit is first shown to be there.
        EXPECT_FALSE(unit->text().isEmpty());
        EXPECT_EQ(Accessible_Description(edit->Edit()), unit->text());
    }

    TForm_MarkerGraph curve(nullptr);
    curve.Set_NewValue(View(dat_log, {10, 1000}), 2);
    EXPECT_EQ(Heard_NumericEdits(curve),
              (Heard{{QStringLiteral("MVNEdit_x"), QStringLiteral("x-axis value")}}));
    EXPECT_EQ(Accessible_Description(curve.MVNEdit_x->Edit()), QStringLiteral("Hz"));
}
