/*
 * Builds the common frame, pages and controls of the graph layout dialogs and moves values between
 * those controls and the graph's layout style. A derived dialog creates its pages with the
 * builders here, the sizing group among them, and then calls Setup_Frame, which needs the
 * aspect-ratio edit to exist. Showing the dialog runs Form_Show, from which the loaders can fill
 * the controls; user changes come back through the callbacks handed to the builders. The aspect
 * ratio alone takes a detour over a timer, so that a half-typed number is not applied. FIsInternal
 * marks changes made by the code itself, and the handlers then do nothing.
 */
#include "MVLib/graphforms/XG_Layout_Form_Base.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// Radio groups

TLayoutRadioGroup::TLayoutRadioGroup(const QString &aName, const QString &aTitle,
                                     const QStringList &aItems, int32_t aColumns, QWidget *aParent)
    : QGroupBox(aTitle, aParent), FButtons(new QButtonGroup(this))
{
    setObjectName(aName);
    auto *layout = new QGridLayout(this);
    const int32_t columns = std::max(aColumns, int32_t(1));
    // Rounds up, so that a remainder gets a row of its own. The items run down the columns: five
    // items in two columns give (5 + 1) / 2 = 3 rows, and item 3 lands in row 0 of column 1.
    // Without items rows is 0, but then the loop with its division never runs.
    const int32_t rows = (int32_t(aItems.size()) + columns - 1) / columns;
    for (int32_t i = 0; i < aItems.size(); ++i) {
        auto *button = new QRadioButton(aItems[i], this);
        button->setObjectName(QStringLiteral("%1_%2").arg(aName).arg(i));
        FButtons->addButton(button, i);
        layout->addWidget(button, i % rows, i / rows);
    }
    // idClicked comes from user clicks and not from setChecked, which is why Set_ItemIndex can
    // load a value without raising Clicked.
    connect(FButtons, &QButtonGroup::idClicked, this, &TLayoutRadioGroup::Clicked);
}

// Gives -1 while no button is checked; Store_SharedLayout therefore raises the result to 0 before
// casting it to an enumeration.
int32_t TLayoutRadioGroup::ItemIndex() const
{
    return FButtons->checkedId();
}

void TLayoutRadioGroup::Set_ItemIndex(int32_t aIndex)
{
    // An index without a button is ignored and the former choice stays checked.
    if (QAbstractButton *button = FButtons->button(aIndex))
        button->setChecked(true);
}

// ---------------------------------------------------------------------------
// The frame

TForm_LayoutBase::TForm_LayoutBase(QWidget *AOwner, TKGraph_Marker *aGraph)
    : TForm_HelpBase(AOwner), FBaseGraph(aGraph)
{
    // Only the tab widget and the timer exist after construction, so that the derived dialog can
    // add its pages. The error label and the buttons stay null until Setup_Frame.
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    Timer_Edit = new QTimer(this);
    Timer_Edit->setObjectName(QStringLiteral("Timer_Edit"));
    Timer_Edit->setSingleShot(true);
    connect(Timer_Edit, &QTimer::timeout, this, &TForm_LayoutBase::Timer_Edit_Timer);
}

// Call this once, after the pages are built: it dereferences NEd_AspectRatio, which
// Create_SizingGroup creates by way of Create_AspectRatioEdit.
void TForm_LayoutBase::Setup_Frame(const QString &aName, const QString &aCaption,
                                   int32_t aHelpContext)
{
    setObjectName(aName);
    setWindowTitle(aCaption);
    Set_HelpContext(aHelpContext);

    Label_Err = new QLabel(this);
    Label_Err->setObjectName(QStringLiteral("Label_Err"));
    QPalette red = Label_Err->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    Label_Err->setPalette(red);
    Label_Err->setWordWrap(true);
    // The label can be attached only now, because the edit was created with its page, before the
    // label existed.
    NEd_AspectRatio->Set_AA_ErrMsgPanel(Label_Err);

    DialogButtons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    // The standard Cancel button only gets a new text. It keeps its reject role, so a click
    // arrives as the box's rejected signal and ends in Close_Click.
    Button_Close = DialogButtons->button(QDialogButtonBox::Cancel);
    Button_Close->setText(QStringLiteral("Close"));
    Button_Range =
        DialogButtons->addButton(QStringLiteral("&Range..."), QDialogButtonBox::ActionRole);
    Button_Range->setObjectName(QStringLiteral("Button_Range"));
    Button_Legends =
        DialogButtons->addButton(QStringLiteral("&Legends..."), QDialogButtonBox::ActionRole);
    Button_Legends->setObjectName(QStringLiteral("Button_Legends"));
    // Push buttons in a QDialog are auto-default, and Return typed in an edit would press one of
    // them. Return has to stay with the aspect-ratio edit, where it applies the number.
    for (QAbstractButton *button : DialogButtons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);
    connect(Button_Range, &QPushButton::clicked, this, &TForm_LayoutBase::Range_Click);
    connect(Button_Legends, &QPushButton::clicked, this, [this] { Open_LegendsDialog(); });
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &TForm_LayoutBase::Close_Click);
    connect(DialogButtons, &QDialogButtonBox::helpRequested, this,
            [this] { Show_HtmlHelp(4, this); });
    // Connected after the pages were added: a QTabWidget reports a current page as soon as the
    // first one is inserted, and that would overwrite the remembered page through Store_Page.
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int aIndex) { Store_Page(aIndex); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addWidget(Label_Err);
    layout->addWidget(DialogButtons);
}

