/*
 * Builds and runs the dialog that changes how curve or contour data is scaled for display. On
 * first show the form collects the graph's data sets into FCDs (the selected curves of a curve
 * graph, or the whole list of a contour) and loads the controls from them. Domain, level type,
 * check boxes and spin steps write to the data sets or the contour at once, while typed numbers
 * wait for Apply, which validates before it writes. FIsInternal is raised while code fills the
 * controls, so that handlers do not take this for user input. Two file-level variables carry the
 * last page and the siblings choice from one dialog to the next.
 */
#include "MVLib/graphforms/XG_Curves_Scaling_Form.h"

#include "MVLib/K_Format.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Page index the destructor leaves for the next dialog. It may come from a contour dialog with one
// more visible page, so Form_Show clamps it before use.
int32_t LastScalingPage = 0;
// Last state of the siblings check box, which Form_Show restores for contour graphs.
bool LastScalingSiblings = false;


namespace {

constexpr int32_t cHelpContext_Scaling = 1480;
constexpr int cScalingClientWidth = 462;
constexpr int cScalingClientHeight = 433;

// Asked before one value replaces the differing values of several data sets, since the old
// individual values are not kept anywhere.
const QString cAlignQuestion = QStringLiteral(
    "Are you sure?\r\nCurrently there are curves with different properties.\r\n"
    "On continuing all these properies will be aligned.\r\nThis function is irreversible.");

// The field of a data set's scaling that an edit writes.
using TScaleField = double &(*)(TCurveScaleRec &);

// These accessors return references, so one function serves both to read a field for loading and
// comparing and to write it on a spin or Apply. As plain functions they fit the TScaleField
// pointer that Edit_Fields pairs with each edit.
double &Field_LevelRef(TCurveScaleRec &r) { return r.Props.LevelRef; }
double &Field_dBLevel(TCurveScaleRec &r) { return r.ScaleValue.dBLevel; }
double &Field_Ampl(TCurveScaleRec &r) { return r.ScaleValue.Ampl; }
double &Field_DCOffset(TCurveScaleRec &r) { return r.ScaleValue.DCOffset; }
double &Field_Phase_t(TCurveScaleRec &r) { return r.Phase.t; }
double &Field_Phase_x(TCurveScaleRec &r) { return r.Phase.x; }
double &Field_Phase_phi(TCurveScaleRec &r) { return r.Phase.phi; }
double &Field_XShift(TCurveScaleRec &r) { return r.ScaleXAxis.Shift; }
double &Field_XStretch(TCurveScaleRec &r) { return r.ScaleXAxis.Stretch; }

QLabel *Make_Text(QWidget *aParent, const QString &aName, const QString &aText, const QRect &aRect)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(aName);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(aRect);
    return label;
}

