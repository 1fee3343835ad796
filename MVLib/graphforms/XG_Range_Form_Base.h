#pragma once
// The frame the two range dialogs share: the pages, the error line, the
// buttons "Close", Help and "&Layout...", the apply timer of the numeric
// edits, the guard around the dialog's own fills, the step controls and the
// Full/Fixed buttons of an axis. Every change reaches the graph at once;
// typed numbers wait for the timer (or Return, or leaving the edit). After
// each apply the edits show what the graph took, and a range the graph
// refused is reported in the error line.

#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/XG_Utils.h"
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"

#include <QPointer>

#include <initializer_list>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class TForm_LayoutBase;
class TKGraph_Base;
class TMVNEdit;

// What an apply routine did: whether it reached the graph, and the range it
// offered there (to be compared with what the graph holds afterwards).
struct TRangeApplyRec
{
    bool Applied = false;
    bool Offered = false;
    TMinMaxRec Range;
};

// The controls of one axis' step: the rounding list, the step label, and the
// step edit with the log-step list laid over it.
struct TRangeStepControls
{
    QComboBox *Rounding = nullptr;
    QLabel *StepLabel = nullptr;
    TMVNEdit *StepEdit = nullptr;
    QComboBox *StepLog = nullptr;
};

class TForm_RangeBase : public TForm_HelpBase, public TRangeDialogOwner
{
    Q_OBJECT

public:
    // The delays of the apply timer after the last keystroke and spin.
    static constexpr int32_t cTypingDelay = 1000;
    static constexpr int32_t cSpinDelay = 500;

    ~TForm_RangeBase() override;

    // The timer's slot: applies the pending change of FOnChangeType.
    void Timer_Edit_Timer();
    // Brings the dialog forward (from its layout dialog's "&Range...").
    void Show_RangeDialog() override;

    bool IsInternal() const { return FIsInternal; }
    QObject *ChangeSender() const { return FChangeSender; }
    bool ChangeBySpin() const { return FChangeBySpin; }
    TGraphAxisLocTypes OnChangeType() const { return FOnChangeType; }
    TKGraph_Base *BaseGraph() const;

    QTabWidget *PageControl = nullptr;
    QLabel *Label_Err = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;
    QPushButton *Button_Close = nullptr;
    QPushButton *Button_Help = nullptr;
    QPushButton *Button_Layout = nullptr;
    QTimer *Timer_Edit = nullptr;

    // The x axis' controls, the same in both dialogs (each dialog builds
    // them on its x page).
    QLabel *Label_XAxisType = nullptr;
    QComboBox *Combo_XAxisType = nullptr;
    TMVNEdit *NEd_xLigShift = nullptr;
    TMVNEdit *NEd_XMin = nullptr;
    TMVNEdit *NEd_XMax = nullptr;
    QCheckBox *Check_XShift = nullptr;
    QLabel *Label_xRange = nullptr;
    QGroupBox *Group_xMaximizing = nullptr;
    QPushButton *Button_xFull = nullptr;
    QPushButton *Button_xMin = nullptr;
    QPushButton *Button_xMax = nullptr;
    QComboBox *Combo_xRoundingMode = nullptr;
    QLabel *Label_XStep = nullptr;
    TMVNEdit *NEd_XStep = nullptr;
    QComboBox *Combo_XStepLog = nullptr;
    QLabel *Label_GridError_xAxis = nullptr;
    QToolButton *Button_xUndo = nullptr;

    // The step controls' state for an axis type and rounding list: the
    // log-step list for decade and band types, the step edit otherwise, and
    // the visible one enabled only when the step is not chosen automatically.
    static void Update_StepControls(TAxisTypes aAxisType, const TRangeStepControls &aControls);
    // The Fixed button takes the caption of the axis' full mode (hidden when
    // there is none); both buttons are enabled only with aEnabled.
    static void Update_FullFixedButtons(TAxisTypes aAxisType, TBodeTypes aBodeType,
                                        QPushButton *aFull, QPushButton *aFixed, bool aEnabled);
    // Whether two ranges are the same within rounding of the last digits.
    static bool SameRange(const TMinMaxRec &a, const TMinMaxRec &b);
    // The axis' step with the linear step or ratio typed in aEdit; false when
    // the edit holds no number.
    static bool Read_StepEdit(const TGraphRangeRec &aRange, TMVNEdit *aEdit, TGraphStepRec &aStep);
    // The axis' step with the log step chosen in aStepLog.
    static TGraphStepRec Read_StepLog(const TGraphRangeRec &aRange, QComboBox *aStepLog);
    // The step with the rounding chosen in aRounding (none chosen: the first).
    static TGraphStepRec Read_Rounding(TGraphStepRec aStep, const QComboBox *aRounding);

protected:
    // Holds FIsInternal set (and the given widgets' signals blocked) while
    // the dialog fills its own controls; the previous state comes back after,
    // also when an exception passes.
    class TInternalScope
    {
    public:
        explicit TInternalScope(TForm_RangeBase &aForm,
                                std::initializer_list<QObject *> aBlocked = {});
        ~TInternalScope();
        TInternalScope(const TInternalScope &) = delete;
        TInternalScope &operator=(const TInternalScope &) = delete;

