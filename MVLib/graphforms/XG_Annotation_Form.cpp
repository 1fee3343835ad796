/*
 * Runs a modal dialog that edits the text, format and box of one or more graph annotations.
 * Execute_AnnotsDialog creates the form, and Set_Param binds the annotations and fills the
 * controls under FIsInternal so that this does not count as user input. With one annotation, a
 * change on the Format or Box page goes through Checks_Click straight to DialogButtons_ClickOk;
 * with several, changes wait for the Apply button and fields left "Ambiguous" keep their values.
 * FSizeChanged tells whether the user set a size, as the list may show another than the stored
 * one. Annotations are looked up in the graph again before they are written.
 */
#include "MVLib/graphforms/XG_Annotation_Form.h"

#include "MVLib/K_FlagScope.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/KI_RichView_Params.h"
#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graph/XG_Annotation_RichView.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graphforms/XG_Annotation_Editor.h"
#include "MVLib/graphforms/XG_Annotation_Legend_Form.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphforms/XG_Dialog_Utils.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shared by all dialogs of the running program: done() stores the page and Show_RememberedPage
// reads it.
int32_t GRememberedPage = 0;
const QString cAmbiguous = QStringLiteral("Ambiguous");

// These numbers follow the order of the addTab calls in Setup_FormAnnot and have to change with
// it.
constexpr int cPageText = 0;
constexpr int cPageFormat = 1;

bool HasAmbiguousItem(const TRadioGroupBox *aGroup, int32_t aItems)
{
    // aItems is the number of real choices, so anything beyond it is the extra entry. A group of 3
    // alignments that counts 4 items has it.
    return aGroup->Count() > aItems;
}

void Mark_Ambiguous(TRadioGroupBox *aGroup, int32_t aItems)
{
    // The entry is added once, however many annotations differ. It lies behind the real choices,
    // so its index equals aItems.
    if (!HasAmbiguousItem(aGroup, aItems))
        aGroup->AddItem(cAmbiguous);
    aGroup->Set_ItemIndex(aItems);
}

// A real choice of the group, or -1 while "Ambiguous" (or nothing) is chosen.
int32_t RealChoice(const TRadioGroupBox *aGroup, int32_t aItems)
{
    const int32_t i = aGroup->ItemIndex();
    return i >= 0 && i < aItems ? i : -1;
}

void Drop_Ambiguous(TRadioGroupBox *aGroup, int32_t aItems)
{
    // The extra entry goes once a real choice is selected; while it is itself selected, the values
    // still differ and it stays.
    if (HasAmbiguousItem(aGroup, aItems) && RealChoice(aGroup, aItems) >= 0)
        aGroup->DeleteItem(aItems);
}

QGroupBox *Create_Group(QWidget *aParent, const char *aName, const QString &aTitle)
{
    auto *group = new QGroupBox(aTitle, aParent);
    group->setObjectName(QString::fromLatin1(aName));
    return group;
}
} // namespace

int32_t AnnotForm_RememberedPage()
{
    return GRememberedPage;
}

void Set_AnnotForm_RememberedPage(int32_t aPage)
{
    // The number is stored unchecked; Show_RememberedPage brings it into the range of the pages.
    GRememberedPage = aPage;
}

const std::vector<int32_t> &AnnotFontMag_Items()
{
    // The values have to ascend, as Get_FontMagIndex keeps the last one that is not too large, and
    // 100 has to stay at index 4, which is returned there by number.
    static const std::vector<int32_t> items = {10, 20, 50, 75, 100, 120, 150, 200, 250, 300, 400, 500};
    return items;
}

int32_t Get_FontMagIndex(int32_t aPercent)
{
    const std::vector<int32_t> &items = AnnotFontMag_Items();
    if (aPercent > items.back())
        return 4; // "100"
    // The nearest entry at or below the value is taken: 130 gives 120 at index 5, and 5 gives -1,
    // which is shown as an empty field. Set_FontMag therefore marks the size as not changed by the
    // user.
    int32_t index = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] <= aPercent)
            index = int32_t(i);
    return index;
}

// The graph as the editor's rich text sees it.
class TForm_Annot::TTextLink : public TRichTextGraph
{
public:
    explicit TTextLink(TKGraph_Marker *aGraph) : FGraph(aGraph) {}

    TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes aItem) const override
    {
        return FGraph ? FGraph->Get_BkGroundColor(aItem) : TBkGroundColorRec{};
    }
    void Get_FontName(QString &Name) const override
    {
        // The graph is held weakly, and the queries here fall back to fixed values once it is
        // gone, so the editor can still lay out its text.
        Name = FGraph ? FGraph->Get_FontName() : QStringLiteral("Verdana");
    }
    int32_t Get_FontSize(TGraphLegendTypes LegendType) const override
    {
        return FGraph ? FGraph->Get_FontSize(LegendType) : 8;
    }
    int32_t Get_LayoutFontSize() const override
    {
        return FGraph ? FGraph->StyleLayout().FFont.Size : 8;
    }
    bool IsCurveGraph() const override { return FGraph && FGraph->IsCurveGraph(); }
    bool HasLegends(bool CheckOnItems) const override
    {
        return FGraph && FGraph->HasLegends(CheckOnItems);
    }
    const TCurveDataBase *Get_CurveOnID(int64_t anID) const override
    {
        return FGraph ? FGraph->Get_CurveOnID(anID) : nullptr;
    }
    void DrawLegend(const TCurveDataBase *CD, QPainter &aCanvas, const TRect &Rect, bool WithText,
                    bool IsSelected, bool IsExternal) const override
    {
        // A sample is drawn only if the graph is a curve graph and the data is a curve of its
        // kind; otherwise the place stays empty. The const is cast away because the graph's
        // DrawLegend takes a non-const curve.
        auto *curves = dynamic_cast<TKGraph_Curves *>(FGraph.data());
        auto *curve = dynamic_cast<const TCurveDataGraph *>(CD);
        if (curves && curve)
            curves->DrawLegend(const_cast<TCurveDataGraph *>(curve), aCanvas, Rect, WithText,
                               IsSelected, IsExternal);
    }

private:
    // A QPointer turns null by itself when the graph is destroyed, which the checks above rely on.
    QPointer<TKGraph_Marker> FGraph;
};