// The keys that step a number. They have to be caught before the base class handles them, because
// a step on an ambiguous edit needs a confirmation first.
bool Is_SpinKey(const QKeyEvent *aEvent)
{
    switch (aEvent->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// TScalingNEdit

TScalingNEdit::TScalingNEdit(QWidget *aOwner) : TMVNEdit(aOwner) {}

// Decides whether a step may go ahead. An edit with one common value, or one without spin buttons,
// passes straight through. An ambiguous edit asks through OnAmbiguousSpin, and with no callback
// set the step is refused. A confirmed question clears the ambiguity, so the following steps do
// not ask again.
bool TScalingNEdit::May_Spin()
{
    if (!Ambiguous() || !AA_Show_Buttons())
        return true;
    return OnAmbiguousSpin && OnAmbiguousSpin(this);
}

void TScalingNEdit::SpinUpClick()
{
    if (May_Spin())
        TMVNEdit::SpinUpClick();
}

void TScalingNEdit::SpinDownClick()
{
    if (May_Spin())
        TMVNEdit::SpinDownClick();
}

bool TScalingNEdit::KeyDown(QKeyEvent *aEvent)
{
    // Returning true without calling the base class swallows the key, so a refused step leaves the
    // edit as it was. Other keys skip the question, because May_Spin is evaluated only after the
    // key test.
    if (Is_SpinKey(aEvent) && !May_Spin())
        return true;
    return TMVNEdit::KeyDown(aEvent);
}

bool TScalingNEdit::MouseWheel(QWheelEvent *aEvent)
{
    // The question is raised only for a focused edit with spin buttons. Without the focus test, a
    // wheel turn over an edit the user is not working in would open the message box.
    if (Edit()->hasFocus() && AA_Show_Buttons() && !May_Spin())
        return true;
    return TMVNEdit::MouseWheel(aEvent);
}

// ---------------------------------------------------------------------------
// Building the form

TForm_Scaling::TForm_Scaling(TKGraph_Base *AOwner) : TForm_HelpBase(AOwner), FGraph(AOwner)
{
    Setup_FormScaling();
    // The combo box is created by Setup_FormScaling, so it can be filled only after that call.
    Fill_LevelTypeCombo(Combo_LevelType, true);
    // Index of the fourth radio button, "Ambiguous", as laid out in Setup_DomainPage. Indices 0 to
    // 2 are cast directly to TDomainTypes, so this one must never be written to a data set.
    FItemIndex_Ambiguous_DomainType = 3;
}

// Storing the page here covers every way of closing the dialog. The page control still exists at
// this point, because child widgets are destroyed after this body has run.
TForm_Scaling::~TForm_Scaling()
{
    LastScalingPage = PageControl->currentIndex();
}

// Creates all controls with fixed geometry but loads no data; that waits for Form_Show. The pages
// come before the spin handlers, because the loops below use the edits which the page functions
// create.
void TForm_Scaling::Setup_FormScaling()
{
    setObjectName(QStringLiteral("Form_Scaling"));
    setWindowTitle(QStringLiteral("Scaling Data"));
    Set_HelpContext(cHelpContext_Scaling);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    setFont(verdana);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(6, 6, cScalingClientWidth - 12, 344);
    // All seven tabs in one row: no tab hides behind scroll arrows.
    QFont tabFont = font();
    tabFont.setPixelSize(12);
    PageControl->tabBar()->setFont(tabFont);
    PageControl->setUsesScrollButtons(false);
    // The order of these calls fixes the page indices. They must agree with the tab_ constants
    // used by Fail_Edit, Validate_ScalingEdits and Button_Range_Click, and the y-axis page must
    // stay last for the clamping in Form_Show.
    PageControl->addTab(Setup_InfoPage(), QStringLiteral("Info"));
    PageControl->addTab(Setup_DomainPage(), QStringLiteral("Domain"));
    PageControl->addTab(Setup_LevelsPage(), QStringLiteral("Levels"));
    PageControl->addTab(Setup_AmplitudePage(), QStringLiteral("Amplitude"));
    PageControl->addTab(Setup_PhasePage(), QStringLiteral("Phase"));
    PageControl->addTab(Setup_XAxisPage(), QStringLiteral("x-axis"));
    PageControl->addTab(Setup_YAxisPage(), QStringLiteral("y-axis"));
    // The y-axis edits get their own handler because y scaling is held by the contour as a whole,
    // not by the single data sets.
    for (TScalingNEdit *edit : {NEd_YShift, NEd_YStretch})
        edit->AA_OnSpinValue = [this](TSender Sender, double x) { YAxis_OnSpinValue(Sender, x); };
    // The same nine edits as in Edit_Fields. The shared handler finds the field to write by
    // comparing the sender with that table.
    for (TScalingNEdit *edit : {NEd_LevelRef, NEd_dBLevel, NEd_Ampl, NEd_DCOffset, NEd_Phase_t,
                                NEd_Phase_x, NEd_Phase_phi, NEd_XShift, NEd_XStretch})
        edit->AA_OnSpinValue = [this](TSender Sender, double x) {
            ValuesXAxis_OnSpinValue(Sender, x);
        };

    Panel_Siblings = new QFrame(this);
    Panel_Siblings->setObjectName(QStringLiteral("Panel_Siblings"));
    Panel_Siblings->setGeometry(6, 354, cScalingClientWidth - 12, 28);
    Check_NotifyDataPropForSibling = new QCheckBox(
        QStringLiteral("Assign Domain and Levels to siblings as well"), Panel_Siblings);
    Check_NotifyDataPropForSibling->setObjectName(QStringLiteral("Check_NotifyDataPropForSibling"));
    Check_NotifyDataPropForSibling->setGeometry(8, 4, cScalingClientWidth - 30, 20);
    // The clicked signal is sent for user clicks but not for setChecked, so restoring the box in
    // Form_Show does not notify the siblings.
    connect(Check_NotifyDataPropForSibling, &QCheckBox::clicked, this,
            &TForm_Scaling::Check_Siblings_Click);

    const auto button = [this](const QString &aName, const QString &aText, int aLeft) {
        auto *b = new QPushButton(aText, this);
        b->setObjectName(aName);
        b->setGeometry(aLeft, cScalingClientHeight - 40, 84, 28);
        // Without this, Qt makes a push button in a dialog the default one while it has the focus.
        // Turning it off keeps the Enter key with Apply.
        b->setAutoDefault(false);
        return b;
    };
    Button_Range = button(QStringLiteral("Button_Range"), QStringLiteral("&Range..."), 8);
    Button_Apply = button(QStringLiteral("Button_Apply"), QStringLiteral("Apply"), 190);
    Button_Close = button(QStringLiteral("Button_Close"), QStringLiteral("Close"), 280);
    Button_Help = button(QStringLiteral("Button_Help"), QStringLiteral("Help"), 370);
    Button_Apply->setDefault(true);
    connect(Button_Apply, &QPushButton::clicked, this, &TForm_Scaling::DialogButtons_ClickOk);
    connect(Button_Close, &QPushButton::clicked, this, &TForm_Scaling::reject);
    connect(Button_Help, &QPushButton::clicked, this, [] { Show_HtmlHelp(4); });
    connect(Button_Range, &QPushButton::clicked, this, &TForm_Scaling::Button_Range_Click);

    setFixedSize(cScalingClientWidth, cScalingClientHeight);
}

// Creates an edit with its caption and, if aUnitLabel is given, a label for the unit. It sets
// common defaults of six decimals and ut_SCI, which callers override afterwards where a field
// needs other units, a range or a spin mode. The pages own the widgets through the Qt parent.
TScalingNEdit *TForm_Scaling::Make_Edit(QWidget *aPage, const QString &aName,
                                        const QString &aCaption, int aTop, QLabel **aUnitLabel)
{
    auto *caption = new QLabel(aCaption, aPage);
    // Drops the four characters "NEd_" from the name, so "NEd_Ampl" gives "Label_Ampl". Edit names
    // passed in must keep a prefix of that length.
    caption->setObjectName(QStringLiteral("Label_") + aName.mid(4));
    caption->setGeometry(16, aTop + 3, 110, 20);
    auto *edit = new TScalingNEdit(aPage);
    edit->setObjectName(aName);
    edit->setGeometry(130, aTop, 170, 26);
    edit->Set_AA_CaptionLabel(caption);
    edit->Set_AA_Decimals(6);
    edit->Set_AA_Units(ut_SCI);
    // Connects the edit to the confirmation, without which May_Spin would refuse every step on an
    // ambiguous value.
    edit->OnAmbiguousSpin = [this](TScalingNEdit *aEdit) { return Edit_AmbiguousSpin(aEdit); };
    if (aUnitLabel) {
        auto *unit = new QLabel(aPage);
        unit->setObjectName(QStringLiteral("Label_Unit") + aName.mid(4));
        unit->setGeometry(306, aTop + 3, 100, 20);
        edit->Set_AA_UnitLabel(unit);
        *aUnitLabel = unit;
    }
    return edit;
}

QWidget *TForm_Scaling::Setup_InfoPage()
{
    // Created without a parent, as on the other pages; addTab hands the page to the tab widget,
    // which then owns it.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_Info"));
    Label_Info = Make_Text(
        page, QStringLiteral("Label_Info"),
        QStringLiteral("Please, note\n\nDomain and Levels are properies of the curves.\n\n"
                       "Scaling values modify only the mapping to the screen and are reversible "
                       "by leaving the entry-fields blank.\n\nCheck-boxes and buttons will take "
                       "immediate effect, the result of which may be only observable at a later "
                       "stage, such as at mathematical transformations."),
        QRect(16, 14, 410, 280));
    return page;
}

// Builds the domain choice as radio buttons whose group id equals their position in FDomainItems.
// Domain_ItemIndex, Set_DomainIndex and the click handler rely on that match.
QWidget *TForm_Scaling::Setup_DomainPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_Domain"));
    Label_DomainInfo = Make_Text(page, QStringLiteral("Label_DomainInfo"),
                                 QStringLiteral("Domain is important for correct processing of, "
                                                "for example, the Fourier transformation etc."),
                                 QRect(16, 14, 410, 40));
    Radio_Domain = new QGroupBox(QStringLiteral("Domain"), page);
    Radio_Domain->setObjectName(QStringLiteral("Radio_Domain"));
    Radio_Domain->setGeometry(16, 64, 240, 140);
    Radio_DomainButtons = new QButtonGroup(this);
    auto *layout = new QVBoxLayout(Radio_Domain);
    // The first three entries must follow the order of TDomainTypes, since the index is cast to
    // that type. "Ambiguous" has to be last, because Remove_AmbiguousDomain takes the item from
    // the back.
    const QStringList items = {QStringLiteral("Unknown "), QStringLiteral("Time"),
                               QStringLiteral("Frequency       "), QStringLiteral("Ambiguous")};
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QRadioButton(items[i], Radio_Domain);
        item->setObjectName(QStringLiteral("Radio_Domain_%1").arg(i));
        layout->addWidget(item);
        Radio_DomainButtons->addButton(item, i);
        FDomainItems.push_back(item);
    }
    layout->addStretch();
    // idClicked reports user clicks but not setChecked, so loading the domain does not write it
    // back to the data sets.
    connect(Radio_DomainButtons, &QButtonGroup::idClicked, this,
            &TForm_Scaling::Radio_Domain_Click);
    return page;
}

