/*
 * Shows the curves of a graph as a list of drawn legends and hands the selected ones back to the
 * caller. The constructor builds the widgets and fills the list; Get_Param then reads the
 * selection and the text option. Rows hold curve IDs, not pointers, and each use looks the curve
 * up again in the graph, so an ID that no longer resolves gives a blank row and no result. The
 * delegate asks the form for a row's curve and lets the graph paint it. Code that reaches into the
 * graph tests Graph() first.
 */
#include "MVLib/graphforms/XG_Annotation_Legend_Form.h"

#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "MVLib/graphforms/XG_Dialog_Utils.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int cLegendItemHeight = 20;
constexpr int cCurveIDRole = Qt::UserRole;
} // namespace

TForm_AnnotCurves::TForm_AnnotCurves(QWidget *AOwner, TKGraph_Curves *aGraph)
    : TForm_HelpBase(AOwner), FGraph(aGraph), FGuard(aGraph)
{
    // The widgets must exist before Fill_List, which uses the list, the symbols box and the Ok
    // button without null checks.
    Setup_FormAnnotCurves();
    Fill_List();
}

void TForm_AnnotCurves::Setup_FormAnnotCurves()
{
    setObjectName(QStringLiteral("Form_AnnotCurves"));
    setWindowTitle(QStringLiteral("Curve legends"));
    Setup_GraphDialogForm(this, 1360);

    ListBox_Curves = new QListWidget(this);
    ListBox_Curves->setObjectName(QStringLiteral("ListBox_Curves"));
    ListBox_Curves->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox_Curves->setUniformItemSizes(true);
    ListBox_Curves->setItemDelegate(new TAnnotCurvesDelegate(this));
    connect(ListBox_Curves, &QListWidget::itemDoubleClicked, this, [this] {
        if (ListBox_Curves->count() > 0)
            accept();
    });
    CheckBox_HaveSymbols = new QCheckBox(QStringLiteral("Show &symbols"), this);
    CheckBox_HaveSymbols->setObjectName(QStringLiteral("CheckBox_HaveSymbols"));
    connect(CheckBox_HaveSymbols, &QCheckBox::clicked, this, &TForm_AnnotCurves::CheckBox_HaveSymbolsClick);
    CheckBox_Text = new QCheckBox(QStringLiteral("With legend text"), this);
    CheckBox_Text->setObjectName(QStringLiteral("CheckBox_Text"));
    DialogButtons = Create_DialogButtons(this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(DialogButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(ListBox_Curves, 1);
    layout->addWidget(CheckBox_HaveSymbols);
    layout->addWidget(CheckBox_Text);
    layout->addWidget(DialogButtons);
    resize(300, 320);
    ListBox_Curves->setFocus();
}

// Clears and rebuilds the rows, so it can run again. Without a graph or legends the list stays
// empty and Ok is disabled; otherwise the first row becomes current.
void TForm_AnnotCurves::Fill_List()
{
    FIsInternal = true;
    const QSignalBlocker blocker(ListBox_Curves);
    ListBox_Curves->clear();
    if (Graph() && FGraph->HasLegends(false)) {
        std::vector<TCurveDataBase *> curves;
        FGraph->Get_AllCurves(curves, false);
        for (const TCurveDataBase *CD : curves) {
            // The blank text is never painted, since the delegate draws the legend instead.
            auto *item = new QListWidgetItem(QStringLiteral(" "), ListBox_Curves);
            item->setData(cCurveIDRole, qint64(CD->ID()));
            item->setSizeHint(QSize(0, cLegendItemHeight));
        }
        if (ListBox_Curves->count() > 0)
            ListBox_Curves->setCurrentRow(0);
    }
    {
        const QSignalBlocker checkBlocker(CheckBox_HaveSymbols);
        CheckBox_HaveSymbols->setChecked(Graph() && FGraph->StyleLayout().FCurves.HaveSymbols);
    }
    DialogButtons->button(QDialogButtonBox::Ok)->setEnabled(ListBox_Curves->count() > 0);
    FIsInternal = false;
}

// Null when the graph is gone or the row is out of range; paint relies on this to leave just the
// background.
TCurveDataGraph *TForm_AnnotCurves::Item_Curve(int32_t aIndex) const
{
    const QListWidgetItem *item = ListBox_Curves->item(aIndex);
    if (!Graph() || !item)
        return nullptr;
    return FGraph->Get_CurveOnID(item->data(cCurveIDRole).toLongLong());
}

// Appends to CDs without clearing it, in list order rather than the order of selection.
// WithLegendText is set even when there is no graph.
void TForm_AnnotCurves::Get_Param(std::vector<TCurveDataGraph *> &CDs, bool &WithLegendText) const
{
    WithLegendText = CheckBox_Text->isChecked();
    if (!Graph())
        return;
    // Fetched once, so the loop doesn't query the graph for every selected row.
    const auto curves = FGraph->Get_CurvesOnID();
    for (int32_t i = 0; i < ListBox_Curves->count(); ++i) {
        const QListWidgetItem *item = ListBox_Curves->item(i);
        if (!item->isSelected())
            continue;
        const auto found = curves.find(item->data(cCurveIDRole).toLongLong());
        if (found != curves.end())
            CDs.push_back(found->second);
    }
}

void TForm_AnnotCurves::CheckBox_HaveSymbolsClick()
{
    if (FIsInternal || !Graph())
        return;
    // Written to the graph's own style at the click, without waiting for Ok. The rows are
    // repainted too, because the graph draws them.
    FGraph->StyleLayout().FCurves.HaveSymbols = CheckBox_HaveSymbols->isChecked();
    FGraph->RedrawLegends();
    ListBox_Curves->viewport()->update();
}

// ---------------------------------------------------------------------------

TAnnotCurvesDelegate::TAnnotCurvesDelegate(TForm_AnnotCurves *aForm)
    : QStyledItemDelegate(aForm), FForm(aForm)
{
}

void TAnnotCurvesDelegate::paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
                                 const QModelIndex &aIndex) const
{
    const bool selected = aOption.state & QStyle::State_Selected;
    aPainter->save();
    aPainter->fillRect(aOption.rect, aOption.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    TKGraph_Curves *graph = FForm->Graph();
    TCurveDataGraph *CD = FForm->Item_Curve(aIndex.row());
    if (graph && CD && graph->HasLegends(false)) {
        const QRect r = aOption.rect.adjusted(2, 1, -2, -1);
        // QRect::right() is left + width - 1, so the edges are computed from the size. A 200 by 20
        // row at (0, 0) shrinks to 196 by 18 at (2, 1) and gives {2, 1, 198, 19}.
        const TRect R{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        aPainter->setPen(aOption.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        graph->DrawLegend(CD, *aPainter, R, true, selected, false);
    }
    aPainter->restore();
}

QSize TAnnotCurvesDelegate::sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const
{
    return QSize(QStyledItemDelegate::sizeHint(aOption, aIndex).width(), cLegendItemHeight);
}