// ---------------------------------------------------------------------------
// Creation

TForm_Annot::TForm_Annot(QWidget *AOwner, TKGraph_Marker *aGraph)
    : TForm_HelpBase(AOwner), FGraph(aGraph), FTextLink(std::make_unique<TTextLink>(aGraph))
{
    // The controls are built after FTextLink, which Setup_Editor hands to the editor. The legend
    // dialog is created for curve graphs alone; Insert_CurveLegends returns at once when there is
    // none.
    Setup_FormAnnot();
    if (auto *curves = dynamic_cast<TKGraph_Curves *>(aGraph))
        FAnnotCurves = new TForm_AnnotCurves(this, curves);
}

// Defined here, where TTextLink is a complete class, because destroying FTextLink has to delete
// one.
TForm_Annot::~TForm_Annot() = default;

void TForm_Annot::Setup_FormAnnot()
{
    setObjectName(QStringLiteral("Form_Annot"));
    setWindowTitle(QStringLiteral("Annotation"));
    Setup_GraphDialogForm(this, 1370);
    setSizeGripEnabled(true);

    // The order matters: the actions connect to the editor, and the pages put both the actions and
    // the editor into their layouts.
    FRichViewEdit = new TAnnotRichViewEdit(this);
    Setup_Actions();

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheet_Text = Setup_PageText();
    TabSheet_Format = Setup_PageFormat();
    TabSheet_Box = Setup_PageBox();
    PageControl->addTab(TabSheet_Text, QStringLiteral("Text"));
    PageControl->addTab(TabSheet_Format, QStringLiteral("Format"));
    PageControl->addTab(TabSheet_Box, QStringLiteral("Box"));

    Label_MultiHint = Create_DialogLabel(this, "Label_MultiHint",
                                         QStringLiteral("Click Apply to assign new settings"));
    Label_MultiHint->setStyleSheet(QStringLiteral("color: grey"));
    DialogButtons = Create_DialogButtons(this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton *apply = DialogButtons->button(QDialogButtonBox::Ok);
    apply->setText(QStringLiteral("&Apply"));
    apply->setAutoDefault(false);
    apply->setDefault(false);
    DialogButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Close"));
    // The Ok button serves as Apply: its signal leads to the applying method and not to accept(),
    // so the dialog stays open until it is closed.
    connect(DialogButtons, &QDialogButtonBox::accepted, this, &TForm_Annot::DialogButtons_ClickOk);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label_MultiHint, 1);
    bottom->addWidget(DialogButtons);
    layout->addLayout(bottom);
    resize(520, 400);
}

QAction *TForm_Annot::Create_Action(const char *aName, const QString &aCaption,
                                    const QKeySequence &aKey, bool aCheckable)
{
    auto *action = new QAction(aCaption, this);
    action->setObjectName(QString::fromLatin1(aName));
    action->setShortcut(aKey);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(aCheckable);
    // A shortcut works once its action belongs to a widget. Adding it to the form makes the keys
    // work in the whole window, even for an action that is in no visible menu.
    addAction(action);
    return action;
}