QWidget *TForm_Scaling::Setup_LevelsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_Levels"));
    Group_LevelRef = new QGroupBox(QStringLiteral("Level &reference value"), page);
    Group_LevelRef->setObjectName(QStringLiteral("Group_LevelRef"));
    Group_LevelRef->setGeometry(10, 8, 430, 140);
    // Built by hand rather than with Make_Edit, as the group box title serves as caption and the
    // edit fills the row from the left. It therefore needs its own OnAmbiguousSpin.
    NEd_LevelRef = new TScalingNEdit(Group_LevelRef);
    NEd_LevelRef->setObjectName(QStringLiteral("NEd_LevelRef"));
    NEd_LevelRef->setGeometry(14, 26, 190, 26);
    // The reference value must be positive: it spins logarithmically, and Apply replaces a stored
    // value of 0 or less by 1.
    NEd_LevelRef->Set_Range(1e-15, 1e15);
    NEd_LevelRef->Set_AA_Decimals(8);
    NEd_LevelRef->Set_AA_Units(ut_SCI);
    NEd_LevelRef->Set_AA_Spin(sed_log);
    NEd_LevelRef->Set_AA_SpinLogMin(0.01);
    NEd_LevelRef->OnAmbiguousSpin = [this](TScalingNEdit *aEdit) {
        return Edit_AmbiguousSpin(aEdit);
    };
    Label_LevelRefInfo = Make_Text(
        Group_LevelRef, QStringLiteral("Label_LevelRefInfo"),
        QStringLiteral("The custom reference value, Ref, multiplies the already existing "
                       "reference value according to \"Level Type\". Note, the reference value is "
                       "used only for dB-Level mapping and is ignored during processings."),
        QRect(14, 58, 404, 76));

    Group_LevelType = new QGroupBox(QStringLiteral("Level &type"), page);
    Group_LevelType->setObjectName(QStringLiteral("Group_LevelType"));
    Group_LevelType->setGeometry(10, 154, 430, 150);
    Combo_LevelType = new QComboBox(Group_LevelType);
    Combo_LevelType->setObjectName(QStringLiteral("Combo_LevelType"));
    Combo_LevelType->setGeometry(14, 26, 404, 26);
    Combo_LevelType->setMaxVisibleItems(10);
    Setup_ComboDrawItem(Combo_LevelType, DrawItem_LevelTypeCombo);
    // The activated signal is sent when the user picks an entry, even the current one, and not
    // when code calls setCurrentIndex. Loading or blanking the combo box therefore does not run
    // the handler.
    connect(Combo_LevelType, &QComboBox::activated, this, &TForm_Scaling::Combo_LevelType_Click);
    Label_LevelTypeInfo = Make_Text(
        Group_LevelType, QStringLiteral("Label_LevelTypeInfo"),
        QStringLiteral("The Level Type controls the mapping of data given in physical units to "
                       "the logarithmic dB-scale. Basically, peak-values are assumed for the "
                       "physical data."),
        QRect(14, 60, 404, 80));
    return page;
}

QWidget *TForm_Scaling::Setup_AmplitudePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_Amplitude"));
    Label_Amplification = Make_Text(page, QStringLiteral("Label_Amplification"),
                                    QStringLiteral("Amplification"), QRect(16, 10, 200, 20));
    QFont bold = Label_Amplification->font();
    bold.setBold(true);
    Label_Amplification->setFont(bold);
    QLabel *unit = nullptr;
    NEd_dBLevel = Make_Edit(page, QStringLiteral("NEd_dBLevel"), QStringLiteral("dB level"), 36,
                            &unit);
    unit->setText(QStringLiteral("dB"));
    NEd_dBLevel->Set_Range(-400, 400);
    NEd_dBLevel->Set_AA_Units(ut_Level);
    NEd_dBLevel->Set_AA_Spin(sed_lin);
    NEd_dBLevel->Set_AA_SpinLinStep(1);
    NEd_Ampl = Make_Edit(page, QStringLiteral("NEd_Ampl"), QStringLiteral("Factor"), 68);
    // Negative factors are allowed, which puts 0 inside the range as well. Validate_ScalingEdits
    // rejects that value separately.
    NEd_Ampl->Set_Range(-1e15, 1e15);
    NEd_Ampl->Set_AA_Spin(sed_log);
    NEd_Ampl->Set_AA_SpinLogMin(0.01);
    Label_AmplTot = Make_Text(page, QStringLiteral("Label_AmplTot"), QString(),
                              QRect(16, 102, 410, 20));
    Label_HintAmpl = Make_Text(page, QStringLiteral("Label_HintAmpl"), QString(),
                               QRect(16, 124, 410, 20));
    NEd_DCOffset = Make_Edit(page, QStringLiteral("NEd_DCOffset"), QStringLiteral("DC offset"),
                             170, &unit);
    NEd_DCOffset->Set_Range(-1e15, 1e15);
    NEd_DCOffset->Set_AA_Spin(sed_lin);
    NEd_DCOffset->Set_AA_SpinLinStep(1);
    Label_DCOffsetNote = Make_Text(
        page, QStringLiteral("Label_DCOffsetNote"),
        QStringLiteral("DC offset can only applied to scalar, ie non-complex, curves"),
        QRect(16, 204, 410, 40));
    // Both values enter the total amplification, so typing in either one refreshes the text below
    // them.
    for (TScalingNEdit *edit : {NEd_dBLevel, NEd_Ampl})
        edit->OnChange = [this](TSender) { Amplification_Change(); };
    return page;
}

QWidget *TForm_Scaling::Setup_PhasePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_Phase"));
    Label_PhaseHeader = Make_Text(page, QStringLiteral("Label_PhaseHeader"),
                                  QStringLiteral("Phase shift = exp(j.w.t - j.k.x + j.phi)"),
                                  QRect(16, 10, 410, 20));
    QLabel *unit = nullptr;
    NEd_Phase_t = Make_Edit(page, QStringLiteral("NEd_Phase_t"), QStringLiteral("&t"), 40, &unit);
    unit->setText(QStringLiteral("s"));
    NEd_Phase_t->Set_AA_Units(ut_Time);
    NEd_Phase_t->Set_AA_Spin(sed_log);
    NEd_Phase_t->Set_AA_SpinLogMin(0.001);
    NEd_Phase_x = Make_Edit(page, QStringLiteral("NEd_Phase_x"), QStringLiteral("&x"), 72, &unit);
    unit->setText(QStringLiteral("m"));
    NEd_Phase_x->Set_AA_Units(ut_Distance);
    NEd_Phase_x->Set_AA_Spin(sed_log);
    NEd_Phase_x->Set_AA_SpinLogMin(0.001);
    NEd_Phase_phi =
        Make_Edit(page, QStringLiteral("NEd_Phase_phi"), QStringLiteral("&phi"), 104, &unit);
    unit->setText(QStringLiteral("degree"));
    NEd_Phase_phi->Set_AA_Units(ut_Degree);
    NEd_Phase_phi->Set_AA_Spin(sed_lin);
    NEd_Phase_phi->Set_AA_SpinLinStep(1);
    // The three phase terms may have either sign and treat a blank entry alike, so these settings
    // are made in one place.
    for (TScalingNEdit *edit : {NEd_Phase_t, NEd_Phase_x, NEd_Phase_phi}) {
        edit->Set_Range(-1e15, 1e15);
        edit->Set_AA_BlankAsZero(true);
    }
    Check_Phase_Conj =
        new QCheckBox(QStringLiteral("Conjugate complex of original data"), page);
    Check_Phase_Conj->setObjectName(QStringLiteral("Check_Phase_Conj"));
    Check_Phase_Conj->setGeometry(16, 146, 410, 22);
    connect(Check_Phase_Conj, &QCheckBox::clicked, this, &TForm_Scaling::Check_Phase_Conj_Click);
    Label_ConjNote = Make_Text(page, QStringLiteral("Label_ConjNote"),
                               QStringLiteral("\"Conjugate complex\" is only applied to the orginal "
                                              "data but not to t, x and phi."),
                               QRect(16, 172, 410, 40));
    return page;
}