// Creates the edit together with its caption and note and hooks up three ways to apply a number:
// the timer after a change, leaving the edit, and Return. Each of them leads to Apply_AspectRatio.
QWidget *TForm_LayoutBase::Create_AspectRatioEdit(QWidget *aParent)
{
    auto *box = new QWidget(aParent);
    NEd_AspectRatio = new TMVNEdit(box);
    NEd_AspectRatio->setObjectName(QStringLiteral("NEd_AspectRatio"));
    NEd_AspectRatio->Set_Range(0.1, 10.0);
    NEd_AspectRatio->Set_AA_Decimals(3);
    NEd_AspectRatio->Set_AA_Spin(sed_log);
    NEd_AspectRatio->Set_AA_SpinLogMin(0.1);
    NEd_AspectRatio->setFixedWidth(90);
    auto *caption = new QLabel(QStringLiteral("Aspect &ratio"), box);
    caption->setObjectName(QStringLiteral("Label_AspectRatio"));
    caption->setBuddy(NEd_AspectRatio->Edit());
    NEd_AspectRatio->Set_AA_CaptionLabel(caption);
    auto *note = new QLabel(QStringLiteral("Aspect ratio = H/W"), box);
    note->setObjectName(QStringLiteral("Label_AspectRatioNote"));
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption, 0, 0);
    layout->addWidget(NEd_AspectRatio, 0, 1);
    layout->addWidget(note, 1, 1);
    layout->setColumnStretch(2, 1);

    // Changes made while FIsInternal is set come from the code and must not start the timer, or
    // loading a value would write it back to the graph.
    NEd_AspectRatio->AA_OnChangeEx = [this](QObject *, bool aBySpin) {
        if (!FIsInternal)
            Restart_EditTimer(NEd_AspectRatio, aBySpin);
    };
    NEd_AspectRatio->OnExit = [this](QObject *) {
        // Leaving the edit applies a pending number at once instead of waiting for the timer.
        // Without a running timer nothing was changed since the last apply, and the graph is not
        // laid out again.
        if (Timer_Edit->isActive() && FChangeSender == NEd_AspectRatio) {
            Stop_EditTimer();
            Apply_AspectRatio();
        }
    };
    NEd_AspectRatio->AA_OnReturnPressed = [this](QObject *) {
        Stop_EditTimer();
        // Return works without a preceding change too, so the sender is set here by hand;
        // Apply_AspectRatio returns at once for any other sender.
        FChangeSender = NEd_AspectRatio;
        FChangeBySpin = false;
        Apply_AspectRatio();
    };
    return box;
}

bool TForm_LayoutBase::IsOwnedByRangeDialog() const
{
    // The parent is asked for the interface at run time. A dialog without a parent yields null
    // here and counts as not owned.
    return dynamic_cast<TRangeDialogOwner *>(parent()) != nullptr;
}

// Starting a running QTimer begins its delay anew, so only the last change of a series counts.
// With keystrokes 300 ms apart, the number is applied 1000 ms after the last one; after a spin it
// takes 500 ms.
void TForm_LayoutBase::Restart_EditTimer(QWidget *aSender, bool aBySpin)
{
    FChangeSender = aSender;
    FChangeBySpin = aBySpin;
    Timer_Edit->start(aBySpin ? cSpinDelay : cTypingDelay);
}