void TForm_Annot::Setup_Actions()
{
    Action_RV_Bold = Create_Action("Action_RV_Bold", QStringLiteral("&Bold"), QKeySequence(Qt::CTRL | Qt::Key_B), true);
    Action_RV_Italic = Create_Action("Action_RV_Italic", QStringLiteral("&Italic"), QKeySequence(Qt::CTRL | Qt::Key_I), true);
    Action_RV_Underline = Create_Action("Action_RV_Underline", QStringLiteral("&Underline"), QKeySequence(Qt::CTRL | Qt::Key_U), true);
    Action_RV_InsertPic = Create_Action("Action_RV_InsertPic", QStringLiteral("&Insert picture..."), QKeySequence(), false);
    Action_RV_InsertCurve = Create_Action("Action_RV_InsertCurve", QStringLiteral("Insert curve legend..."), QKeySequence(Qt::CTRL | Qt::Key_L), false);
    Action_RV_NormalFont = Create_Action("Action_RV_NormalFont", QStringLiteral("Reset to normal font"), QKeySequence(Qt::CTRL | Qt::Key_N), false);
    Action_RV_NormalFont->setToolTip(QStringLiteral("Normal"));
    Action_Edit_Undo = Create_Action("Action_Edit_Undo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), false);
    Action_Edit_Copy = Create_Action("Action_Edit_Copy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), false);
    Action_Edit_Cut = Create_Action("Action_Edit_Cut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), false);
    Action_Edit_Paste = Create_Action("Action_Edit_Paste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), false);
    Action_Edit_SelectAll = Create_Action("Action_Edit_SelectAll", QStringLiteral("Select &all"), QKeySequence(Qt::CTRL | Qt::Key_A), false);
    Action_Edit_Delete = Create_Action("Action_Edit_Delete", QStringLiteral("&Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete), false);

    // The numbers are the cases of Style_Conversion. A checkable action has already switched when
    // triggered arrives, so the new state can be read there; setChecked does not emit triggered,
    // so showing the caret's style changes no text.
    connect(Action_RV_Bold, &QAction::triggered, this, [this] { Style_Conversion(1); });
    connect(Action_RV_Italic, &QAction::triggered, this, [this] { Style_Conversion(2); });
    connect(Action_RV_Underline, &QAction::triggered, this, [this] { Style_Conversion(3); });
    connect(Action_RV_InsertPic, &QAction::triggered, this, [this] {
        Insert_PictureFromFile(QStringLiteral("Graphs"), FRichViewEdit);
    });
    connect(Action_RV_InsertCurve, &QAction::triggered, this, &TForm_Annot::Insert_CurveLegends);
    connect(Action_RV_NormalFont, &QAction::triggered, this, [this] { Remove_LegendRefs(FRichViewEdit); });
    connect(Action_Edit_Undo, &QAction::triggered, FRichViewEdit, &QTextEdit::undo);
    connect(Action_Edit_Copy, &QAction::triggered, FRichViewEdit, &QTextEdit::copy);
    connect(Action_Edit_Cut, &QAction::triggered, FRichViewEdit, &QTextEdit::cut);
    connect(Action_Edit_Paste, &QAction::triggered, FRichViewEdit, &QTextEdit::paste);
    connect(Action_Edit_SelectAll, &QAction::triggered, FRichViewEdit, &QTextEdit::selectAll);
    // The cursor is a copy, but its edit reaches the editor's document. Without a selection
    // nothing is removed.
    connect(Action_Edit_Delete, &QAction::triggered, this, [this] {
        FRichViewEdit->textCursor().removeSelectedText();
    });
}

QWidget *TForm_Annot::Setup_PageText()
{
    // The page has no parent yet; addTab gives it one.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Text"));
    ToolBar = new QToolBar(page);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto addButton = [this](const char *aName, QAction *aAction, const QString &aText) {
        auto *b = new QToolButton(ToolBar);
        b->setObjectName(QString::fromLatin1(aName));
        // The default action writes its own caption to the button, so the short text has to be set
        // after it.
        b->setDefaultAction(aAction);
        b->setText(aText);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        ToolBar->addWidget(b);
        return b;
    };
    BtnInsertCurve = addButton("BtnInsertCurve", Action_RV_InsertCurve, QStringLiteral("Legend"));
    BtnNormal = addButton("BtnNormal", Action_RV_NormalFont, QStringLiteral("Normal"));
    BtnBold = addButton("BtnBold", Action_RV_Bold, QStringLiteral("B"));
    BtnItalic = addButton("BtnItalic", Action_RV_Italic, QStringLiteral("I"));
    BtnUnderline = addButton("BtnUnderline", Action_RV_Underline, QStringLiteral("U"));
    QFont f = BtnBold->font();
    f.setBold(true);
    BtnBold->setFont(f);
    f.setBold(false);
    f.setItalic(true);
    BtnItalic->setFont(f);
    f.setItalic(false);
    f.setUnderline(true);
    BtnUnderline->setFont(f);

    ColorSelector = new TColorSelectorButton(ToolBar, "ColorSelector", QStringLiteral("Automatic"));
    ColorSelector->setText(QStringLiteral("A"));
    ColorSelector->setToolTip(QStringLiteral("Text color"));
    // Set silently, so no text changes. The main part of the button colours text red until another
    // colour is chosen.
    ColorSelector->Set_SelectedColor(clRed);
    // Chosen comes from the palette and from the main part of the button alike. The focus goes
    // back to the editor so that typing can go on.
    connect(ColorSelector, &TColorSelectorButton::Chosen, this, [this] {
        Style_Conversion(4);
        FRichViewEdit->setFocus();
    });
    ToolBar->addWidget(ColorSelector);
    CharacterSelector = new TCharacterSelectorButton(ToolBar, "CharacterSelector");
    CharacterSelector->setToolTip(QStringLiteral("Insert symbol"));
    connect(CharacterSelector, &TCharacterSelectorButton::CharChosen, this, &TForm_Annot::Insert_Symbol);
    ToolBar->addWidget(CharacterSelector);

    Setup_Editor();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(ToolBar);
    layout->addWidget(FRichViewEdit, 1);
    return page;
}

void TForm_Annot::Setup_Editor()
{
    PopupMenu_Editor = new QMenu(this);
    PopupMenu_Editor->setObjectName(QStringLiteral("PopupMenu_Editor"));
    PopupMenu_Editor->addAction(Action_Edit_Undo);
    PopupMenu_Editor->addSeparator();
    PopupMenu_Editor->addActions({Action_Edit_Cut, Action_Edit_Copy, Action_Edit_Paste,
                                  Action_Edit_Delete, Action_Edit_SelectAll});
    PopupMenu_Editor->addSeparator();
    PopupMenu_Editor->addActions({Action_RV_Bold, Action_RV_Italic, Action_RV_Underline});
    PopupMenu_Editor->addSeparator();
    PopupMenu_Editor->addActions({Action_RV_InsertPic, Action_RV_InsertCurve});

    FRichViewEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FRichViewEdit, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The clipboard may have changed since the last update, and no signal connected here
        // reports that, so the actions are refreshed before the menu shows.
        ActionList_RichEditor_Update();
        // The position comes in viewport coordinates. Its screen point is kept so that the legend
        // dialog can open where the menu was; a command from the toolbar or a key finds none and
        // uses the editor's side instead.
        FMenuPoint = FRichViewEdit->viewport()->mapToGlobal(p);
        PopupMenu_Editor->popup(*FMenuPoint);
    });
    // A command chosen in the menu runs before this.
    connect(PopupMenu_Editor, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { FMenuPoint.reset(); }); });
    FRichViewEdit->Set_TextGraph(FTextLink.get());
    connect(FRichViewEdit, &QTextEdit::currentCharFormatChanged, this, &TForm_Annot::CurTextStyleChanged);
    // Undo, copy, cut and the other commands follow the editor through these signals, which all
    // lead to the same update.
    for (auto signal : {&QTextEdit::selectionChanged, &QTextEdit::textChanged})
        connect(FRichViewEdit, signal, this, &TForm_Annot::ActionList_RichEditor_Update);
    connect(FRichViewEdit, &QTextEdit::undoAvailable, this, &TForm_Annot::ActionList_RichEditor_Update);
}

QWidget *TForm_Annot::Setup_PageFormat()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Format"));
    Group_Font = Create_Group(page, "Group_Font", QStringLiteral("Font"));
    QLabel *sizeLabel = Create_DialogLabel(Group_Font, "Label_FontMag", QStringLiteral("Size relative to graph font"));
    Combo_FontMag = new QComboBox(Group_Font);
    Combo_FontMag->setObjectName(QStringLiteral("Combo_FontMag"));
    Combo_FontMag->setEditable(true);
    // A typed size is used but not added to the list, whose indexes Get_FontMagIndex depends on.
    Combo_FontMag->setInsertPolicy(QComboBox::NoInsert);
    for (int32_t v : AnnotFontMag_Items())
        Combo_FontMag->addItem(QString::number(v));
    Combo_FontMag->setMaxVisibleItems(12);
    connect(Combo_FontMag, &QComboBox::activated, this, [this] { FontMag_Changed(); });
    // textEdited comes from typing and not from setEditText, so filling the control does not set
    // the flag.
    connect(Combo_FontMag->lineEdit(), &QLineEdit::textEdited, this, [this] { FSizeChanged = true; });
    // editingFinished also arrives when the field merely loses the focus. Without the check,
    // leaving the field would store the rounded size shown there.
    connect(Combo_FontMag->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (FSizeChanged)
            FontMag_Changed();
    });
    QLabel *percent = Create_DialogLabel(Group_Font, "Label_FontMag_U", QStringLiteral("%"));
    Check_IndivFont = new QCheckBox(QStringLiteral("Use individual font (otherwise use font of graph)"), Group_Font);
    Check_IndivFont->setObjectName(QStringLiteral("Check_IndivFont"));
    // clicked, like activated for the combo boxes, is emitted for user actions and not when the
    // program sets the state.
    connect(Check_IndivFont, &QCheckBox::clicked, this, [this] { Checks_Click(Check_IndivFont); });
    Combo_Font = new TAnnotFontCombo(Group_Font);
    Combo_Font->setObjectName(QStringLiteral("Combo_Font"));
    connect(Combo_Font, &QComboBox::activated, this, [this] { Checks_Click(Combo_Font); });
    auto *fontGrid = new QGridLayout(Group_Font);
    fontGrid->addWidget(sizeLabel, 0, 0);
    fontGrid->addWidget(Combo_FontMag, 0, 1);
    fontGrid->addWidget(percent, 0, 2);
    fontGrid->addWidget(Check_IndivFont, 1, 0, 1, 4);
    fontGrid->addWidget(Combo_Font, 2, 0, 1, 4);
    fontGrid->setColumnStretch(3, 1);

    Group_Alignments = Create_Group(page, "Group_Alignments", QStringLiteral("Alignments"));
    // The index of a caption is cast to the alignment type when it is applied, so the captions
    // have to keep the order of that type. Their number, 3, is also what the ambiguity helpers are
    // given.
    Radio_VAlign = new TRadioGroupBox(QStringLiteral("Vertical"), {QStringLiteral("Top"), QStringLiteral("Centered"), QStringLiteral("Bottom")}, Group_Alignments, "Radio_VAlign");
    Radio_HAlign = new TRadioGroupBox(QStringLiteral("Horizontal"), {QStringLiteral("Left"), QStringLiteral("Centered"), QStringLiteral("Right")}, Group_Alignments, "Radio_HAlign");
    for (TRadioGroupBox *g : {Radio_VAlign, Radio_HAlign})
        connect(g, &TRadioGroupBox::Clicked, this, [this, g] { Checks_Click(g); });
    auto *alignLayout = new QHBoxLayout(Group_Alignments);
    alignLayout->addWidget(Radio_VAlign);
    alignLayout->addWidget(Radio_HAlign);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Group_Font);
    layout->addWidget(Group_Alignments);
    layout->addStretch(1);
    return page;
}

