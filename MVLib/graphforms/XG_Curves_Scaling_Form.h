#pragma once
// The dialog "Scaling Data": the data properties of a set of curves (domain,
// level type and reference) and the scaling that maps them to the screen (dB
// level and factor, DC offset, phase shift, conjugation, x shift and stretch),
// and on a contour graph the y scaling and the periodic mapping. Lists, boxes
// and spins act at once; typed values on "Apply".

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/XG_Utils.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TCurveDataGraph;
class TKGraph_Base;
class TKGraph_Contour;
class TKGraph_Curves;

// The numeric fields of the dialog: a spin of a field that shows ambiguous
// data first asks whether the curves may be aligned.
class TScalingNEdit : public TMVNEdit
{
    Q_OBJECT

public:
    explicit TScalingNEdit(QWidget *aOwner);

    // Asked before an ambiguous field spins; false keeps it as it is.
    std::function<bool(TScalingNEdit *aEdit)> OnAmbiguousSpin;

protected:
    void SpinUpClick() override;
    void SpinDownClick() override;
    bool KeyDown(QKeyEvent *aEvent) override;
    bool MouseWheel(QWheelEvent *aEvent) override;

private:
    bool May_Spin();
};

// The page shown when the dialog last closed, and the sibling box's last state.
extern int32_t LastScalingPage;
extern bool LastScalingSiblings;

class TForm_Scaling : public TForm_HelpBase
{
    Q_OBJECT

public:
    // The owner is the graph.
    explicit TForm_Scaling(TKGraph_Base *AOwner);
    ~TForm_Scaling() override;

    const std::vector<TCurveDataGraph *> &DataSets() const { return FCDs; }
    bool AmbiguousLevelType() const { return FAmbiguousLevelType; }

    // Asks the alignment question when aAsk; true to go on.
    bool Confirm_Align(bool aAsk);
    // "Apply": the typed values reach the data sets; the dialog stays open.
    void DialogButtons_ClickOk();
    bool Validate_ScalingEdits();
    void Amplification_Change();
    // The "&Range..." button: the range dialog of the shown page's axis.
    void Button_Range_Click();

    QTabWidget *PageControl = nullptr;
    QLabel *Label_Info = nullptr;
    QLabel *Label_DomainInfo = nullptr;
    QGroupBox *Radio_Domain = nullptr;
    QButtonGroup *Radio_DomainButtons = nullptr;
    QGroupBox *Group_LevelRef = nullptr;
    TScalingNEdit *NEd_LevelRef = nullptr;
    QLabel *Label_LevelRefInfo = nullptr;
    QGroupBox *Group_LevelType = nullptr;
    QComboBox *Combo_LevelType = nullptr;
    QLabel *Label_LevelTypeInfo = nullptr;
    TScalingNEdit *NEd_dBLevel = nullptr;
    TScalingNEdit *NEd_Ampl = nullptr;
    QLabel *Label_Amplification = nullptr;
    QLabel *Label_AmplTot = nullptr;
    QLabel *Label_HintAmpl = nullptr;
    TScalingNEdit *NEd_DCOffset = nullptr;
    QLabel *Label_DCOffsetNote = nullptr;
    QLabel *Label_PhaseHeader = nullptr;
    TScalingNEdit *NEd_Phase_t = nullptr;
    TScalingNEdit *NEd_Phase_x = nullptr;
    TScalingNEdit *NEd_Phase_phi = nullptr;
    QCheckBox *Check_Phase_Conj = nullptr;
    QLabel *Label_ConjNote = nullptr;
    TScalingNEdit *NEd_XShift = nullptr;
    TScalingNEdit *NEd_XStretch = nullptr;
    TScalingNEdit *NEd_YShift = nullptr;
    TScalingNEdit *NEd_YStretch = nullptr;
    QCheckBox *Check_IsPeriodic = nullptr;
    QLabel *Label_PeriodicHint = nullptr;
    QFrame *Panel_Siblings = nullptr;
    QCheckBox *Check_NotifyDataPropForSibling = nullptr;
    QPushButton *Button_Apply = nullptr;
    QPushButton *Button_Close = nullptr;
    QPushButton *Button_Help = nullptr;
    QPushButton *Button_Range = nullptr;

    // The domain item shown for a domain, or "Ambiguous" (3); -1 for none.
    int32_t Domain_ItemIndex() const;
    bool Domain_HasAmbiguous() const;
    QRadioButton *Domain_Item(int32_t aIndex) const;

protected:
    void showEvent(QShowEvent *aEvent) override;
    void reject() override;

private:
    enum TTabs : int32_t
    {
        tab_Info,
        tab_Domain,
        tab_Levels,
        tab_Amplitude,
        tab_Phase,
        tab_xAxis,
        tab_yAxis
    };

    void Setup_FormScaling();
    QWidget *Setup_InfoPage();
    QWidget *Setup_DomainPage();
    QWidget *Setup_LevelsPage();
    QWidget *Setup_AmplitudePage();
    QWidget *Setup_PhasePage();
    QWidget *Setup_XAxisPage();
    QWidget *Setup_YAxisPage();
    TScalingNEdit *Make_Edit(QWidget *aPage, const QString &aName, const QString &aCaption,
                             int aTop, QLabel **aUnitLabel = nullptr);

    void Form_Show();
    void Load_DataSets();
    void Load_ContourData();
    void Show_Values(const TCurveScaleRec &aRec, TUnitTypes aXUnit, TUnitTypes aValUnit);
    void Remove_AmbiguousDomain();
    void Set_DomainIndex(int32_t aIndex);

    void Radio_Domain_Click(int aIndex);
    void Combo_LevelType_Click(int aIndex);
    void Check_Phase_Conj_Click();
    void Check_IsPeriodic_Click();
    void Check_Siblings_Click();
    void ValuesXAxis_OnSpinValue(TSender Sender, double x);
    void YAxis_OnSpinValue(TSender Sender, double x);
    bool Edit_AmbiguousSpin(TScalingNEdit *aEdit);
    void Notify_DataPropSiblings();
    void Update_Graph();
    bool Check_Edit(TScalingNEdit *aEdit, TTabs aTab);
    void Fail_Edit(TScalingNEdit *aEdit, TTabs aTab);

    std::vector<TCurveDataGraph *> FCDs;
    TKGraph_Base *FGraph = nullptr;
    bool FIsInternal = false;
    int32_t FItemIndex_Ambiguous_DomainType = 3;
    bool FAmbiguousLevelType = false;
    bool FShown = false;
    std::vector<QRadioButton *> FDomainItems;
};

// The curve graph's scaling command: the dialog placed at the focused legend
// row, shown modally and freed.
void Execute_ScalingDialog(TKGraph_Curves &aGraph);
// Makes the scaling commands of the curve and the contour graph open this
// dialog; until then they open nothing.
void Install_ScalingDialog();
// The contour graph's scaling command: the dialog at the graph's right edge.
void Execute_ContourScalingDialog(TKGraph_Contour &aGraph);