QWidget *TForm_Scaling::Setup_XAxisPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_xAxis"));
    QLabel *unit = nullptr;
    // No spin mode is set here, because it depends on the axis type of the graph. Form_Show
    // chooses linear or logarithmic steps when the graph is read.
    NEd_XShift = Make_Edit(page, QStringLiteral("NEd_XShift"), QStringLiteral("&Shifting"), 20,
                           &unit);
    NEd_XShift->Set_Range(-1e15, 1e15);
    NEd_XStretch = Make_Edit(page, QStringLiteral("NEd_XStretch"), QStringLiteral("S&tretch"), 56);
    // Stretch has to stay above zero, unlike the shift, which may have either sign.
    NEd_XStretch->Set_Range(1e-15, 1e15);
    NEd_XStretch->Set_AA_Spin(sed_log);
    NEd_XStretch->Set_AA_SpinLogMin(0.01);
    return page;
}

QWidget *TForm_Scaling::Setup_YAxisPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_yAxis"));
    QLabel *unit = nullptr;
    NEd_YShift = Make_Edit(page, QStringLiteral("NEd_YShift"), QStringLiteral("&Shifting"), 20,
                           &unit);
    NEd_YShift->Set_Range(-1e15, 1e15);
    // The step size is missing on purpose at this point; Form_Show derives it from the y-range of
    // the contour.
    NEd_YShift->Set_AA_Spin(sed_lin);
    NEd_YStretch =
        Make_Edit(page, QStringLiteral("NEd_YStretch"), QStringLiteral("S&tretching"), 56);
    NEd_YStretch->Set_Range(1e-15, 1e15);
    NEd_YStretch->Set_AA_Spin(sed_log);
    NEd_YStretch->Set_AA_SpinLogMin(0.01);
    Check_IsPeriodic = new QCheckBox(QStringLiteral("&Periodic mod 360"), page);
    Check_IsPeriodic->setObjectName(QStringLiteral("Check_IsPeriodic"));
    Check_IsPeriodic->setGeometry(16, 96, 300, 22);
    connect(Check_IsPeriodic, &QCheckBox::clicked, this, &TForm_Scaling::Check_IsPeriodic_Click);
    Label_PeriodicHint = Make_Text(page, QStringLiteral("Label_PeriodicHint"),
                                   QStringLiteral("Periodic mapping makes sense only if the "
                                                  "angular range covers approximately 360 degree "),
                                   QRect(16, 124, 410, 40));
    return page;
}

// ---------------------------------------------------------------------------
// The graph

namespace {

// Returns the graph as a contour, or nullptr if there is no graph or it is of another kind.
// Callers use the result both as the test for contour mode and as the pointer to work with.
TKGraph_Contour *Contour_Of(TKGraph_Base *aGraph)
{
    return aGraph && aGraph->IsContour() ? dynamic_cast<TKGraph_Contour *>(aGraph) : nullptr;
}

// Adds the selected curves to aCDs. Nothing is added if the graph is not a curve graph or
// HasLegends(false) fails, and the empty list later disables Apply.
void Collect_SelectedCurves(TKGraph_Base *aGraph, std::vector<TCurveDataGraph *> &aCDs)
{
    auto *curves = dynamic_cast<TKGraph_Curves *>(aGraph);
    if (!curves || !curves->HasLegends(false))
        return;
    curves->GetSelCurves(aCDs);
}

// Adds every data set of the graph's list, because a contour is scaled as a whole and has no
// selection here.
void Collect_AllCurves(TKGraph_Base *aGraph, std::vector<TCurveDataGraph *> &aCDs)
{
    const TCurveDataListBase *list = aGraph ? aGraph->Get_CurveDataList() : nullptr;
    if (!list)
        return;
    for (int32_t i = 0; i < list->Get_NumCurves(); ++i)
        aCDs.push_back(list->Get_Curve(i));
}

} // namespace

// ---------------------------------------------------------------------------
// Showing and loading

int32_t TForm_Scaling::Domain_ItemIndex() const
{
    return Radio_DomainButtons->checkedId();
}

bool TForm_Scaling::Domain_HasAmbiguous() const
{
    // With all four buttons present 4 > 3 holds; once "Ambiguous" has been removed 3 > 3 fails.
    // The size of the vector thus also tells whether the data sets still differ in domain.
    return int32_t(FDomainItems.size()) > FItemIndex_Ambiguous_DomainType;
}

QRadioButton *TForm_Scaling::Domain_Item(int32_t aIndex) const
{
    return aIndex >= 0 && aIndex < int32_t(FDomainItems.size()) ? FDomainItems[size_t(aIndex)]
                                                                : nullptr;
}

// Checks the button at aIndex, or clears the whole choice when there is no such button, for
// example for -1.
void TForm_Scaling::Set_DomainIndex(int32_t aIndex)
{
    if (QRadioButton *item = Domain_Item(aIndex)) {
        item->setChecked(true);
        return;
    }
    // No item: none is checked.
    Radio_DomainButtons->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, which is why exclusivity is
    // switched off around this loop and restored after it.
    for (QRadioButton *item : FDomainItems)
        item->setChecked(false);
    Radio_DomainButtons->setExclusive(true);
}

// Drops the "Ambiguous" choice once the data sets agree. Further calls do nothing, so callers need
// not check first.
void TForm_Scaling::Remove_AmbiguousDomain()
{
    if (!Domain_HasAmbiguous())
        return;
    QRadioButton *item = FDomainItems.back();
    const bool wasChecked = item->isChecked();
    // The item leaves the vector and the group before it is deleted, so the Set_DomainIndex call
    // below cannot reach a dangling pointer.
    FDomainItems.pop_back();
    Radio_DomainButtons->removeButton(item);
    delete item;
    // Deleting the checked button would leave no valid choice, so the group is reset explicitly.
    // After a user click another button is already checked and that choice is kept.
    if (wasChecked)
        Set_DomainIndex(-1);
}