QWidget *TForm_Annot::Setup_PageBox()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Box"));
    Group_Sizing = Create_Group(page, "Group_Sizing", QStringLiteral("Sizing"));
    // The two boxes have no handler of their own; Apply_Multi reads them when Apply is pressed.
    Check_SameWidth = new QCheckBox(QStringLiteral("Same width"), Group_Sizing);
    Check_SameWidth->setObjectName(QStringLiteral("Check_SameWidth"));
    Check_SameHeight = new QCheckBox(QStringLiteral("Same height"), Group_Sizing);
    Check_SameHeight->setObjectName(QStringLiteral("Check_SameHeight"));
    auto *sizing = new QHBoxLayout(Group_Sizing);
    sizing->addWidget(Check_SameWidth);
    sizing->addWidget(Check_SameHeight);
    sizing->addStretch(1);

    Group_Background = Create_Group(page, "Group_Background", QStringLiteral("Background"));
    // The index is cast to TGraphAnnotColorTypes, here and in the frame group, so the captions
    // have to stay in the order of that type.
    Radio_BkGroundColor = new TRadioGroupBox(QString(), {QStringLiteral("Same color as graph area"), QStringLiteral("Individual color"), QStringLiteral("Transparent")}, Group_Background, "Radio_BkGroundColor");
    Radio_BkGroundColor->setFlat(true);
    ColorEdit_BkGround = new TAnnotColorEdit(Group_Background, "ColorEdit_BkGround", QStringLiteral("As graph"), cAmbiguous);
    auto *bk = new QVBoxLayout(Group_Background);
    bk->addWidget(Radio_BkGroundColor);
    bk->addWidget(ColorEdit_BkGround);
    bk->addStretch(1);

    Group_Frame = Create_Group(page, "Group_Frame", QStringLiteral("Frame"));
    Radio_FrameColor = new TRadioGroupBox(QString(), {QStringLiteral("Same color as graph frame"), QStringLiteral("Individual color"), QStringLiteral("Transparent")}, Group_Frame, "Radio_FrameColor");
    Radio_FrameColor->setFlat(true);
    // Four real choices, in the order of TRectStyleTypes. The ambiguity helpers therefore get 4
    // for this group and 3 for the others.
    Radio_FrameStyle = new TRadioGroupBox(QString(), {QStringLiteral("Rectangle"), QStringLiteral("Rounded"), QStringLiteral("Elliptic"), QStringLiteral("Circular")}, Group_Frame, "Radio_FrameStyle");
    Radio_FrameStyle->setFlat(true);
    QLabel *widthLabel = Create_DialogLabel(Group_Frame, "Label_LineWidth", QStringLiteral("Line width"));
    Spinner_LineWidth = new QSpinBox(Group_Frame);
    Spinner_LineWidth->setObjectName(QStringLiteral("Spinner_LineWidth"));
    // The normal range; Show_Multi lowers the minimum to -1 to stand for differing widths.
    Spinner_LineWidth->setRange(0, 20);
    Spinner_LineWidth->setValue(1);
    QLabel *colorLabel = Create_DialogLabel(Group_Frame, "Label_FrameColor", QStringLiteral("Frame color"));
    ColorEdit_Frame = new TAnnotColorEdit(Group_Frame, "ColorEdit_Frame", QString(), cAmbiguous);
    auto *frame = new QGridLayout(Group_Frame);
    frame->addWidget(Radio_FrameColor, 0, 0);
    frame->addWidget(Radio_FrameStyle, 0, 1);
    frame->addWidget(widthLabel, 1, 0);
    frame->addWidget(Spinner_LineWidth, 1, 1);
    frame->addWidget(colorLabel, 2, 0);
    frame->addWidget(ColorEdit_Frame, 2, 1);

    for (TRadioGroupBox *g : {Radio_BkGroundColor, Radio_FrameColor, Radio_FrameStyle})
        connect(g, &TRadioGroupBox::Clicked, this, [this, g] { Checks_Click(g); });
    for (TAnnotColorEdit *e : {ColorEdit_BkGround, ColorEdit_Frame})
        connect(e, &TAnnotColorEdit::Closed, this, [this, e] { Checks_Click(e); });
    // valueChanged is emitted for changes by the program too, so the flag keeps the filling of the
    // controls from being applied as user input.
    connect(Spinner_LineWidth, &QSpinBox::valueChanged, this, [this] {
        if (!FIsInternal)
            Checks_Click(Spinner_LineWidth);
    });

    auto *layout = new QGridLayout(page);
    layout->addWidget(Group_Sizing, 0, 0, 1, 2);
    layout->addWidget(Group_Background, 1, 0);
    layout->addWidget(Group_Frame, 1, 1);
    layout->setRowStretch(2, 1);
    return page;
}