void TForm_LayoutBase::Stop_EditTimer()
{
    Timer_Edit->stop();
}

void TForm_LayoutBase::Timer_Edit_Timer()
{
    // The timer is single-shot and has already stopped when it fires. The call matters when this
    // public method is called directly while a delay is still running.
    Stop_EditTimer();
    // A dialog closed meanwhile, or a graph gone, takes nothing any more.
    if (FIsInternal || !FBaseGraph || !isVisible())
        return;
    Apply_AspectRatio();
}

// Returns false for a disabled edit without touching aValue, so a caller has to look at the result
// before using the number.
bool TForm_LayoutBase::Read_AspectRatio(double &aValue)
{
    if (!NEd_AspectRatio->isEnabled())
        return false;
    // Other controls take a valid number along, but leave its error to the edit.
    NEd_AspectRatio->Set_AA_ErrMsgPanel(nullptr);
    const bool valid = NEd_AspectRatio->GetNumber(aValue, true);
    // The label must be attached again before returning, since Apply_AspectRatio counts on it to
    // show the error of an invalid number.
    NEd_AspectRatio->Set_AA_ErrMsgPanel(Label_Err);
    return valid;
}

// Takes the number over only if the aspect-ratio edit was the last sender and the graph still
// exists. The style is written first, because the layout that follows has to work with the new
// ratio.
void TForm_LayoutBase::Apply_AspectRatio()
{
    if (FChangeSender != NEd_AspectRatio || !FBaseGraph)
        return;
    double value = 0;
    // An invalid number shows its error in the label and changes nothing.
    if (!NEd_AspectRatio->isEnabled() || !NEd_AspectRatio->GetNumber(value, true))
        return;
    // Reached only with a valid number, so an error left from an earlier attempt is out of date.
    Label_Err->clear();
    FBaseGraph->StyleLayout().FGrid.AspectRatio = value;
    FBaseGraph->LayoutChanged();
}

void TForm_LayoutBase::Clear_Error()
{
    Label_Err->clear();
}

void TForm_LayoutBase::Relayout_Graph()
{
    if (FBaseGraph)
        FBaseGraph->LayoutChanged();
}

// The graph must exist, as it is dereferenced unchecked, and the controls of all shared pages must
// have been built. FIsInternal is left as it is: a caller that wants the edit's change callback to
// stay quiet has to set it first.
void TForm_LayoutBase::Load_SharedControls()
{
    const TKGraph_Marker &graph = *FBaseGraph;
    const TGraphStyle_Layout &style = graph.StyleLayout();
    // The grid style is kept per graph type, so the one of the current type is shown. The combo
    // must already hold its items, because the selection goes by item data.
    Select_ComboData(Combo_GridStyle, graph.Get_GridStyle(graph.Get_GraphType()));
    NEd_AspectRatio->SetNumber(style.FGrid.AspectRatio);
    NEd_AspectRatio->Set_Modified(false);
    CheckBox_LogDynAbsc->setChecked(graph.Get_LogDyn(gar_xAxis));
    Radio_LegendLayout->Set_ItemIndex(style.FGrid.LegendLayout);
    Radio_HeaderAlign->Set_ItemIndex(style.FGrid.HeaderAlign);
    Select_ComboData(Combo_UnitBracket, style.FGrid.UnitBracketType);
    CheckBox_ShowBodeType->setChecked(style.FGrid.ShowBodeType);
    // The graph keeps hide flags while the boxes say "show", hence the negation here and in the
    // next line.
    CheckBox_ShowMarkers->setChecked(!graph.HideMarkers());
    CheckBox_ShowAnnots->setChecked(!graph.HideAnnots());
    CheckBox_ShowUserIcon->setChecked(style.FUserIcons.Show);
    CheckBox_Transparent->setChecked(style.FUserIcons.Transparent);
    Select_ComboData(Combo_IconPos, style.FUserIcons.IconPos);
}

void TForm_LayoutBase::Load_LegendFormats(std::span<const TDecimalsSpin> aSpins,
                                          QCheckBox *aCentered)
{
    for (const TDecimalsSpin &d : aSpins) {
        // Without the blocker setValue would emit valueChanged, and a slot connected to it would
        // take the loaded decimals for a user's change. The block ends with each pass of the loop.
        const QSignalBlocker block(d.Spin);
        d.Spin->setValue(FBaseGraph->Get_LegendFormat(d.Axis, false).DeciUnits.D);
    }
    aCentered->setChecked(FBaseGraph->StyleLayout().FGrid.HorizLegendCentered);
}