void TForm_Scaling::showEvent(QShowEvent *aEvent)
{
    TForm_HelpBase::showEvent(aEvent);
    // Loads the data on the first show only. A later show event, such as after hiding the window,
    // would otherwise overwrite numbers typed but not yet applied.
    if (FShown)
        return;
    FShown = true;
    Form_Show();
}

// Fills the dialog from the graph. A contour uses all its data sets and offers the y-axis page and
// possibly the siblings panel; other graphs use the selected curves and hide both. The x-shift
// steps and the start page are set last, for either case.
void TForm_Scaling::Form_Show()
{
    FIsInternal = true;
    if (TKGraph_Contour *contour = Contour_Of(FGraph)) {
        FCDs.clear();
        Collect_AllCurves(FGraph, FCDs);
        Load_ContourData();
        NEd_YShift->Set_AA_Spin(sed_lin);
        // One step is a hundredth of the upper range limit, so a y-range up to 360 moves by 3.6.
        NEd_YShift->Set_AA_SpinLinStep(0.01 * contour->Get_yRange().max);
        // The siblings panel needs a graph that supports the notification and at least one data
        // set whose properties can be passed on.
        Panel_Siblings->setVisible(FGraph->HasNotifyDataPropForSibling() && !FCDs.empty());
        Check_NotifyDataPropForSibling->setChecked(LastScalingSiblings);
    } else {
        FCDs.clear();
        Collect_SelectedCurves(FGraph, FCDs);
        Load_DataSets();
        PageControl->setTabVisible(tab_yAxis, false);
        // count() still includes the hidden y-axis page. With seven pages the limit is 7 - 2 = 5,
        // the x-axis page, so a remembered y-axis page falls back to its neighbour.
        LastScalingPage = std::clamp(LastScalingPage, 0, PageControl->count() - 2);
        Panel_Siblings->hide();
    }
    // Without a graph, a linear axis from 0 to 1 stands in, giving a step of 0.01.
    const TAxisTypes xType = FGraph ? FGraph->Get_xAxisType() : dat_lin;
    const TMinMaxRec xRange = FGraph ? FGraph->Get_xRange() : TMinMaxRec{0, 1};
    if (AxisType_HasLinStep(xType)) {
        NEd_XShift->Set_AA_Spin(sed_lin);
        NEd_XShift->Set_AA_SpinLinStep(0.01 * xRange.max);
    } else {
        NEd_XShift->Set_AA_Spin(sed_log);
        // The smallest logarithmic step follows the lower range limit: 20 gives 0.2, and -20 gives
        // the same because of fabs. A limit of 0 would give no step at all, hence the fixed 0.01.
        NEd_XShift->Set_AA_SpinLogMin(xRange.min == 0 ? 0.01 : 0.01 * std::fabs(xRange.min));
    }
    PageControl->setCurrentIndex(std::clamp(LastScalingPage, 0, PageControl->count() - 1));
    FIsInternal = false;
}

namespace {

// Links an edit to the scaling field it shows, so that loading, spinning and applying can run as
// loops over one table.
struct TEditField
{
    TScalingNEdit *Edit;
    TScaleField Field;
};

} // namespace

// The table of edits that act on the data sets. The y-axis edits are absent because their values
// belong to the contour. An edit added here also needs an entry in Validate_ScalingEdits, which
// keeps its own list with the pages, and a spin handler in Setup_FormScaling.
static std::vector<TEditField> Edit_Fields(const TForm_Scaling &F)
{
    return {{F.NEd_LevelRef, Field_LevelRef}, {F.NEd_dBLevel, Field_dBLevel},
            {F.NEd_Ampl, Field_Ampl},         {F.NEd_DCOffset, Field_DCOffset},
            {F.NEd_Phase_t, Field_Phase_t},   {F.NEd_Phase_x, Field_Phase_x},
            {F.NEd_Phase_phi, Field_Phase_phi}, {F.NEd_XShift, Field_XShift},
            {F.NEd_XStretch, Field_XStretch}};
}

// Loads the selected curves, taking the first as reference. Where another curve differs, the
// control is marked ambiguous instead of showing a value as if it were common to all.
void TForm_Scaling::Load_DataSets()
{
    FAmbiguousLevelType = false;
    // Apply stays disabled with no data set, and returning here keeps the front() calls below from
    // running on an empty vector.
    if (FCDs.empty()) {
        Button_Apply->setEnabled(false);
        return;
    }
    // A copy, so that the accessors, which need a non-const record, work here without touching the
    // curve itself.
    TCurveScaleRec ref = FCDs.front()->Scaling;
    TUnitTypes xUnit = FCDs.front()->xUnits;
    const TUnitTypes valUnit = FCDs.front()->ValUnits;
    Set_DomainIndex(ref.Props.Domain);
    Select_LevelTypeCombo(ref.Props.LevelType, Combo_LevelType);
    Check_Phase_Conj->setChecked(ref.Phase.Conj);
    if (FCDs.size() == 1) {
        Remove_AmbiguousDomain();
    } else {
        bool domainsDiffer = false, conjDiffer = false;
        for (size_t i = 1; i < FCDs.size(); ++i) {
            TCurveScaleRec other = FCDs[i]->Scaling;
            // Compared exactly, with no tolerance. One differing curve is enough to mark the edit,
            // and later curves that match do not clear the mark.
            for (const TEditField &f : Edit_Fields(*this))
                if (f.Field(other) != f.Field(ref))
                    f.Edit->Set_Ambiguous(true);
            conjDiffer = conjDiffer || other.Phase.Conj != ref.Phase.Conj;
            domainsDiffer = domainsDiffer || other.Props.Domain != ref.Props.Domain;
            FAmbiguousLevelType =
                FAmbiguousLevelType || other.Props.LevelType != ref.Props.LevelType;
            // Curves with different x units, such as time and frequency, have no common unit to
            // display, so the shift falls back to ut_SCI.
            if (FCDs[i]->xUnits != xUnit)
                xUnit = ut_SCI;
        }
        if (conjDiffer) {
            // The partly checked state shows that the curves differ. Check_Phase_Conj_Click
            // switches the third state off again once a common value has been written.
            Check_Phase_Conj->setTristate(true);
            Check_Phase_Conj->setCheckState(Qt::PartiallyChecked);
        }
        if (domainsDiffer)
            Set_DomainIndex(FItemIndex_Ambiguous_DomainType);
        else
            Remove_AmbiguousDomain();
        // A blank combo box shows that no single level type applies.
        if (FAmbiguousLevelType)
            Combo_LevelType->setCurrentIndex(-1);
    }
    NEd_LevelRef->SetNumber(ref.Props.LevelRef);
    // The same dB value means a different factor for different level types: 6 dB is about 4 for a
    // power but about 2 for a potential. Until the types agree, dB level and factor cannot be
    // edited.
    NEd_dBLevel->setEnabled(!FAmbiguousLevelType);
    NEd_Ampl->setEnabled(!FAmbiguousLevelType);
    if (!FAmbiguousLevelType) {
        NEd_dBLevel->SetNumber(ref.ScaleValue.dBLevel);
        NEd_Ampl->SetNumber(ref.ScaleValue.Ampl);
    }
    Show_Values(ref, xUnit, valUnit);
    Amplification_Change();
}

