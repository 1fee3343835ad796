#pragma once
// The frame the two layout dialogs share: pages, the error label of the
// numeric edit, the buttons "Close", Help, "&Range..." and "&Legends...",
// and the apply timer of the aspect-ratio edit. Every change goes into the
// graph's layout style at once; the dialog keeps no values of its own, and
// "Close" undoes nothing.

#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/XG_Utils.h"

#include <QDialog>
#include <QGroupBox>
#include <QPointer>

#include <functional>
#include <memory>
#include <span>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class TKGraph_Marker;
class TMVNEdit;

// A titled group of radio buttons, counted from 0 as their enumeration.
class TLayoutRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    TLayoutRadioGroup(const QString &aName, const QString &aTitle, const QStringList &aItems,
                      int32_t aColumns, QWidget *aParent);
    int32_t ItemIndex() const;
    // Sets the checked item without a click.
    void Set_ItemIndex(int32_t aIndex);
    QButtonGroup *Buttons() const { return FButtons; }

signals:
    // The user clicked an item.
    void Clicked(int aIndex);

private:
    QButtonGroup *FButtons = nullptr;
};

// A decimals spinner and the axis whose number format it sets.
struct TDecimalsSpin
{
    QSpinBox *Spin;
    TGraphAxisTypes Axis;
};

class TForm_LayoutBase : public TForm_HelpBase
{
    Q_OBJECT

public:
    // The delays of the apply timer after the last keystroke and spin.
    static constexpr int32_t cTypingDelay = 1000;
    static constexpr int32_t cSpinDelay = 500;

    // The owner is a range dialog (it implements TRangeDialogOwner).
    bool IsOwnedByRangeDialog() const;
    // Opens the page of the axis and shows the dialog modelessly.
    void RangeDialog_Show(TGraphAxisTypes aGraphAxisType);
    // The timer's slot: applies what it waited for.
    void Timer_Edit_Timer();
    bool IsInternal() const { return FIsInternal; }

    QTabWidget *PageControl = nullptr;
    QLabel *Label_Err = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;
    QPushButton *Button_Close = nullptr;
    QPushButton *Button_Range = nullptr;
    QPushButton *Button_Legends = nullptr;
    QTimer *Timer_Edit = nullptr;
    TMVNEdit *NEd_AspectRatio = nullptr;

    // Builders of named controls, for the pages of the dialogs.
    static QLabel *New_Label(QWidget *aParent, const QString &aName, const QString &aText);
    static QCheckBox *New_Check(QWidget *aParent, const QString &aName, const QString &aText);
    // Items carry their enumeration value; the text is for display.
    static QComboBox *New_Combo(QWidget *aParent, const QString &aName, const QStringList &aItems);
    static QGroupBox *New_Group(QWidget *aParent, const QString &aName, const QString &aTitle);
    static QWidget *New_Page(const QString &aName);
    static void Select_ComboData(QComboBox *aCombo, int32_t aValue);
    static int32_t ComboData(const QComboBox *aCombo, int32_t aDefault);

    // The controls of the pages both dialogs have.
    QComboBox *Combo_GridStyle = nullptr;
    TLayoutRadioGroup *Radio_Sizing = nullptr;
    QCheckBox *CheckBox_LogDynAbsc = nullptr;
    QComboBox *Combo_UnitBracket = nullptr;
    QCheckBox *CheckBox_ShowBodeType = nullptr;
    TLayoutRadioGroup *Radio_LegendLayout = nullptr;
    TLayoutRadioGroup *Radio_HeaderAlign = nullptr;
    QCheckBox *CheckBox_ShowUserIcon = nullptr;
    QCheckBox *CheckBox_Transparent = nullptr;
    QComboBox *Combo_IconPos = nullptr;
    QCheckBox *CheckBox_ShowMarkers = nullptr;
    QCheckBox *CheckBox_ShowAnnots = nullptr;

protected:
    TForm_LayoutBase(QWidget *AOwner, TKGraph_Marker *aGraph);

    // Builds the frame around the pages the dialog added to PageControl.
    void Setup_Frame(const QString &aName, const QString &aCaption, int32_t aHelpContext);
    // The aspect-ratio edit with its note, for the "Grid" page.
    QWidget *Create_AspectRatioEdit(QWidget *aParent);