// Copies the controls into the style but does not lay the graph out. The log-density box and the
// boxes for markers and annotations are not stored here; their clicks go to handlers of their own.
void TForm_LayoutBase::Store_SharedLayout()
{
    TKGraph_Marker &graph = *FBaseGraph;
    TGraphStyle_Layout &style = graph.StyleLayout();
    // Only the entry of the current graph type is written, the styles of the other types stay. The
    // present value serves as default, so a combo without a selection changes nothing.
    style.FGrid.GridStyles[graph.Get_GraphType()] =
        TGridStyleTypes(ComboData(Combo_GridStyle, style.FGrid.GridStyles[graph.Get_GraphType()]));
    // Whatever is not the aspect-ratio item, including -1 for no item checked, becomes sizing to
    // the window.
    style.FGrid.SizingType =
        Radio_Sizing->ItemIndex() == gsz_AspectRatio ? gsz_AspectRatio : gsz_Window;
    double aspect = 0;
    // An invalid or disabled edit leaves the stored ratio alone, while the other settings are
    // still written.
    if (Read_AspectRatio(aspect))
        style.FGrid.AspectRatio = aspect;
    // ItemIndex gives -1 when nothing is checked; max turns that into 0, the first item, instead
    // of casting -1 to the enumeration.
    style.FGrid.LegendLayout =
        TGraphLegendLayoutTypes(std::max(Radio_LegendLayout->ItemIndex(), 0));
    style.FGrid.HeaderAlign = TGraphHeaderAlignTypes(std::max(Radio_HeaderAlign->ItemIndex(), 0));
    style.FGrid.UnitBracketType =
        TUnitBracketTypes(ComboData(Combo_UnitBracket, style.FGrid.UnitBracketType));
    style.FGrid.ShowBodeType = CheckBox_ShowBodeType->isChecked();
    style.FUserIcons.Show = CheckBox_ShowUserIcon->isChecked();
    style.FUserIcons.Transparent = CheckBox_Transparent->isChecked();
    style.FUserIcons.IconPos = TQuadCornerTypes(ComboData(Combo_IconPos, style.FUserIcons.IconPos));
}

void TForm_LayoutBase::Enable_UserIconControls()
{
    const TGraphUserIconsRec &icons = FBaseGraph->StyleLayout().FUserIcons;
    // One icon in either of the two slots is enough to enable all three controls.
    const bool hasIcon = Has_UserIcon(icons, 1) || Has_UserIcon(icons, 2);
    for (QWidget *w :
         {static_cast<QWidget *>(CheckBox_ShowUserIcon),
          static_cast<QWidget *>(CheckBox_Transparent), static_cast<QWidget *>(Combo_IconPos)})
        w->setEnabled(hasIcon);
}

// Finds the control that changed by comparing the sender with each spinner and with the box, so
// one handler can serve all of them. The graph is updated even if the sender matches none.
void TForm_LayoutBase::Apply_LegendFormat(QObject *aSender,
                                          std::span<const TDecimalsSpin> aSpins,
                                          QCheckBox *aCentered)
{
    if (FIsInternal || !FBaseGraph)
        return;
    Clear_Error();
    Stop_EditTimer();
    // Set during the write and the update, so that a change reported back to the dialog meanwhile
    // returns at the guard above. It has to be cleared again on the way out, or later user input
    // would be ignored.
    FIsInternal = true;
    for (const TDecimalsSpin &d : aSpins)
        if (aSender == d.Spin) {
            // Works on a copy of the whole format and writes it back, so that only the decimals
            // change and the other settings of the axis survive.
            TGraphLegendFormatRec format = FBaseGraph->Get_LegendFormat(d.Axis, false);
            format.DeciUnits.D = d.Spin->value();
            FBaseGraph->Set_LegendFormat(d.Axis, format);
        }
    if (aSender == aCentered)
        FBaseGraph->StyleLayout().FGrid.HorizLegendCentered = aCentered->isChecked();
    FBaseGraph->UpdateGraph();
    FIsInternal = false;
}

void TForm_LayoutBase::ShowItems_Click(QObject *aSender)
{
    if (FIsInternal || !FBaseGraph)
        return;
    Clear_Error();
    // Any sender other than the marker box counts as the annotation box. The state of the box is
    // not passed on, as the commands take no argument.
    if (aSender == CheckBox_ShowMarkers)
        FBaseGraph->Execute_Markers_ShowHide();
    else
        FBaseGraph->Execute_Annots_ShowHide();
}