// ---------------------------------------------------------------------------
// Binding

void TForm_Annot::Set_Param(const std::vector<TGraphAnnot *> &aAnnots)
{
    // The rest of the form takes FAnnots.front() for granted, so an empty list is turned away
    // before anything is stored.
    if (aAnnots.empty())
        throw EMVSystem(287);
    // The pointers are copied but not owned. The graph may delete an annotation while the dialog
    // is open, so IsAnnotAlive is asked before one is used later.
    FAnnots = aAnnots;
    FIsSingleAnnot = FAnnots.size() == 1;
    TRect R;
    // The dialog is placed at the lower right corner of the selected annotations, converted to
    // screen coordinates.
    if (FGraph && Get_SelectedAnnotsRect(FGraph->AnnotList(), R)) {
        const QPoint corner = FGraph->mapToGlobal(QPoint(R.Right, R.Bottom));
        PlaceControlOnScreen({corner.x(), corner.y()}, this, false);
    }
    Group_Sizing->setVisible(!FIsSingleAnnot);
    TAnnotParamClass P;
    FAnnots.front()->Get_Param(P);
    {
        // While the flag is set, signals from the controls do not lead to DialogButtons_ClickOk,
        // which would write half-filled controls back.
        TFlagScope internal(FIsInternal);
        Param_ToControls(P);
    }
    if (FIsSingleAnnot) {
        // The text is loaded first, then its legend references are tied to the graph, and then it
        // is formatted with the annotation's settings; each step works on the document the one
        // before has left.
        RichView_GetRTF(P, FRichViewEdit->document(), FTextLink.get());
        FRichViewEdit->Set_TextGraph(FTextLink.get());
        RichView_FormatText(P, FRichViewEdit->document(), FTextLink.get(), true, true);
        // Loading and formatting are edits to the document as well. Clearing the stacks keeps Undo
        // from taking the user back behind the text as it was opened.
        FRichViewEdit->document()->clearUndoRedoStacks();
        CurTextStyleChanged(FRichViewEdit->currentCharFormat());
        Label_MultiHint->clear();
    } else {
        // The tab is hidden and not removed, so Format and Box keep the indexes 1 and 2 and the
        // remembered page still fits.
        PageControl->setTabVisible(cPageText, false);
        TFlagScope internal(FIsInternal);
        // Runs after Param_ToControls, since it marks differences on top of the first annotation's
        // values.
        Show_Multi();
    }
    Show_RememberedPage();
    Update_Enables();
    ActionList_RichEditor_Update();
}

void TForm_Annot::Show_RememberedPage()
{
    // The stored number can lie outside the pages. With several annotations the hidden text page
    // is passed over: a remembered 0 opens page 1.
    int32_t page = std::clamp(GRememberedPage, 0, PageControl->count() - 1);
    if (!FIsSingleAnnot && page < cPageFormat)
        page = cPageFormat;
    PageControl->setCurrentIndex(page);
}

void TForm_Annot::Set_FontMag(int32_t aPercent)
{
    // Setting the entry must not look like a user's choice.
    const QSignalBlocker blocker(Combo_FontMag);
    const int32_t index = Get_FontMagIndex(aPercent);
    Combo_FontMag->setCurrentIndex(index);
    // A size below the smallest entry has none to show, so the field is left blank.
    if (index < 0)
        Combo_FontMag->setEditText(QString());
    // The field may show a rounded value, such as 120 for a stored 130. With the flag cleared the
    // stored size survives until the user sets one.
    FSizeChanged = false;
}

void TForm_Annot::Param_ToControls(const TAnnotParamClass &P)
{
    const QSignalBlocker b1(Combo_Font), b2(Check_IndivFont), b3(Spinner_LineWidth);
    QString font = P.FTextFontName;
    // An annotation without a font name of its own shows the name of the graph's font.
    if (font.isEmpty())
        FTextLink->Get_FontName(font);
    Combo_Font->Set_FontName(font);
    Radio_HAlign->Set_ItemIndex(P.FTextHAlign);
    Radio_VAlign->Set_ItemIndex(P.FTextVAlign);
    Check_IndivFont->setTristate(false);
    Check_IndivFont->setChecked(P.FTextIndivFont);
    Set_FontMag(P.FTextSize);
    CharacterSelector->Set_Characters(Get_SymbolChars());
    Radio_FrameColor->Set_ItemIndex(P.FFrameColorType);
    Radio_FrameStyle->Set_ItemIndex(P.FFrameStyleType);
    ColorEdit_Frame->Set_Color(P.FFrameColor);
    // Show_Multi may have lowered the minimum to -1, so the normal range is restored before the
    // width is set.
    Spinner_LineWidth->setMinimum(0);
    Spinner_LineWidth->setValue(P.FFrameWidth);
    Radio_BkGroundColor->Set_ItemIndex(P.FBkGroundType);
    ColorEdit_BkGround->Set_Color(P.FBkColor);
}