// Shows the fields that both loaders treat alike. dB level, factor and level reference are left to
// the callers, because Load_DataSets must skip the first two while the level types differ.
void TForm_Scaling::Show_Values(const TCurveScaleRec &aRec, TUnitTypes aXUnit, TUnitTypes aValUnit)
{
    NEd_DCOffset->Set_AA_Units(aValUnit);
    NEd_DCOffset->SetNumber(aRec.ScaleValue.DCOffset);
    NEd_Phase_t->SetNumber(aRec.Phase.t);
    NEd_Phase_x->SetNumber(aRec.Phase.x);
    NEd_Phase_phi->SetNumber(aRec.Phase.phi);
    NEd_XShift->Set_AA_Units(aXUnit);
    NEd_XShift->SetNumber(aRec.ScaleXAxis.Shift);
    NEd_XStretch->SetNumber(aRec.ScaleXAxis.Stretch);
}

// Loads a contour from its first data set without comparing the others, so no edit is marked
// ambiguous here. The "Ambiguous" domain is removed first, so it is gone even if the method
// returns early.
void TForm_Scaling::Load_ContourData()
{
    Remove_AmbiguousDomain();
    TKGraph_Contour *contour = Contour_Of(FGraph);
    auto *list = contour ? dynamic_cast<TCurveDataListGraph *>(contour->Get_CurveDataList())
                         : nullptr;
    // The y scaling and units come from the list and the rest from the first data set, so both
    // must be present. Otherwise Apply is disabled and the controls keep their initial state.
    if (!contour || !list || !contour->HasValues() || FCDs.empty()) {
        Button_Apply->setEnabled(false);
        return;
    }
    const TCurveScaleRec ref = FCDs.front()->Scaling;
    Set_DomainIndex(ref.Props.Domain);
    Select_LevelTypeCombo(ref.Props.LevelType, Combo_LevelType);
    Check_Phase_Conj->setChecked(ref.Phase.Conj);
    NEd_LevelRef->SetNumber(ref.Props.LevelRef);
    NEd_dBLevel->SetNumber(ref.ScaleValue.dBLevel);
    NEd_Ampl->SetNumber(ref.ScaleValue.Ampl);
    Show_Values(ref, list->xUnit(), list->ValUnit());
    const TCurveScaleAxisRec ys = list->yScaling();
    NEd_YShift->Set_AA_Units(list->yUnit());
    NEd_YShift->SetNumber(ys.Shift);
    NEd_YStretch->SetNumber(ys.Stretch);
    Check_IsPeriodic->setChecked(contour->Get_IsPeriodic());
    // While the contour is periodic the stretch cannot be edited, and Apply then leaves the stored
    // value alone.
    NEd_YStretch->setEnabled(!contour->Get_IsPeriodic());
    Label_PeriodicHint->setVisible(contour->IsDirectivity());
    Amplification_Change();
}

// ---------------------------------------------------------------------------
// Immediate actions

bool TForm_Scaling::Confirm_Align(bool aAsk)
{
    // With aAsk false the alignment counts as confirmed and no message appears.
    return !aAsk || ConfirmOkCancel(cAlignQuestion);
}

void TForm_Scaling::Update_Graph()
{
    if (FGraph)
        FGraph->UpdateGraph(TGraphAxisSet{});
}

// Writes the chosen domain to all data sets at once. If they differed, the user has to confirm
// first.
void TForm_Scaling::Radio_Domain_Click(int aIndex)
{
    if (FIsInternal || aIndex == FItemIndex_Ambiguous_DomainType || aIndex < 0)
        return;
    // The presence of the "Ambiguous" button is the sign that domains differ. The click has
    // already moved the check mark, so a refusal must move it back.
    if (Domain_HasAmbiguous() && !Confirm_Align(true)) {
        // The previous flag is saved and restored rather than set to false, so this also works
        // when called while an outer block has the flag raised.
        const bool internal = std::exchange(FIsInternal, true);
        Set_DomainIndex(FItemIndex_Ambiguous_DomainType);
        FIsInternal = internal;
        return;
    }
    const auto domain = TDomainTypes(aIndex);
    for (TCurveDataGraph *CD : FCDs) {
        CD->Scaling.Props.Domain = domain;
        // Time and frequency also imply an x unit, and a curve without a legend is named after it.
        // For "Unknown" the unit and legend stay as they are.
        if (domain == dom_Time || domain == dom_Freq) {
            CD->xUnits = Choose_UnitType(domain == dom_Time, ut_Time, ut_Frequency);
            if (CD->LegendStr().isEmpty())
                CD->Set_LegendStr(Get_UnitTypeName(CD->xUnits));
        }
    }
    // The data sets now agree, so the "Ambiguous" choice goes away and later clicks are no longer
    // questioned.
    Remove_AmbiguousDomain();
    Update_Graph();
    Notify_DataPropSiblings();
}

// Writes the chosen level type to all data sets at once. A refused alignment blanks the combo box
// again, as it was before the pick.
void TForm_Scaling::Combo_LevelType_Click(int)
{
    if (FIsInternal || Combo_LevelType->currentIndex() < 0)
        return;
    if (FAmbiguousLevelType && !Confirm_Align(true)) {
        Combo_LevelType->setCurrentIndex(-1);
        return;
    }
    const TdBLevelTypes levelType = Get_LevelTypeComboSel(Combo_LevelType);
    for (TCurveDataGraph *CD : FCDs)
        CD->Scaling.Props.LevelType = levelType;
    Update_Graph();
    Notify_DataPropSiblings();
    // Load_DataSets left these two edits disabled and without numbers because the types differed.
    // They are enabled now and take the values of the first data set.
    if (FAmbiguousLevelType && !FCDs.empty()) {
        // The level type is one now: its dB level and factor can be edited.
        FAmbiguousLevelType = false;
        const bool internal = std::exchange(FIsInternal, true);
        NEd_dBLevel->setEnabled(true);
        NEd_Ampl->setEnabled(true);
        NEd_dBLevel->SetNumber(FCDs.front()->Scaling.ScaleValue.dBLevel);
        NEd_Ampl->SetNumber(FCDs.front()->Scaling.ScaleValue.Ampl);
        FIsInternal = internal;
    }
    FAmbiguousLevelType = false;
    // The hint and the total depend on the level type, so they are refreshed even when neither
    // number has changed.
    Amplification_Change();
}