void TForm_LayoutBase::Run_RangeDialog(std::unique_ptr<QDialog> aRange, int32_t aPosition)
{
    if (!aRange)
        return;
    PlaceFormBesideControl(this, aRange.get(), aPosition);
    // The unique_ptr cannot notice when someone else deletes the dialog during exec, but the
    // QPointer becomes null. Releasing the pointer then prevents a second delete. No member of
    // this form is used after exec, which matters if the form went away as well.
    const QPointer<QDialog> guard(aRange.get());
    aRange->exec();
    // The graph may have taken the dialog with it.
    if (!guard)
        (void)aRange.release();
}

void TForm_LayoutBase::Open_AxisPage(TGraphAxisTypes aGraphAxisType)
{
    // An axis without a page gives -1 and falls back to the page shown last. That index is checked
    // against the page count too, so a value that does not fit leaves the current page as it is.
    int32_t page = PageOfAxis(aGraphAxisType);
    if (page < 0)
        page = Stored_Page();
    if (page >= 0 && page < PageControl->count())
        PageControl->setCurrentIndex(page);
}

void TForm_LayoutBase::RangeDialog_Show(TGraphAxisTypes aGraphAxisType)
{
    // The page is switched before showing, and only for an axis that has one; otherwise the
    // current page stays. If the dialog is already visible, show() causes no show event and the
    // controls are not reloaded, but raise() and activateWindow() still bring it forward.
    if (PageOfAxis(aGraphAxisType) >= 0)
        Open_AxisPage(aGraphAxisType);
    show();
    raise();
    activateWindow();
}

void TForm_LayoutBase::showEvent(QShowEvent *aEvent)
{
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. Only a show by the program loads the controls, and it does so before the base
    // class handles the event.
    if (!aEvent->spontaneous())
        Form_Show();
    TForm_HelpBase::showEvent(aEvent);
}

void TForm_LayoutBase::hideEvent(QHideEvent *aEvent)
{
    // A number typed but not yet applied is applied, as leaving the edit does.
    if (!aEvent->spontaneous() && Timer_Edit->isActive()) {
        // The timer slot does nothing once the dialog is hidden, so a ratio typed less than a
        // second before closing would be lost without this. Minimizing is spontaneous and leaves
        // the timer running.
        Stop_EditTimer();
        Apply_AspectRatio();
    }
    TForm_HelpBase::hideEvent(aEvent);
}

void TForm_LayoutBase::Range_Click()
{
    // If a range dialog owns this form, that one is shown again instead of opening a second one.
    if (auto *owner = dynamic_cast<TRangeDialogOwner *>(parent())) {
        owner->Show_RangeDialog();
        return;
    }
    Open_RangeDialog();
}

void TForm_LayoutBase::Close_Click()
{
    // Under a range dialog the form runs modelessly and is closed like a window; otherwise
    // reject() ends a modal run with the result Rejected.
    if (IsOwnedByRangeDialog())
        close();
    else
        reject();
}

// ---------------------------------------------------------------------------
// Grid-style pictures

QIcon Get_GridStyleIcon(TGridStyleTypes aStyle)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined contents, so it must be filled before painting. Transparent lets
    // the combo's background show through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const bool inside = aStyle == gs_Inside || aStyle == gs_InsideTicks;
    const bool ticks = aStyle == gs_OutsideTicks || aStyle == gs_InsideTicks;
    // The outside styles use a smaller frame, shifted to the right, which keeps a margin free at
    // the left and below for the strokes drawn at the end.
    const QRect frame = inside ? QRect(1, 1, 14, 14) : QRect(5, 1, 10, 10);
    p.setPen(QColor(0, 0, 128));
    p.drawRect(frame);
    p.setPen(QColor(128, 128, 128));
    for (int32_t i = 1; i < 3; ++i) {
        // Divides the frame into thirds with integer arithmetic. For the inside frame (left 1,
        // width 14) the lines fall on x = 1 + 14 / 3 = 5 and 1 + 28 / 3 = 10; for the outside one
        // (left 5, width 10) on 8 and 11.
        const int32_t x = frame.left() + i * frame.width() / 3;
        const int32_t y = frame.top() + i * frame.height() / 3;
        if (ticks) {
            // Tick styles draw only three pixels at the bottom and left edges, where the other
            // styles draw the line across the whole frame.
            p.drawLine(x, frame.bottom() - 2, x, frame.bottom());
            p.drawLine(frame.left(), y, frame.left() + 2, y);
        } else {
            p.drawLine(x, frame.top(), x, frame.bottom());
            p.drawLine(frame.left(), y, frame.right(), y);
        }
    }
    if (!inside) {
        p.setPen(Qt::black);
        p.drawLine(1, 3, 3, 3);
        p.drawLine(1, 8, 3, 8);
        p.drawLine(7, 13, 9, 13);
        p.drawLine(12, 13, 14, 13);
    }
    return QIcon(pixmap);
}