void TForm_Annot::Show_Multi()
{
    TAnnotParamClass P;
    FAnnots.front()->Get_Param(P);
    const QSignalBlocker b1(Check_IndivFont), b2(Spinner_LineWidth), b3(Combo_Font), b4(Combo_FontMag);
    // Every further annotation is compared with the first. A difference only adds a mark and an
    // equal value never takes one away, so the order of the annotations does not matter: widths 1,
    // 1, 3 and 1, 3, 1 both end up as differing.
    for (size_t i = 1; i < FAnnots.size(); ++i) {
        TAnnotParamClass Q;
        FAnnots[i]->Get_Param(Q);
        if (Q.FTextIndivFont != P.FTextIndivFont) {
            // The third state is allowed just while the values differ; Reset_Ambiguous takes it
            // away after a real choice.
            Check_IndivFont->setTristate(true);
            Check_IndivFont->setCheckState(Qt::PartiallyChecked);
        }
        if (Q.FTextHAlign != P.FTextHAlign)
            Mark_Ambiguous(Radio_HAlign, 3);
        if (Q.FTextVAlign != P.FTextVAlign)
            Mark_Ambiguous(Radio_VAlign, 3);
        if (Q.FBkGroundType != P.FBkGroundType)
            Mark_Ambiguous(Radio_BkGroundColor, 3);
        if (Q.FFrameColorType != P.FFrameColorType)
            Mark_Ambiguous(Radio_FrameColor, 3);
        if (Q.FFrameStyleType != P.FFrameStyleType)
            Mark_Ambiguous(Radio_FrameStyle, 4);
        if (Q.FTextSize != P.FTextSize) {
            // An empty field stands for differing sizes, and Apply_Multi leaves the sizes alone
            // while it is empty.
            Combo_FontMag->setCurrentIndex(-1);
            Combo_FontMag->setEditText(QString());
        }
        // clNone makes the colour edit show "Ambiguous" and is skipped when the settings are
        // applied.
        if (Q.FBkColor != P.FBkColor)
            ColorEdit_BkGround->Set_Color(clNone);
        if (Q.FFrameColor != P.FFrameColor)
            ColorEdit_Frame->Set_Color(clNone);
        if (QString::compare(Q.FTextFontName, P.FTextFontName, Qt::CaseInsensitive) != 0) {
            Combo_Font->setCurrentIndex(-1);
            Combo_Font->setEditText(QString());
        }
        if (Q.FFrameWidth != P.FFrameWidth) {
            // The minimum has to go down first, or the spin box would correct -1 to 0, which is a
            // real width.
            Spinner_LineWidth->setMinimum(-1);
            Spinner_LineWidth->setValue(-1);
        }
    }
}

void TForm_Annot::Reset_Ambiguous()
{
    // Called once the settings have been written: a field with a real choice now has one value for
    // all annotations and loses its extra state, while a field still ambiguous keeps it.
    Drop_Ambiguous(Radio_HAlign, 3);
    Drop_Ambiguous(Radio_VAlign, 3);
    Drop_Ambiguous(Radio_BkGroundColor, 3);
    Drop_Ambiguous(Radio_FrameColor, 3);
    Drop_Ambiguous(Radio_FrameStyle, 4);
    if (Check_IndivFont->checkState() != Qt::PartiallyChecked)
        Check_IndivFont->setTristate(false);
    // The value is already 0 or more, so raising the minimum leaves it as it is.
    if (Spinner_LineWidth->value() >= 0) {
        const QSignalBlocker blocker(Spinner_LineWidth);
        Spinner_LineWidth->setMinimum(0);
    }
}

void TForm_Annot::Update_Enables()
{
    // The third state counts as not checked here: while the annotations differ, no common font can
    // be chosen.
    Combo_Font->setEnabled(Check_IndivFont->checkState() == Qt::Checked);
    // An ambiguous frame is not transparent by this test, so width and style stay open to a common
    // choice, while the colour needs "Individual color" to be selected.
    const bool frameVisible = Radio_FrameColor->ItemIndex() != gab_Transparent;
    Spinner_LineWidth->setEnabled(frameVisible);
    Radio_FrameStyle->setEnabled(frameVisible);
    ColorEdit_Frame->setEnabled(Radio_FrameColor->ItemIndex() == gab_Individual);
    ColorEdit_BkGround->setEnabled(Radio_BkGroundColor->ItemIndex() == gab_Individual);
}

// ---------------------------------------------------------------------------
// Changes and applying them

void TForm_Annot::FontMag_Changed()
{
    // Set before the call, because with a single annotation Checks_Click applies the settings at
    // once and reads the flag.
    FSizeChanged = true;
    Checks_Click(Combo_FontMag);
}

void TForm_Annot::Checks_Click(QObject *aSender)
{
    // A new frame style makes DialogButtons_ClickOk lay the graph out again; for other senders a
    // repaint is enough.
    FFrameTypeChanded = aSender == Radio_FrameStyle;
    Update_Enables();
    // A single annotation follows its controls immediately. Several wait for the Apply button, so
    // that half a choice is not spread over all of them.
    if (FIsSingleAnnot && !FIsInternal)
        DialogButtons_ClickOk();
}

bool TForm_Annot::IsAnnotAlive(const TGraphAnnot *A) const
{
    // The pointer is looked up in the graph's list, so the question can be asked about an
    // annotation that has been deleted. Without a graph the answer is no.
    return FGraph && FGraph->AnnotList().IndexOf(A) >= 0;
}

void TForm_Annot::Controls_ToParam(TAnnotParamClass &P)
{
    P.FTextIndivFont = Check_IndivFont->isChecked();
    P.FTextFontName = Combo_Font->FontName();
    // The single case has no extra entry, so an index of 0 or more can be cast directly; -1,
    // nothing chosen, leaves the field as it was.
    if (Radio_HAlign->ItemIndex() >= 0)
        P.FTextHAlign = THorizAlignTypes(Radio_HAlign->ItemIndex());
    if (Radio_VAlign->ItemIndex() >= 0)
        P.FTextVAlign = TVertAlignTypes(Radio_VAlign->ItemIndex());
    // The size only when the user set one: the list cannot show every stored size.
    if (FSizeChanged) {
        // Text that is no whole number gives 100: " 120 " becomes 120, "abc" becomes 100.
        bool ok = false;
        const int32_t size = Combo_FontMag->currentText().trimmed().toInt(&ok);
        P.FTextSize = ok ? size : 100;
    }
    P.FFrameWidth = Spinner_LineWidth->value();
    if (Radio_FrameColor->ItemIndex() >= 0)
        P.FFrameColorType = TGraphAnnotColorTypes(Radio_FrameColor->ItemIndex());
    if (Radio_FrameStyle->ItemIndex() >= 0)
        P.FFrameStyleType = TRectStyleTypes(Radio_FrameStyle->ItemIndex());
    P.FFrameColor = ColorEdit_Frame->Color();
    P.FBkColor = ColorEdit_BkGround->Color();
    if (Radio_BkGroundColor->ItemIndex() >= 0)
        P.FBkGroundType = TGraphAnnotColorTypes(Radio_BkGroundColor->ItemIndex());
}

