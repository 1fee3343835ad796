/*
 * Builds and runs the modal dialog shown before curves are pasted: a two-column list of colour
 * swatches, a choice of value axis and the dialog buttons. ShowPasteCurvesDialog creates the form,
 * places it, hands over the curve count and the proposed axis through SetParam, runs it and reads
 * the answers back through the getters. The list starts disabled and is enabled when SetParam gets
 * a single curve. A delegate paints the swatches from the graph's own colours, with FOwnerDrawn
 * and FGraph telling it whether to do so.
 */
#include "MVLib/graphforms/XG_Curves_PasteForm.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QButtonGroup>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int cItemHeight = 16;
// With 12 colours this gives 6 rows, so the wrapped list fills two columns. An odd number of
// colours would lose a row to the integer division.
constexpr int cListRows = cPasteCurvesNumColors / 2;
constexpr int cFormWidth = 230;

} // namespace

// Each colour item is the curve colour of its index, with the colour's symbol
// when the graph shows symbols.
class TPasteColorDelegate : public QStyledItemDelegate
{
public:
    // The form is both the delegate's parent and its data source, so the raw FForm pointer stays
    // valid as long as the delegate lives.
    explicit TPasteColorDelegate(TForm_PasteCurves *aForm)
        : QStyledItemDelegate(aForm), FForm(aForm)
    {}

    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
               const QModelIndex &aIndex) const override
    {
        // Plain text drawing is used for the "multiple curves" line and also before SetParam has
        // supplied a graph; ListBox_ColorDrawItem relies on this test when it dereferences FGraph.
        if (!FForm->FOwnerDrawn || FForm->FGraph == nullptr) {
            QStyledItemDelegate::paint(aPainter, aOption, aIndex);
            return;
        }
        // The row number is the colour index. The item's own text, a blank, is not drawn.
        ListBox_ColorDrawItem(*aPainter, aIndex.row(), aOption.rect,
                              aOption.state.testFlag(QStyle::State_Selected), aOption.palette);
    }

    QSize sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        QSize S = QStyledItemDelegate::sizeHint(aOption, aIndex);
        S.setHeight(cItemHeight);
        return S;
    }

private:
    void ListBox_ColorDrawItem(QPainter &P, int aIndex, const QRect &aRect, bool aSelected,
                               const QPalette &aPalette) const
    {
        const TKGraph_Curves &G = *FForm->FGraph;
        // The view paints its items with a shared painter, so pen and brush changes must be undone
        // before the next item.
        P.save();
        P.fillRect(aRect, aSelected ? aPalette.highlight() : aPalette.window());
        const TCurveColorRec C = G.Get_CurveColor(aIndex);
        P.setPen(Qt::NoPen);
        // The swatch is inset by 2 pixels on each side, which leaves the background fill visible
        // as a frame; that frame is what shows the selection.
        P.fillRect(aRect.adjusted(2, 2, -2, -2), Color_ToQColor(C.C));
        if (G.HaveSymbols()) {
            const QColor Contrast = Color_ToQColor(Get_ContrastColor(C.C));
            P.setPen(QPen(Contrast, 1));
            P.setBrush(Contrast);
            const QPoint M = aRect.center();
            Draw_CurveSymbol(P, C.Symbol, M.x(), M.y(), 5);
        }
        P.restore();
    }

    TForm_PasteCurves *FForm;
};

TForm_PasteCurves::TForm_PasteCurves(QWidget *aOwner) : TForm_HelpBase(aOwner)
{
    // The widgets must exist before FormCreate fills the list and checks a radio button.
    Setup_FormPasteCurves();
    FormCreate();
}