// ---------------------------------------------------------------------------
// Shared pages

QLabel *TForm_LayoutBase::New_Label(QWidget *aParent, const QString &aName, const QString &aText)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(aName);
    return label;
}

QCheckBox *TForm_LayoutBase::New_Check(QWidget *aParent, const QString &aName, const QString &aText)
{
    auto *box = new QCheckBox(aText, aParent);
    box->setObjectName(aName);
    return box;
}

QComboBox *TForm_LayoutBase::New_Combo(QWidget *aParent, const QString &aName,
                                       const QStringList &aItems)
{
    auto *combo = new QComboBox(aParent);
    combo->setObjectName(aName);
    // Each item carries its position as data, so the texts must be listed in the order of an
    // enumeration that counts from 0 without gaps.
    for (int32_t i = 0; i < aItems.size(); ++i)
        combo->addItem(aItems[i], i);
    // Keeps the list between 1 and 8 visible rows: 4 items show 4, 12 items show 8 and scroll, and
    // an empty combo still gets 1.
    combo->setMaxVisibleItems(std::min<int32_t>(8, std::max<int32_t>(1, combo->count())));
    return combo;
}

QGroupBox *TForm_LayoutBase::New_Group(QWidget *aParent, const QString &aName,
                                       const QString &aTitle)
{
    auto *group = new QGroupBox(aTitle, aParent);
    group->setObjectName(aName);
    return group;
}

QWidget *TForm_LayoutBase::New_Page(const QString &aName)
{
    // Has no parent yet. The page belongs to the caller until it is added to the tab widget, which
    // then takes it over.
    auto *page = new QWidget;
    page->setObjectName(aName);
    return page;
}

void TForm_LayoutBase::Select_ComboData(QComboBox *aCombo, int32_t aValue)
{
    // findData gives -1 for a value the combo does not hold, and nothing is selected then.
    // ComboData answers that state with its default, so storing keeps a value that could not be
    // shown.
    aCombo->setCurrentIndex(aCombo->findData(aValue));
}

int32_t TForm_LayoutBase::ComboData(const QComboBox *aCombo, int32_t aDefault)
{
    bool ok = false;
    const int32_t value = aCombo->currentData().toInt(&ok);
    return ok ? value : aDefault;
}

QGroupBox *TForm_LayoutBase::Create_GridStyleGroup(QWidget *aPage,
                                                   const std::function<void()> &aChanged)
{
    QGroupBox *gridGroup =
        New_Group(aPage, QStringLiteral("Group_GridLayout"), QStringLiteral("Grid layout"));
    // The combo is left empty here; the dialog has to add the styles, each with its enumeration
    // value as item data, before Load_SharedControls can select one.
    Combo_GridStyle = new QComboBox(gridGroup);
    Combo_GridStyle->setObjectName(QStringLiteral("Combo_GridStyle"));
    auto *styleLabel =
        New_Label(gridGroup, QStringLiteral("Label_GridStyle"), QStringLiteral("Grid &style"));
    styleLabel->setBuddy(Combo_GridStyle);
    auto *gridLayout = new QHBoxLayout(gridGroup);
    gridLayout->addWidget(styleLabel);
    gridLayout->addWidget(Combo_GridStyle, 1);
    // activated is emitted for a user's choice only, not for setCurrentIndex, so loading the combo
    // does not run aChanged. The callback is captured by value because the reference ends with
    // this call.
    connect(Combo_GridStyle, &QComboBox::activated, this, [aChanged] { aChanged(); });
    return gridGroup;
}