void TForm_Scaling::Check_Phase_Conj_Click()
{
    // The partly checked state stands for differing data sets and is no value that could be
    // written to them.
    if (FIsInternal || Check_Phase_Conj->checkState() == Qt::PartiallyChecked)
        return;
    const bool conj = Check_Phase_Conj->isChecked();
    for (TCurveDataGraph *CD : FCDs) {
        CD->Scaling.Phase.Conj = conj;
        // The flags of the scaling record depend on its values, so they are updated after each
        // write and before the redraw.
        Update_CurveScaleFlags(CD->Scaling);
    }
    Check_Phase_Conj->setTristate(false);
    Update_Graph();
}

void TForm_Scaling::Check_IsPeriodic_Click()
{
    TKGraph_Contour *contour = Contour_Of(FGraph);
    if (FIsInternal || !contour)
        return;
    // The contour can decline the request, so the result is read back from it below instead of
    // being taken from the check box.
    contour->Set_IsPeriodic(Check_IsPeriodic->isChecked());
    if (Check_IsPeriodic->isChecked() && !contour->Get_IsPeriodic()) {
        ShowErrorMsg(QStringLiteral(
            "Periodic rendering not possible. y-range needs to be smaller than 360 degree"));
        // setChecked does not send clicked, so resetting the box does not run this handler again.
        Check_IsPeriodic->setChecked(false);
    }
    NEd_YStretch->setEnabled(!contour->Get_IsPeriodic());
    if (!FCDs.empty())
        Update_Graph();
}

// Ticking the box passes the current properties on at once. Unticking sends nothing, because
// Notify_DataPropSiblings tests the box itself.
void TForm_Scaling::Check_Siblings_Click()
{
    Notify_DataPropSiblings();
    LastScalingSiblings = Check_NotifyDataPropForSibling->isChecked();
}

// Answers the question raised by May_Spin. False stops the step and leaves the edit ambiguous;
// true lets it continue from the first data set's value. The data sets are not changed here but by
// the spin handler that receives the new number.
bool TForm_Scaling::Edit_AmbiguousSpin(TScalingNEdit *aEdit)
{
    if (!Confirm_Align(true))
        return false;
    // Aligned: the spin starts from the first data set's value.
    const bool internal = std::exchange(FIsInternal, true);
    aEdit->Set_Ambiguous(false);
    for (const TEditField &f : Edit_Fields(*this))
        if (f.Edit == aEdit && !FCDs.empty()) {
            TCurveScaleRec first = FCDs.front()->Scaling;
            aEdit->SetNumber(f.Field(first));
        }
    FIsInternal = internal;
    return true;
}

// Writes a spun value to all data sets and redraws without waiting for Apply. The sender is looked
// up in Edit_Fields, and an edit not listed there changes no data set.
void TForm_Scaling::ValuesXAxis_OnSpinValue(TSender Sender, double x)
{
    for (const TEditField &f : Edit_Fields(*this)) {
        if (f.Edit != Sender)
            continue;
        for (TCurveDataGraph *CD : FCDs) {
            f.Field(CD->Scaling) = x;
            Update_CurveScaleFlags(CD->Scaling);
        }
    }
    if (!FCDs.empty())
        Update_Graph();
    // Of these edits, only the level reference belongs to Props, the part that siblings receive.
    if (Sender == NEd_LevelRef)
        Notify_DataPropSiblings();
}

void TForm_Scaling::YAxis_OnSpinValue(TSender Sender, double x)
{
    TKGraph_Contour *contour = Contour_Of(FGraph);
    if (!contour)
        return;
    // The handler changes one member of the current record and hands the whole back, so spinning
    // the shift keeps the stretch and the other way round. The flag is updated before the record
    // goes to the contour.
    TCurveScaleAxisRec ys = contour->Get_yScaling();
    if (Sender == NEd_YShift)
        ys.Shift = x;
    else
        ys.Stretch = x;
    Update_ScaleAxisFlag(ys);
    contour->Set_yScaling(ys);
    if (!FCDs.empty())
        Update_Graph();
}

void TForm_Scaling::Notify_DataPropSiblings()
{
    // Nothing is sent while controls are being loaded. For curve graphs the panel is hidden, which
    // blocks the call whatever the check box holds.
    if (FIsInternal || Panel_Siblings->isHidden() || !Check_NotifyDataPropForSibling->isChecked()
        || FCDs.empty() || !FGraph)
        return;
    // The first data set speaks for all, as the callers have already written the common domain,
    // level type or reference to each of them.
    FGraph->NotifyDataPropForSibling(FCDs.front()->Scaling.Props);
}

void TForm_Scaling::Amplification_Change()
{
    if (FCDs.empty())
        return;
    // Both texts are cleared first, so each early return below leaves them blank rather than
    // showing a result for older numbers.
    Label_AmplTot->clear();
    Label_HintAmpl->clear();
    try {
        if (NEd_dBLevel->Ambiguous() || NEd_Ampl->Ambiguous())
            return;
        TCurveScaleValueRec v;
        if (!NEd_dBLevel->GetNumber(v.dBLevel, true) || !NEd_Ampl->GetNumber(v.Ampl, true))
            return;
        // The total is worked out with the level type and reference of the first data set.
        const TDataPropRec &props = FCDs.front()->Scaling.Props;
        Label_AmplTot->setText(QStringLiteral("Total amplification = %1")
                                   .arg(Zahl_ToUnitStr(Get_ScaleValueFactor(v, props), 3, ut_SCI)));
        // Power-like types divide the dB value by 10, the others by 20. With a factor of 2 and 6
        // dB, the hint's formula gives 2 * 10^0.6, about 8, for a power, but 2 * 10^0.3, about 4,
        // for a potential.
        switch (props.LevelType) {
        case dbl_Power:
        case dbl_Sound_Power:
        case dbl_Intensity_1m:
            Label_HintAmpl->setText(
                QStringLiteral("Ampl = Factor*10^(dB_power/10), 0dB=1, 3dB=2, 6dB=4"));
            break;
        case dbl_Impedance10:
            Label_HintAmpl->setText(
                QStringLiteral("Ampl = Factor*10^(dB_impedance/10), 0dB=1, 3dB=2, 6dB=4"));
            break;
        case dbl_Impedance20:
            Label_HintAmpl->setText(
                QStringLiteral("Ampl = Factor*10^(dB_impedance/20), 0dB=1, 6dB=2, 12dB=4"));
            break;
        default:
            Label_HintAmpl->setText(
                QStringLiteral("Ampl = Factor*10^(dB_potential/20), 0dB=1, 6dB=2, 12dB=4"));
            break;
        }
    } catch (const std::exception &) {
        // A total that cannot be computed or formatted only costs the text; the exception must not
        // leave an edit's change handler.
        Label_AmplTot->clear();
    }
}

// ---------------------------------------------------------------------------
// Apply and checks

void TForm_Scaling::Fail_Edit(TScalingNEdit *aEdit, TTabs aTab)
{
    // The page has to change first. An edit on a hidden page reports isVisible() as false and
    // would not get the focus.
    PageControl->setCurrentIndex(aTab);
    if (aEdit->isVisible() && aEdit->isEnabled())
        aEdit->setFocus(Qt::OtherFocusReason);
    aEdit->ShowPropertyForm(QString(), -1, -1);
}