    // The shared pages and groups; aChanged runs on every user change.
    QGroupBox *Create_GridStyleGroup(QWidget *aPage, const std::function<void()> &aChanged);
    QGroupBox *Create_SizingGroup(QWidget *aPage, const std::function<void()> &aChanged);
    // The log-density group with its "Abscissa" box; a dialog inserts its
    // further boxes before the closing stretch.
    QGroupBox *Create_LogDynGroup(QWidget *aPage, const std::function<void(QObject *)> &aClicked);
    QWidget *Create_LegendsPage(const QString &aBodeTypeCaption,
                                const std::function<void()> &aChanged);
    QGroupBox *Create_UserIconGroup(QWidget *aPage, const QString &aNote,
                                    const std::function<void()> &aChanged);
    QGroupBox *Create_ShowItemsGroup(QWidget *aPage,
                                     const std::function<void(QObject *)> &aClicked);
    // The "Misc" page: the user-icon group with its note, and the boxes that
    // show markers and annotations.
    QWidget *Create_MiscPage(const QString &aIconNote, const std::function<void()> &aChanged);

    void Restart_EditTimer(QWidget *aSender, bool aBySpin);
    void Stop_EditTimer();
    // Writes a valid aspect ratio pending from the edit and re-lays out.
    void Apply_AspectRatio();
    // The aspect ratio from its edit when it is enabled and valid, silently.
    bool Read_AspectRatio(double &aValue);
    void Clear_Error();

    // Loads the controls of the shared pages and groups from the graph; the
    // sizing choice is the dialog's own.
    void Load_SharedControls();
    // The decimals of the axes and the centred x numbers, from the graph.
    void Load_LegendFormats(std::span<const TDecimalsSpin> aSpins, QCheckBox *aCentered);
    // Writes the shared pages and groups into the graph's layout style.
    void Store_SharedLayout();
    // The user-icon controls are enabled while the style has an icon.
    void Enable_UserIconControls();
    // A decimals spinner or the centred-numbers box changed: into the
    // graph's legend format, and the graph is updated.
    void Apply_LegendFormat(QObject *aSender, std::span<const TDecimalsSpin> aSpins,
                            QCheckBox *aCentered);
    // Shows or hides the graph's markers or annotations.
    void ShowItems_Click(QObject *aSender);
    // The legends dialog beside this one, owned by the graph; on OK its
    // values reach the graph, which is laid out anew.
    template <class TLegendsForm, class TGraph>
    void Run_LegendsDialog(TGraph *aGraph, TGraphLegendItemTypes aLegendType);
    // The range dialog placed beside this one (PlaceFormBesideControl's
    // position), modal; nothing for none.
    void Run_RangeDialog(std::unique_ptr<QDialog> aRange, int32_t aPosition);

    // The page of the axis, or the page shown last for an axis without one.
    void Open_AxisPage(TGraphAxisTypes aGraphAxisType);

    virtual void Open_LegendsDialog() = 0;
    virtual void Open_RangeDialog() = 0;
    virtual void Store_Page(int32_t aIndex) = 0;
    // The page shown last, kept for the program run.
    virtual int32_t Stored_Page() const = 0;
    // The page of an axis; -1 for an axis the dialog has no page for.
    virtual int32_t PageOfAxis(TGraphAxisTypes aGraphAxisType) const = 0;
    // Loads the controls as the dialog shows.
    virtual void Form_Show() = 0;

    void showEvent(QShowEvent *aEvent) override;
    void hideEvent(QHideEvent *aEvent) override;

    QPointer<TKGraph_Marker> FBaseGraph;
    QPointer<QWidget> FChangeSender;
    bool FChangeBySpin = false;
    bool FIsInternal = false;

private:
    void Relayout_Graph();
    void Range_Click();
    void Close_Click();
};

template <class TLegendsForm, class TGraph>
void TForm_LayoutBase::Run_LegendsDialog(TGraph *aGraph, TGraphLegendItemTypes aLegendType)
{
    if (!aGraph)
        return;
    Clear_Error();
    // Owned by the graph: a graph that goes away takes the dialog with it.
    const QPointer<TLegendsForm> form = new TLegendsForm(aGraph, aLegendType, aGraph);
    PlaceFormBesideControl(this, form, 0);
    form->SetParam();
    const bool accepted = form->exec() == QDialog::Accepted;
    if (form && accepted && FBaseGraph) {
        form->GetParam();
        Relayout_Graph();
    }
    delete form.data();
}

// The icon of a grid style in the grid-style combo.
QIcon Get_GridStyleIcon(TGridStyleTypes aStyle);