QGroupBox *TForm_LayoutBase::Create_SizingGroup(QWidget *aPage,
                                                const std::function<void()> &aChanged)
{
    QGroupBox *sizingGroup =
        New_Group(aPage, QStringLiteral("Group_Sizing"), QStringLiteral("Sizing"));
    // Store_SharedLayout compares the item index with gsz_AspectRatio directly, so the order of
    // the two items must follow the enumeration.
    Radio_Sizing = new TLayoutRadioGroup(
        QStringLiteral("Radio_Sizing"), QString(),
        {QStringLiteral("To window"), QStringLiteral("Aspect ratio")}, 1, sizingGroup);
    connect(Radio_Sizing, &TLayoutRadioGroup::Clicked, this, [aChanged] { aChanged(); });
    auto *sizingLayout = new QHBoxLayout(sizingGroup);
    sizingLayout->addWidget(Radio_Sizing);
    sizingLayout->addWidget(Create_AspectRatioEdit(sizingGroup), 1);
    return sizingGroup;
}

QGroupBox *TForm_LayoutBase::Create_LogDynGroup(QWidget *aPage,
                                                const std::function<void(QObject *)> &aClicked)
{
    QGroupBox *logGroup = New_Group(aPage, QStringLiteral("Group_LogDyn"),
                                    QStringLiteral("Density of log-axis depends on size"));
    CheckBox_LogDynAbsc =
        New_Check(logGroup, QStringLiteral("CheckBox_LogDynAbsc"), QStringLiteral("Abscissa"));
    auto *logLayout = new QHBoxLayout(logGroup);
    logLayout->addWidget(CheckBox_LogDynAbsc);
    logLayout->addStretch();
    // The local copy lets the lambda hold the box itself and hand it to aClicked as the sender, so
    // one handler can tell several boxes apart.
    QCheckBox *box = CheckBox_LogDynAbsc;
    connect(box, &QCheckBox::clicked, this, [aClicked, box] { aClicked(box); });
    return logGroup;
}

QWidget *TForm_LayoutBase::Create_LegendsPage(const QString &aBodeTypeCaption,
                                              const std::function<void()> &aChanged)
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_Legends"));
    QGroupBox *textGroup = New_Group(page, QStringLiteral("Group_LegendText"),
                                     QStringLiteral("Legend textual layout"));
    // The position of a text is stored as the unit bracket type, so new entries must keep to the
    // order of TUnitBracketTypes.
    Combo_UnitBracket =
        New_Combo(textGroup, QStringLiteral("Combo_UnitBracket"),
                  {QStringLiteral("Hide units"), QStringLiteral("Just units"),
                   QStringLiteral("Parentheses"), QStringLiteral("Square brackets")});
    auto *unitLabel = New_Label(textGroup, QStringLiteral("Label_UnitBracket"),
                                QStringLiteral("Format of Units"));
    unitLabel->setBuddy(Combo_UnitBracket);
    CheckBox_ShowBodeType =
        New_Check(textGroup, QStringLiteral("CheckBox_ShowBodeType"), aBodeTypeCaption);
    auto *textLayout = new QGridLayout(textGroup);
    textLayout->addWidget(unitLabel, 0, 0);
    textLayout->addWidget(Combo_UnitBracket, 0, 1);
    textLayout->addWidget(CheckBox_ShowBodeType, 1, 0, 1, 2);
    textLayout->setColumnStretch(2, 1);
    connect(Combo_UnitBracket, &QComboBox::activated, this, [aChanged] { aChanged(); });
    connect(CheckBox_ShowBodeType, &QCheckBox::clicked, this, [aChanged] { aChanged(); });

    // As with the combo above, the item numbers of both radio groups are cast straight to their
    // enumerations when stored, which fixes the order of the texts.
    Radio_LegendLayout = new TLayoutRadioGroup(
        QStringLiteral("Radio_LegendLayout"), QStringLiteral("Axis legend orientation"),
        {QStringLiteral("Horizonal layout"), QStringLiteral("Vertical layout")}, 1, page);
    Radio_HeaderAlign = new TLayoutRadioGroup(
        QStringLiteral("Radio_HeaderAlign"), QStringLiteral("Header alignment"),
        {QStringLiteral("Header left aligned"), QStringLiteral("Header centered")}, 1, page);
    auto *note = New_Label(page, QStringLiteral("Label_HeaderNote"),
                           QStringLiteral("Note, an extra Header is only visible if embedded in "
                                          "\"Export as Picture\" or in Editor."));
    note->setWordWrap(true);
    for (TLayoutRadioGroup *group : {Radio_LegendLayout, Radio_HeaderAlign})
        connect(group, &TLayoutRadioGroup::Clicked, this, [aChanged] { aChanged(); });

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(textGroup);
    layout->addWidget(Radio_LegendLayout);
    layout->addWidget(Radio_HeaderAlign);
    layout->addWidget(note);
    layout->addStretch();
    return page;
}