bool TForm_Scaling::Check_Edit(TScalingNEdit *aEdit, TTabs aTab)
{
    // An untouched level reference keeps the stored value, which "Apply"
    // corrects when it is 0 or less.
    if (aEdit == NEd_LevelRef && !aEdit->Modified())
        return true;
    // A disabled edit cannot be corrected by the user, so its content must not block Apply.
    if (!aEdit->isEnabled() || aEdit->CanClose(true))
        return true;
    Fail_Edit(aEdit, aTab);
    return false;
}

// Checks the edits in page order and stops at the first failure, which Check_Edit brings to the
// front. False for an empty list lets the caller use FCDs.front() without a test of its own.
bool TForm_Scaling::Validate_ScalingEdits()
{
    if (FCDs.empty())
        return false;
    const std::pair<TScalingNEdit *, TTabs> edits[] = {
        {NEd_LevelRef, tab_Levels},  {NEd_dBLevel, tab_Amplitude}, {NEd_Ampl, tab_Amplitude},
        {NEd_DCOffset, tab_Amplitude}, {NEd_Phase_t, tab_Phase},   {NEd_Phase_x, tab_Phase},
        {NEd_Phase_phi, tab_Phase},  {NEd_XShift, tab_xAxis},      {NEd_XStretch, tab_xAxis}};
    for (const auto &[edit, tab] : edits)
        if (!Check_Edit(edit, tab))
            return false;
    double factor = 1;
    // The range of the factor includes 0, which would wipe out the data on screen. Anything below
    // 1e-100 in magnitude counts as zero, while small factors such as 1e-15 pass.
    if (NEd_Ampl->isEnabled() && NEd_Ampl->GetNumber(factor, true) && std::fabs(factor) < 1e-100) {
        NEd_Ampl->HandleError(if_Range, QStringLiteral("Scaling-value should be <> 0"), true);
        Fail_Edit(NEd_Ampl, tab_Amplitude);
        return false;
    }
    // For a curve graph the y-axis page is hidden, so its edits are neither loaded nor checked.
    if (Contour_Of(FGraph))
        for (TScalingNEdit *edit : {NEd_YShift, NEd_YStretch})
            if (!Check_Edit(edit, tab_yAxis))
                return false;
    return true;
}

// Applies the typed numbers and leaves the dialog open. Everything is validated before the first
// write, so a bad entry changes neither the contour nor any data set.
void TForm_Scaling::DialogButtons_ClickOk()
{
    setResult(mrNone);
    if (!Validate_ScalingEdits())
        return;
    if (TKGraph_Contour *contour = Contour_Of(FGraph)) {
        TCurveScaleAxisRec ys = contour->Get_yScaling();
        NEd_YShift->GetNumber(ys.Shift, true);
        // A periodic contour has this edit disabled; ys then keeps the stretch read from the
        // contour.
        if (NEd_YStretch->isEnabled())
            NEd_YStretch->GetNumber(ys.Stretch, true);
        Update_ScaleAxisFlag(ys);
        contour->Set_yScaling(ys);
    }
    // Starts as a copy of the first data set, so each field that is not read below keeps its
    // stored value.
    TCurveScaleRec values = FCDs.front()->Scaling;
    for (const TEditField &f : Edit_Fields(*this)) {
        // Phase and x-axis fields are read in any case. Level reference, dB level, factor and DC
        // offset are read only while enabled, as the dB level and factor hold no loaded number
        // when the level types differ.
        const bool always = f.Edit != NEd_LevelRef && f.Edit != NEd_dBLevel
                            && f.Edit != NEd_Ampl && f.Edit != NEd_DCOffset;
        // An untouched reference is not read back from the edit, so the stored value is kept as it
        // is.
        const bool untouchedRef = f.Edit == NEd_LevelRef && !f.Edit->Modified();
        if ((always || f.Edit->isEnabled()) && !untouchedRef)
            f.Edit->GetNumber(f.Field(values), true);
    }
    // Catches a stored reference that was never edited: 0 becomes 1, which leaves the reference of
    // the level type unchanged when multiplied.
    if (values.Props.LevelRef <= 0)
        values.Props.LevelRef = 1;
    for (TCurveDataGraph *CD : FCDs) {
        // Fields still ambiguous keep their own value in each data set. Two curves with factors 2
        // and 5 stay at 2 and 5, while a common phi of 90 is written to both.
        for (const TEditField &f : Edit_Fields(*this))
            if (!f.Edit->Ambiguous())
                f.Field(CD->Scaling) = f.Field(values);
        Update_CurveScaleFlags(CD->Scaling);
    }
    Update_Graph();
    Notify_DataPropSiblings();
}

void TForm_Scaling::Button_Range_Click()
{
    // Pages other than the two axis pages deal with the values themselves, so they open the range
    // of the z-axis.
    TGraphAxisTypes axis = gar_zAxis;
    if (PageControl->currentIndex() == tab_xAxis)
        axis = gar_xAxis;
    else if (PageControl->currentIndex() == tab_yAxis)
        axis = gar_yAxis;
    if (!FGraph)
        return;
    std::unique_ptr<QDialog> dialog;
    if (TKGraph_Contour *contour = Contour_Of(FGraph))
        dialog = Create_ContourRangeDialog(*contour, axis);
    else if (auto *curves = dynamic_cast<TKGraph_Curves *>(FGraph))
        dialog = Create_CurvesRangeDialog(*curves, axis);
    // Neither a contour nor a curve graph matched, or no dialog was created, so there is nothing
    // to run.
    if (!dialog)
        return;
    PlaceFormBesideControl(this, dialog.get(), 0);
    dialog->exec();
}

void TForm_Scaling::reject()
{
    TForm_HelpBase::reject();
}

// ---------------------------------------------------------------------------
// The curve graph's command

void Execute_ScalingDialog(TKGraph_Curves &aGraph)
{
    // The form lives on the stack for the length of exec(). Its destructor runs on leaving this
    // function and stores the page for the next call.
    TForm_Scaling form(&aGraph);
    aGraph.MoveFormToSelLegend(&form);
    form.exec();
}

void Install_ScalingDialog()
{
    // Takes the current hooks, replaces the Scaling entry and sets them again, so dialogs
    // registered by others stay in place. The contour hooks below are handled the same way.
    TCurveGraphDialogHooks hooks = CurveGraphDialogHooks();
    hooks.Scaling = Execute_ScalingDialog;
    Set_CurveGraphDialogHooks(hooks);
    TContourGraphDialogHooks contourHooks = ContourGraphDialogHooks();
    contourHooks.Scaling = Execute_ContourScalingDialog;
    Set_ContourGraphDialogHooks(contourHooks);
}

void Execute_ContourScalingDialog(TKGraph_Contour &aGraph)
{
    TForm_Scaling form(&aGraph);
    PlaceFormBesideControl(&aGraph, &form, 3);
    form.exec();
}