void TForm_Annot::Apply_Single()
{
    TGraphAnnot *A = FAnnots.front();
    if (!IsAnnotAlive(A))
        return;
    TAnnotParamClass P;
    // The annotation's present settings are the starting point, so whatever the dialog has no
    // control for is written back unchanged.
    A->Get_Param(P);
    // The text goes along each time, so a click on the Format or Box page also stores what has
    // been typed so far.
    RichView_SetRTF(P, FRichViewEdit->document());
    Controls_ToParam(P);
    A->Set_Param(P);
    // The editor is formatted again with the new settings to show the text as the annotation now
    // has it. The style buttons are then refreshed for the caret.
    RichView_FormatText(P, FRichViewEdit->document(), FTextLink.get(), true, true);
    CurTextStyleChanged(FRichViewEdit->currentCharFormat());
}

void TForm_Annot::Apply_Multi()
{
    bool sizeOk = false;
    // The field is the same for all annotations, so it is read once before the loop.
    const int32_t size = Combo_FontMag->currentText().trimmed().toInt(&sizeOk);
    for (TGraphAnnot *A : FAnnots) {
        if (!IsAnnotAlive(A))
            continue;
        TAnnotParamClass P;
        // Each annotation starts from its own settings, and just the fields with a common value
        // are overwritten. This is how values that differ survive an Apply.
        A->Get_Param(P);
        if (Check_IndivFont->checkState() != Qt::PartiallyChecked)
            P.FTextIndivFont = Check_IndivFont->isChecked();
        // The font name is taken over only with the box fully checked; an empty name means that
        // the fonts still differ.
        if (Check_IndivFont->checkState() == Qt::Checked && !Combo_Font->FontName().isEmpty())
            P.FTextFontName = Combo_Font->FontName();
        // RealChoice turns the "Ambiguous" entry into -1. Without it index 3 would be cast to an
        // alignment that has no caption.
        if (RealChoice(Radio_HAlign, 3) >= 0)
            P.FTextHAlign = THorizAlignTypes(Radio_HAlign->ItemIndex());
        if (RealChoice(Radio_VAlign, 3) >= 0)
            P.FTextVAlign = TVertAlignTypes(Radio_VAlign->ItemIndex());
        // Both conditions are needed: the flag keeps a rounded display out of the annotations, and
        // the empty text stands for differing sizes.
        if (FSizeChanged && !Combo_FontMag->currentText().isEmpty())
            P.FTextSize = sizeOk ? size : 100;
        // -1 is the mark for differing widths and not a width.
        if (Spinner_LineWidth->value() >= 0)
            P.FFrameWidth = Spinner_LineWidth->value();
        if (RealChoice(Radio_FrameColor, 3) >= 0)
            P.FFrameColorType = TGraphAnnotColorTypes(Radio_FrameColor->ItemIndex());
        if (RealChoice(Radio_FrameStyle, 4) >= 0)
            P.FFrameStyleType = TRectStyleTypes(Radio_FrameStyle->ItemIndex());
        if (ColorEdit_Frame->Color() != clNone)
            P.FFrameColor = ColorEdit_Frame->Color();
        if (ColorEdit_BkGround->Color() != clNone)
            P.FBkColor = ColorEdit_BkGround->Color();
        if (RealChoice(Radio_BkGroundColor, 3) >= 0)
            P.FBkGroundType = TGraphAnnotColorTypes(Radio_BkGroundColor->ItemIndex());
        A->Set_Param(P);
    }
    Reset_Ambiguous();
    // Comes after the loop because the common size is worked out from the annotations with their
    // new settings.
    if (Check_SameWidth->isChecked() || Check_SameHeight->isChecked())
        Apply_SameSize();
}

void TForm_Annot::Apply_SameSize()
{
    if (FIsSingleAnnot)
        return;
    double width = 0, height = 0;
    bool first = true;
    for (const TGraphAnnot *A : FAnnots) {
        if (!IsAnnotAlive(A))
            continue;
        const T2DimRec s = A->RelSize();
        // Width and height are minimised independently, so they may come from different
        // annotations: 0.3 x 0.1 and 0.2 x 0.4 give 0.2 x 0.1. The first living annotation
        // supplies the starting values, since starting from 0 would keep the minimum at 0.
        width = first ? s.W : std::min(width, s.W);
        height = first ? s.H : std::min(height, s.H);
        first = false;
    }
    for (TGraphAnnot *A : FAnnots) {
        if (!IsAnnotAlive(A))
            continue;
        T2DimRec s = A->RelSize();
        // A smallest width of 0 is not passed on, as it would make all the annotations vanish
        // across. The height is treated the same way.
        if (Check_SameWidth->isChecked() && width > 0)
            s.W = width;
        if (Check_SameHeight->isChecked() && height > 0)
            s.H = height;
        A->Set_RelSize(s);
    }
}

void TForm_Annot::DialogButtons_ClickOk()
{
    // Checks_Click calls this directly as well, not just the button, so both conditions are
    // checked here.
    if (!FGraph || FAnnots.empty())
        return;
    if (FIsSingleAnnot)
        Apply_Single();
    else
        Apply_Multi();
    // The size has been stored, so the next change of another control must not write the displayed
    // one again.
    FSizeChanged = false;
    // The annotations are updated after all settings are written, and each is looked up once more
    // in the graph.
    for (TGraphAnnot *A : FAnnots)
        if (IsAnnotAlive(A))
            A->Update_Annot();
    // A change of frame style goes through the graph's layout; anything else needs a repaint
    // alone.
    if (FFrameTypeChanded)
        FGraph->LayoutChanged();
    else
        FGraph->update();
    FFrameTypeChanded = false;
}