QGroupBox *TForm_LayoutBase::Create_UserIconGroup(QWidget *aPage, const QString &aNote,
                                                  const std::function<void()> &aChanged)
{
    QGroupBox *icon =
        New_Group(aPage, QStringLiteral("Group_UserIcon"), QStringLiteral("User icon"));
    CheckBox_ShowUserIcon =
        New_Check(icon, QStringLiteral("CheckBox_ShowUserIcon"), QStringLiteral("Show user icon"));
    CheckBox_ShowUserIcon->setToolTip(QStringLiteral("Display the user icon"));
    CheckBox_Transparent =
        New_Check(icon, QStringLiteral("CheckBox_Transparent"), QStringLiteral("Transparent"));
    CheckBox_Transparent->setToolTip(QStringLiteral("Background of user icon transparent"));
    // The corners run clockwise from the top left, and their positions are stored as
    // TQuadCornerTypes values; sorting the texts differently would move the icon to another
    // corner.
    Combo_IconPos = New_Combo(icon, QStringLiteral("Combo_IconPos"),
                              {QStringLiteral("Top left"), QStringLiteral("Top right"),
                               QStringLiteral("Bottom right"), QStringLiteral("Bottom left")});
    auto *posLabel = New_Label(icon, QStringLiteral("Label_IconPos"), QStringLiteral("Position"));
    posLabel->setBuddy(Combo_IconPos);
    auto *note = New_Label(icon, QStringLiteral("Label_IconNote"), aNote);
    note->setWordWrap(true);
    auto *iconLayout = new QGridLayout(icon);
    iconLayout->addWidget(CheckBox_ShowUserIcon, 0, 0, 1, 2);
    iconLayout->addWidget(CheckBox_Transparent, 1, 0, 1, 2);
    iconLayout->addWidget(posLabel, 2, 0);
    iconLayout->addWidget(Combo_IconPos, 2, 1);
    iconLayout->addWidget(note, 3, 0, 1, 3);
    iconLayout->setColumnStretch(2, 1);
    connect(CheckBox_ShowUserIcon, &QCheckBox::clicked, this, [aChanged] { aChanged(); });
    connect(CheckBox_Transparent, &QCheckBox::clicked, this, [aChanged] { aChanged(); });
    connect(Combo_IconPos, &QComboBox::activated, this, [aChanged] { aChanged(); });
    return icon;
}

QGroupBox *TForm_LayoutBase::Create_ShowItemsGroup(QWidget *aPage,
                                                   const std::function<void(QObject *)> &aClicked)
{
    QGroupBox *items = New_Group(aPage, QStringLiteral("Group_ShowItems"), QString());
    CheckBox_ShowMarkers =
        New_Check(items, QStringLiteral("CheckBox_ShowMarkers"), QStringLiteral("Show markers   "));
    CheckBox_ShowAnnots =
        New_Check(items, QStringLiteral("CheckBox_ShowAnnots"), QStringLiteral("Show annotations"));
    auto *itemsLayout = new QHBoxLayout(items);
    for (QCheckBox *box : {CheckBox_ShowMarkers, CheckBox_ShowAnnots}) {
        itemsLayout->addWidget(box);
        // Captures the loop variable by value, so each connection keeps its own box and passes it
        // on as the sender.
        connect(box, &QCheckBox::clicked, this, [aClicked, box] { aClicked(box); });
    }
    itemsLayout->addStretch();
    return items;
}

QWidget *TForm_LayoutBase::Create_MiscPage(const QString &aIconNote,
                                           const std::function<void()> &aChanged)
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_Misc"));
    QGroupBox *icon = Create_UserIconGroup(page, aIconNote, aChanged);
    // These boxes bypass aChanged: they run a command of the graph directly and have no part in
    // Store_SharedLayout, unlike the user-icon controls above.
    QGroupBox *items =
        Create_ShowItemsGroup(page, [this](QObject *aSender) { ShowItems_Click(aSender); });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(icon);
    layout->addWidget(items);
    layout->addStretch();
    return page;
}
