/*
 * Shows a fixed set of curve colours as a two-column list and hands the picked row back as a
 * colour index, together with the state of the symbols check box. Execute_GraphSelColor drives it:
 * it creates the form as a child of the graph, places it, loads the current choice with SetParam,
 * runs it modally and writes the caller's variables only when a choice was confirmed. The list
 * items carry no data of their own. While painting, the delegate asks the form for its graph and
 * check box state, so list row, colour index and painted swatch agree by position alone.
 */
#include "MVLib/graphforms/XG_Curves_SelColor_Form.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int32_t cHelpContext_SelColor = 1380;
constexpr int32_t cItemHeight = 16;
constexpr int32_t cColumnWidth = 76;
constexpr int32_t cRowsPerColumn = TForm_GraphSelColor::NumColors / 2;

// One colour per row: the row's highlight, the colour swatch inside it, and
// the colour's symbol in the swatch's contrast colour.
class TSelColorDelegate : public QStyledItemDelegate
{
public:
    TSelColorDelegate(TForm_GraphSelColor *aForm) : QStyledItemDelegate(aForm), FForm(aForm) {}

    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
               const QModelIndex &aIndex) const override
    {
        // Pen and brush change below and in Paint_Swatch, and the view goes on to use the same
        // painter for other rows, so its state is saved here and put back at the end.
        aPainter->save();
        const bool selected = aOption.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            aOption.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        aPainter->setPen(Qt::NoPen);
        aPainter->fillRect(aOption.rect, aOption.palette.brush(group, selected ? QPalette::Highlight
                                                                               : QPalette::Window));
        // The row number is the colour index. The inset of 2 pixels per side turns a 76 by 16 row
        // into a 72 by 12 swatch, and the frame left around it is where the selection highlight
        // shows. Without a graph only the background is drawn.
        if (TKGraph_Curves *graph = FForm->Graph())
            Paint_Swatch(*aPainter, aOption.rect.adjusted(2, 2, -2, -2),
                         graph->Get_CurveColor(aIndex.row()));
        aPainter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {cColumnWidth, cItemHeight};
    }

private:
    void Paint_Swatch(QPainter &aPainter, const QRect &aRect, const TCurveColorRec &aColor) const
    {
        aPainter.fillRect(aRect, Color_ToQColor(aColor.C));
        // Read from the check box at every paint, so a repaint of the list is enough to show or
        // hide the symbols.
        if (!FForm->GetHaveSymbols())
            return;
        aPainter.setPen(QPen(Color_ToQColor(Get_ContrastColor(aColor.C)), 1));
        aPainter.setBrush(Color_ToQColor(aColor.C));
        const QPoint centre = aRect.center();
        Draw_CurveSymbol(aPainter, aColor.Symbol, centre.x(), centre.y(), 5);
    }

    TForm_GraphSelColor *FForm;
};

} // namespace

TForm_GraphSelColor::TForm_GraphSelColor(QWidget *AOwner, TKGraph_Curves *aGraph)
    : TForm_HelpBase(AOwner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FGraph(aGraph)
{
    Setup_FormGraphSelColor();
}

void TForm_GraphSelColor::Setup_FormGraphSelColor()
{
    setObjectName(QStringLiteral("Form_GraphSelColor"));
    setWindowTitle(QStringLiteral("Curve colors"));
    Set_HelpContext(cHelpContext_SelColor);

    ListBox_Color = new QListWidget(this);
    ListBox_Color->setObjectName(QStringLiteral("ListBox_Color"));
    // The delegate relies on CheckBox_Symbols, which is created further down. That works because
    // rows are painted only once the form is shown, after this setup has finished.
    ListBox_Color->setItemDelegate(new TSelColorDelegate(this));
    ListBox_Color->setFlow(QListView::TopToBottom);
    ListBox_Color->setWrapping(true);
    ListBox_Color->setUniformItemSizes(true);
    ListBox_Color->setGridSize({cColumnWidth, cItemHeight});
    ListBox_Color->setFrameShape(QFrame::NoFrame);
    ListBox_Color->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox_Color->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for six rows but not seven: the rows fill a column before the next.
    ListBox_Color->setFixedSize(2 * cColumnWidth + 4,
                                cRowsPerColumn * cItemHeight + cItemHeight / 2);
    // The list shows the form's colour, as its parent's.
    QPalette palette = ListBox_Color->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    ListBox_Color->setPalette(palette);
    // The items are mere placeholders, since the delegate never draws their text. With six rows to
    // a column, row 7 is the second entry of the right column.
    for (int32_t i = 0; i < NumColors; ++i)
        ListBox_Color->addItem(QStringLiteral(" "));
    connect(ListBox_Color, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    CheckBox_Symbols = new QCheckBox(QStringLiteral("Show &symbols"), this);
    CheckBox_Symbols->setObjectName(QStringLiteral("CheckBox_Symbols"));
    // The clicked signal comes from the user only, not from setChecked, which is why SetParam
    // repaints the list itself.
    connect(CheckBox_Symbols, &QCheckBox::clicked, ListBox_Color->viewport(),
            qOverload<>(&QWidget::update));

    DialogButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    DialogButtons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    DialogButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(DialogButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *buttonBar = new QHBoxLayout;
    buttonBar->addWidget(CheckBox_Symbols);
    buttonBar->addStretch();
    buttonBar->addWidget(DialogButtons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox_Color, 0, Qt::AlignHCenter);
    layout->addLayout(buttonBar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm_GraphSelColor::SetParam(int32_t CurColorIndex, bool aHaveSymbols)
{
    // The negative case is tested first because the C++ remainder keeps the sign: -3 % 12 is -3,
    // which is no row. An index of 14 gives row 2.
    const int32_t row = CurColorIndex < 0 ? 0 : CurColorIndex % NumColors;
    ListBox_Color->setCurrentRow(row);
    CheckBox_Symbols->setChecked(aHaveSymbols);
    ListBox_Color->viewport()->update();
}

int32_t TForm_GraphSelColor::GetColorIndex() const
{
    return ListBox_Color->currentRow();
}

bool TForm_GraphSelColor::GetHaveSymbols() const
{
    return CheckBox_Symbols->isChecked();
}

// Leaves aColorIndex and aHaveSymbols untouched unless it returns true, so a caller can pass its
// live values and ignore them on Cancel.
bool Execute_GraphSelColor(TKGraph_Curves &aGraph, TCurveDataGraph & /*aCurve*/,
                           int32_t &aColorIndex, bool &aHaveSymbols)
{
    // Owned by the graph: a graph that goes away takes the picker with it.
    const QPointer<TForm_GraphSelColor> form = new TForm_GraphSelColor(&aGraph, &aGraph);
    aGraph.MoveFormToSelLegend(form);
    form->SetParam(aColorIndex, aHaveSymbols);
    const bool accepted = form->exec() == QDialog::Accepted;
    // The modal loop keeps handling events, so the graph and its child form may be destroyed
    // before exec returns. The QPointer is null then, and the form must be neither read nor
    // deleted.
    if (!form)
        return false;
    // OK with no row focused counts as no choice, which keeps -1 from reaching the caller as a
    // colour index.
    const bool chosen = accepted && form->GetColorIndex() >= 0;
    if (chosen) {
        aColorIndex = form->GetColorIndex();
        aHaveSymbols = form->GetHaveSymbols();
    }
    // Deleted only after the choice has been read from its controls. Without this the form would
    // stay a child of the graph and one more would pile up with each call.
    delete form.data();
    return chosen;
}

TKGraph_Curves *TForm_GraphSelColor::Graph() const
{
    return FGraph.data();
}