void TForm_PasteCurves::Setup_FormPasteCurves()
{
    setObjectName(QStringLiteral("Form_PasteCurves"));
    setWindowTitle(QStringLiteral("Paste Curves"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Set_HelpContext(cPasteCurvesHelpContext);
    QFont Verdana(QStringLiteral("Verdana"));
    Verdana.setPixelSize(13);
    setFont(Verdana);

    Panel_Ctrls = new QWidget(this);
    Panel_Ctrls->setObjectName(QStringLiteral("Panel_Ctrls"));

    ListBox_Color = new QListWidget(Panel_Ctrls);
    ListBox_Color->setObjectName(QStringLiteral("ListBox_Color"));
    ListBox_Color->setFrameShape(QFrame::NoFrame);
    ListBox_Color->setFlow(QListView::TopToBottom);
    ListBox_Color->setWrapping(true);
    ListBox_Color->setUniformItemSizes(true);
    ListBox_Color->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox_Color->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox_Color->setItemDelegate(new TPasteColorDelegate(this));
    // A few pixels more than the rows: the wrapping flow needs them to keep six.
    ListBox_Color->setFixedHeight(cListRows * cItemHeight + 4);
    // The list shows the form's own colour, as its parent does.
    ListBox_Color->viewport()->setAutoFillBackground(false);
    ListBox_Color->setAutoFillBackground(false);
    connect(ListBox_Color, &QListWidget::itemDoubleClicked, this,
            &TForm_PasteCurves::ListBox_ColorDblClick);

    Radio_AssignTo = new QGroupBox(QStringLiteral("Assign curve to "), Panel_Ctrls);
    Radio_AssignTo->setObjectName(QStringLiteral("Radio_AssignTo"));
    Radio_Left = new QRadioButton(QStringLiteral("Left axis"), Radio_AssignTo);
    Radio_Right = new QRadioButton(QStringLiteral("Right axis"), Radio_AssignTo);
    FAssignGroup = new QButtonGroup(this);
    // The ids 0 and 1 are what Get_OrdiLoc reads back through checkedId.
    FAssignGroup->addButton(Radio_Left, 0);
    FAssignGroup->addButton(Radio_Right, 1);
    auto *RadioLayout = new QHBoxLayout(Radio_AssignTo);
    RadioLayout->addWidget(Radio_Left);
    RadioLayout->addWidget(Radio_Right);

    auto *PanelLayout = new QVBoxLayout(Panel_Ctrls);
    PanelLayout->setContentsMargins(4, 4, 4, 4);
    PanelLayout->addWidget(ListBox_Color, 1);
    PanelLayout->addWidget(Radio_AssignTo, 0, Qt::AlignBottom);

    DialogButtons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    DialogButtons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    connect(DialogButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DialogButtons, &QDialogButtonBox::helpRequested, this,
            &TForm_PasteCurves::Button_HelpClick);

    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(6, 6, 6, 6);
    Layout->addWidget(Panel_Ctrls, 1);
    Layout->addWidget(DialogButtons);
    setFixedWidth(cFormWidth);
    // (230 - 20) / 2 gives cells 105 pixels wide, so two columns fit beside the margins without a
    // scroll bar.
    ListBox_Color->setGridSize(QSize((cFormWidth - 20) / 2, cItemHeight));
}

void TForm_PasteCurves::FormCreate()
{
    ListBox_Color->setEnabled(false);
    // One blank item per colour gives the delegate a row to paint and the user something to
    // select.
    for (int32_t i = 0; i < cPasteCurvesNumColors; ++i)
        ListBox_Color->addItem(QStringLiteral(" "));
    Radio_Left->setChecked(true);
}

void TForm_PasteCurves::showEvent(QShowEvent *e)
{
    TForm_HelpBase::showEvent(e);
    raise();
    activateWindow();
}

// Meant to be called once per dialog, before exec: the branch for several curves empties the list
// and switches off swatch drawing, and nothing here turns either back.
void TForm_PasteCurves::SetParam(TKGraph_Curves *aGraph, int32_t NumCurves, TOrdiLocTypes OrdiLoc)
{
    FGraph = aGraph;
    DialogButtons->button(QDialogButtonBox::Help)->setVisible(aGraph && !aGraph->NoDialogs());
    (OrdiLoc == olt_Left ? Radio_Left : Radio_Right)->setChecked(true);
    if (NumCurves == 1) {
        // The graph's colour index is wrapped into the list's range: 14 % 12 selects row 2. C++
        // keeps the sign of a remainder, so -1 % 12 is -1, which the next test turns into row 0.
        int32_t Index = aGraph ? aGraph->GetNextColorIndex() % cPasteCurvesNumColors : 0;
        if (Index < 0)
            Index = 0;
        ListBox_Color->setCurrentRow(Index);
        ListBox_Color->setEnabled(true);
        return;
    }
    ListBox_Color->clear();
    // One column of plain text.
    FOwnerDrawn = false;
    ListBox_Color->setWrapping(false);
    // An empty size turns the grid off, so the text line is not cut to the width of one swatch
    // cell.
    ListBox_Color->setGridSize(QSize());
    ListBox_Color->addItem(QString::fromLatin1(cPasteCurvesMultipleText));
    ListBox_Color->setEnabled(false);
}

int32_t TForm_PasteCurves::GetColorIndex() const
{
    // A disabled list stands for the several-curves case, so its text line can't be reported as
    // colour 0.
    if (!ListBox_Color->isEnabled() || ListBox_Color->selectedItems().isEmpty())
        return -1;
    return ListBox_Color->currentRow();
}

TOrdiLocTypes TForm_PasteCurves::Get_OrdiLoc() const
{
    // With no button checked, checkedId is -1 and the answer is the left axis.
    return FAssignGroup->checkedId() == 1 ? olt_Right : olt_Left;
}

void TForm_PasteCurves::ListBox_ColorDblClick()
{
    // A double click selects the item with its first press, so closing here counts as choosing
    // that colour and pressing OK.
    done(QDialog::Accepted);
}

void TForm_PasteCurves::Button_HelpClick()
{
    Show_HtmlHelp(4, this);
}

bool ShowPasteCurvesDialog(TKGraph_Curves *aGraph, int32_t NumCurves, int32_t &ColorIndex,
                           TOrdiLocTypes &OrdiLoc)
{
    TForm_PasteCurves Form(aGraph);
    // A child widget would show inside the graph: the form is a window of its own.
    Form.setWindowFlags(Form.windowFlags() | Qt::Tool);
    // The pointer is read in screen coordinates and mapped into the graph for the hit test, while
    // the placement uses the screen position itself.
    const QPoint Mouse = QCursor::pos();
    if (aGraph && aGraph->rect().contains(aGraph->mapFromGlobal(Mouse)))
        PlaceControlOnScreen(TPoint{Mouse.x(), Mouse.y()}, &Form, false);
    else
        PlaceFormBesideControl(aGraph, &Form, 3);
    Form.SetParam(aGraph, NumCurves, OrdiLoc);
    // On Cancel neither output argument has been touched, so the caller keeps its former values.
    if (Form.exec() != QDialog::Accepted)
        return false;
    OrdiLoc = Form.Get_OrdiLoc();
    // This is -1 when several curves are pasted, and callers must not use it as a colour then.
    ColorIndex = Form.GetColorIndex();
    return true;
}