    private:
        TForm_RangeBase &FForm;
        bool FWasInternal;
        std::vector<QPointer<QObject>> FBlocked;
        std::vector<bool> FWasBlocked;
    };

    TForm_RangeBase(QWidget *AOwner, TKGraph_Base *aGraph);

    // Names the dialog and builds the frame around PageControl; the client
    // area is fixed at the given size, the font Verdana of 13 pixels.
    void Setup_Frame(const QString &aName, const QString &aCaption, int32_t aHelpContext,
                     int32_t aClientWidth, int32_t aClientHeight);
    // A numeric edit of an axis with the shared settings: 6 decimals, unit
    // ut_SCI, the error line as error panel, the dialog's change, return and
    // exit handlers for aAxis.
    TMVNEdit *New_RangeEdit(QWidget *aParent, const QString &aName, TGraphAxisLocTypes aAxis,
                            double aMinLimit, double aMaxLimit, bool aBlankAsZero);
    // A push button that never becomes the default button.
    static QPushButton *New_Button(QWidget *aParent, const QString &aName, const QString &aText);

    // The edit handlers, for numeric edits and any other edit (a date or time
    // edit). A typed change counts only while the edit is the dialog's active
    // control, so that the dialog's own writes are ignored.
    void Edit_Change(QWidget *aEdit, bool aBySpin, TGraphAxisLocTypes aAxis);
    void Edit_ReturnPressed(QWidget *aEdit, TGraphAxisLocTypes aAxis);
    void NEd_Exit(QWidget *aEdit);
    bool IsActiveControl(const QWidget *aWidget) const;
    void Restart_EditTimer();
    void Stop_EditTimer();

    // Runs the apply of FOnChangeType: the error line emptied, nothing while
    // FIsInternal, else the apply under the guard; an apply that reached the
    // graph reloads the axis' edits from it, and a range the graph did not
    // take is reported on the edit that sent it.
    void Apply_Pending();
    void Clear_Error();
    // The range error of a refused range, on the sending edit's error line.
    void Report_RangeRefused(TMVNEdit *aSender);

    // What the two dialogs do for an axis.
    virtual TRangeApplyRec Apply_Edits(TGraphAxisLocTypes aAxis) = 0;
    virtual TMinMaxRec Get_AxisRange(TGraphAxisLocTypes aAxis) = 0;
    // Shows the axis' values as the graph holds them (after an apply: the
    // spin settings stay while a spin goes on).
    virtual void Reload_AxisEdits(TGraphAxisLocTypes aAxis) = 0;
    // "&Layout...": the layout dialog of Set_LayoutForm on the axis of the
    // page shown.
    virtual void Open_LayoutDialog();
    // The layout dialog and the axis of each page (a page past the list
    // opens the first axis); whenever this dialog shows, the layout dialog
    // goes beside it at aPosition (as PlaceFormBesideControl takes it).
    void Set_LayoutForm(TForm_LayoutBase *aForm, std::vector<TGraphAxisTypes> aPageAxes,
                        int32_t aPosition);
    // The handlers go live: the layout dialog placed beside this one, the
    // timer stopped, FIsInternal cleared.
    virtual void Form_Show();

    void showEvent(QShowEvent *aEvent) override;
    void hideEvent(QHideEvent *aEvent) override;

    QPointer<TKGraph_Base> FBaseGraph;
    QPointer<TForm_LayoutBase> FLayoutForm;
    std::vector<TGraphAxisTypes> FPageAxes;
    int32_t FLayoutPosition = 0;
    bool FIsInternal = true;
    QPointer<QObject> FChangeSender;
    bool FChangeBySpin = false;
    TGraphAxisLocTypes FOnChangeType = gal_XAxis;
};

// The text of the error line when the graph did not take a range.
extern const QString cRangeRefusedText;