// ---------------------------------------------------------------------------
// Rich-text commands

void TForm_Annot::ActionList_RichEditor_Update()
{
    const bool hasSelection = FRichViewEdit->textCursor().hasSelection();
    Action_Edit_Undo->setEnabled(FRichViewEdit->document()->isUndoAvailable());
    Action_Edit_Copy->setEnabled(hasSelection);
    Action_Edit_Cut->setEnabled(hasSelection);
    Action_Edit_Delete->setEnabled(hasSelection);
    // canPaste asks the editor's canInsertFromMimeData, so Paste is enabled for RTF, pictures and
    // text.
    Action_Edit_Paste->setEnabled(FRichViewEdit->canPaste());
    Action_RV_InsertCurve->setEnabled(FGraph && FGraph->IsCurveGraph() && FGraph->HasLegends(true));
}

void TForm_Annot::Style_Conversion(int32_t aConversion)
{
    // Holds nothing but the property to change. Merging it leaves the other properties of the
    // selected runs as they are, so a text of mixed fonts stays mixed when it turns bold.
    QTextCharFormat format;
    switch (aConversion) {
    case 1:
        format.setFontWeight(Action_RV_Bold->isChecked() ? QFont::Bold : QFont::Normal);
        break;
    case 2:
        format.setFontItalic(Action_RV_Italic->isChecked());
        break;
    case 3:
        format.setFontUnderline(Action_RV_Underline->isChecked());
        break;
    default: {
        const TColor color = ColorSelector->SelectedColor();
        if (color == clDefault || color == clNone) {
            // "Automatic": the runs lose their own colour.
            QTextCursor cursor = FRichViewEdit->textCursor();
            // Merging can set a property but not take one away. Without a selection the caret's
            // whole format is therefore replaced by one without a foreground, and the merge below
            // is skipped.
            QTextCharFormat plain = FRichViewEdit->currentCharFormat();
            plain.clearForeground();
            if (!cursor.hasSelection()) {
                FRichViewEdit->setCurrentCharFormat(plain);
                return;
            }
            // For selected text the palette's normal text colour is merged over the runs, which
            // leaves their other properties alone.
            format.setForeground(FRichViewEdit->palette().text());
        } else {
            format.setForeground(Color_ToQColor(color));
        }
        break;
    }
    }
    FRichViewEdit->mergeCurrentCharFormat(format);
}

void TForm_Annot::CurTextStyleChanged(const QTextCharFormat &aFormat)
{
    TFlagScope internal(FIsInternal);
    // Weights from bold upward press the button, so an even heavier font shows as bold too. The
    // buttons change without a triggered signal, so the text is not restyled in return.
    Action_RV_Bold->setChecked(aFormat.fontWeight() >= QFont::Bold);
    Action_RV_Italic->setChecked(aFormat.fontItalic());
    Action_RV_Underline->setChecked(aFormat.fontUnderline());
}

void TForm_Annot::Insert_Symbol(int32_t aCode)
{
    const char32_t u = SymbolCode_ToUnicode(aCode);
    // The code has no Unicode character, so there is nothing to insert.
    if (u == 0)
        return;
    // The character itself in the caret's style. In the Symbol font it would
    // be looked up through the Symbol encoding wherever that name stands for
    // a symbol-encoded font; a font of the symbol character set has pictures
    // of its own for the codes, so there the character takes the text's font.
    const QTextCharFormat caret = Get_TextFormat(FRichViewEdit->currentCharFormat());
    // The changes go into a copy, because the caret's own format is needed again below.
    QTextCharFormat symbol = caret;
    if (IsSymbolCharset(symbol)) {
        symbol.clearProperty(QTextFormat::FontFamilies);
        symbol.clearProperty(cSymbolCharsetProperty);
    }
    QTextCursor cursor = FRichViewEdit->textCursor();
    cursor.insertText(QString::fromUcs4(&u, 1), symbol);
    FRichViewEdit->setTextCursor(cursor);
    // The caret would otherwise go on with the symbol's format. Text typed next has the style it
    // had before the symbol.
    FRichViewEdit->setCurrentCharFormat(caret);
}

void TForm_Annot::Insert_CurveLegends()
{
    // Without the legend dialog, which exists for curve graphs alone, or with the graph gone, the
    // command does nothing.
    if (!FAnnotCurves || !FGraph)
        return;
    // The point is set while the command comes from the context menu, so the dialog opens there;
    // from the toolbar or the keyboard it opens beside the editor.
    if (FMenuPoint)
        PlaceControlOnScreen({FMenuPoint->x(), FMenuPoint->y()}, FAnnotCurves, false);
    else
        PlaceFormBesideControl(FRichViewEdit, FAnnotCurves, 0);
    if (FAnnotCurves->exec() != QDialog::Accepted)
        return;
    std::vector<TCurveDataGraph *> curves;
    bool withText = false;
    FAnnotCurves->Get_Param(curves, withText);
    // The references go in one after another in the order the dialog gives them. Without text an
    // empty string is passed, which leaves the sample on its own.
    for (const TCurveDataGraph *CD : curves)
        Insert_LegendRef(FRichViewEdit, *CD, withText ? CD->LegendStr() : QString());
}

void TForm_Annot::done(int aResult)
{
    // QDialog leads accept, reject and the closing of the window through done, so the page is
    // remembered however the dialog ends.
    GRememberedPage = PageControl->currentIndex();
    TForm_HelpBase::done(aResult);
}

void Execute_AnnotsDialog(TKGraph_Marker &aGraph, const std::vector<TGraphAnnot *> &aAnnots)
{
    auto *form = new TForm_Annot(&aGraph, &aGraph);
    // The form is a child of the graph and is destroyed with it if the graph goes while the dialog
    // runs. The guard is then null and deleting it does nothing; otherwise the form is deleted
    // here.
    QPointer<TForm_Annot> guard(form);
    // aAnnots must hold at least one annotation, as Set_Param throws for an empty list.
    form->Set_Param(aAnnots);
    form->exec();
    delete guard.data();
}
