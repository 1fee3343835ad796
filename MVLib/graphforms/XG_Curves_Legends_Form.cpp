/*
 * Edits the caption, the axis units and legends, and the curve list of a curve graph. SetParam
 * loads the graph into the controls, edits then change just the controls and grid cells, and
 * GetParam writes them back. A grid row carries its curve's ID in the colour cell, so rows can be
 * moved freely and still find their curve; the final row position becomes the sorting index. The
 * form's methods count grid rows from 1, with 0 for the header, while the table counts from 0. The
 * delegate paints the cells, and a click on a colour button posts an event that opens the colour
 * picker.
 */
#include "MVLib/graphforms/XG_Curves_Legends_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Parse.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graphforms/XG_Curves_SelColor_Form.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphforms/XG_Legends_Form_Utils.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Updated on tab changes by PageControl_Change and used by Show_StartPage when the dialog is asked
// for with glt_Number. It outlives the dialog, so the next one can start there.
int32_t LastCurveLegendsPage = 0;

namespace {

constexpr int32_t cHelpContext_Legends = 1420;
constexpr int32_t cLegendColumnWidth = 80;
constexpr int32_t cRowHeight = 22;
// The text a legend cell showed when the dialog filled it.
constexpr int cShownTextRole = Qt::UserRole + 1;

// The same grey that the header's style sheet in Setup_Grid uses.
QColor Silver()
{
    return QColor(192, 192, 192);
}

// The page has no parent yet; QTabWidget takes it over when addTab is called.
QWidget *New_Page(const QString &aName)
{
    auto *page = new QWidget;
    page->setObjectName(aName);
    return page;
}

// The cells of the curves grid: colour samples with their drop-down button
// in the first column, grey read-only texts and black editable ones.
class TCurveLegendsDelegate : public QStyledItemDelegate
{
public:
    // The form is the QObject parent and so deletes the delegate; a view does not take ownership
    // of the delegate it is given. The form also supplies the state needed for painting.
    explicit TCurveLegendsDelegate(TForm_CurveLegends *aForm)
        : QStyledItemDelegate(aForm), FForm(aForm)
    {}

    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
               const QModelIndex &aIndex) const override
    {
        // Both paint methods may change pen, font or brush, and the view uses the same painter for
        // the next cells, so its state is saved and restored here.
        aPainter->save();
        if (aIndex.column() == TForm_CurveLegends::col_Color)
            Paint_ColorCell(*aPainter, aOption, aIndex);
        else
            Paint_TextCell(*aPainter, aOption, aIndex);
        aPainter->restore();
    }

    QWidget *createEditor(QWidget *aParent, const QStyleOptionViewItem &aOption,
                          const QModelIndex &aIndex) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(aParent, aOption, aIndex);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setFrame(true);
        // The grid has to be told its editor, because EndEditing needs the widget to commit and
        // close it.
        FForm->Grid_Curves->Set_Editor(editor);
        // The model row is raised by 1 to match the form's numbering, in which row 0 is the
        // header.
        FForm->Begin_CellEdit(aIndex.column(), aIndex.row() + 1);
        return editor;
    }

private:
    void Paint_ColorCell(QPainter &aPainter, const QStyleOptionViewItem &aOption,
                         const QModelIndex &aIndex) const
    {
        const QRect cell = aOption.rect;
        // The row whose colour is being picked is filled silver for as long as the picker is open.
        const bool picking = aIndex.row() + 1 == FForm->ColorEditRow();
        aPainter.fillRect(cell, picking ? Silver() : aOption.palette.color(QPalette::Base));
        // The event filter tests clicks against this same rectangle, so the painted button and the
        // clickable area cannot drift apart.
        const QRect button = FForm->ColorButtonRect(aIndex.row() + 1);
        aPainter.fillRect(button, Silver());
        QStyleOption arrow;
        arrow.rect = button.adjusted(3, 3, -3, -3);
        arrow.palette = aOption.palette;
        arrow.state = FForm->Grid_Curves->isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
        if (!FForm->Grid_Curves->isEnabled())
            arrow.palette.setCurrentColorGroup(QPalette::Disabled);
        FForm->Grid_Curves->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &aPainter,
                                                   FForm->Grid_Curves);
        // A cell without a number, or a form whose graph has gone, shows just background and
        // button.
        bool isNumber = false;
        const int32_t colorIndex = aIndex.data().toString().toInt(&isNumber);
        TKGraph_Curves *graph = FForm->Graph();
        if (!isNumber || !graph)
            return;
        // QRect::bottom() is the last row inside the cell, so 1 is added to get the edge below it:
        // a cell from 0 with height 22 has bottom() 21 and edge 22. The sample ends left of the
        // button.
        const TRect sample = {cell.left() + 1, cell.top(), button.left() - 1, cell.bottom() + 1};
        const bool selected = aOption.state & QStyle::State_Selected;
        // Symbols follow the check box and not the graph, so the samples show the setting before
        // it is stored.
        Draw_CurveLegendSample(aPainter, sample, graph->Get_CurveColor(colorIndex), false, selected,
                               false, FForm->CheckBox_ShowSymbols->isChecked());
    }

    void Paint_TextCell(QPainter &aPainter, const QStyleOptionViewItem &aOption,
                        const QModelIndex &aIndex) const
    {
        const QRect cell = aOption.rect;
        // Background and text are drawn here without the base class, so a selected cell gets no
        // highlight colour and is marked by the dotted frame alone.
        aPainter.fillRect(cell, aOption.palette.color(QPalette::Base));
        const bool grey = aIndex.column() == TForm_CurveLegends::col_Prefix ||
                          aIndex.column() == TForm_CurveLegends::col_Param;
        aPainter.setPen(grey ? QColor(128, 128, 128) : QColor(Qt::black));
        aPainter.setFont(aOption.font);
        aPainter.drawText(cell.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                          aIndex.data().toString());
        // A selected cell gets the dotted focus rectangle one pixel inside it.
        if (aOption.state & QStyle::State_Selected) {
            aPainter.setPen(QPen(QColor(Qt::black), 1, Qt::DotLine));
            aPainter.setBrush(Qt::NoBrush);
            // drawRect with a one pixel pen covers one pixel more than the rectangle's width and
            // height, hence -2 at right and bottom. In a cell 80 wide the frame runs from 1 to 78,
            // which leaves columns 0 and 79 free.
            aPainter.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    }

    TForm_CurveLegends *FForm;
};

} // namespace

// ---------------------------------------------------------------------------
// The grid

TCurveLegendsGrid::TCurveLegendsGrid(QWidget *aParent) : QTableWidget(aParent) {}

// Brings text from an open editor into its cell. The form calls this before it reads, moves or
// overwrites cells; otherwise the text being typed would be missing from them.
void TCurveLegendsGrid::EndEditing()
{
    if (!FEditor || !IsEditing())
        return;
    // Both calls below use this copy, so they act on the same widget even if FEditor changes in
    // between.
    QWidget *editor = FEditor;
    // Commit has to come first, as closeEditor alone does not write to the model. NoHint closes
    // the editor without opening the next cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TCurveLegendsGrid::keyPressEvent(QKeyEvent *aEvent)
{
    // Handled before the base class, because typing a character is one of the grid's edit triggers
    // and would open an editor. While a cell is being edited, both characters are ordinary input.
    if (!IsEditing() && OnMoveKey &&
        (aEvent->text() == QStringLiteral("+") || aEvent->text() == QStringLiteral("-"))) {
        // A plus gives -1, towards the top of the list, and a minus gives 1.
        OnMoveKey(aEvent->text() == QStringLiteral("+") ? -1 : 1);
        return;
    }
    QTableWidget::keyPressEvent(aEvent);
}

// ---------------------------------------------------------------------------
// The dialog

TForm_CurveLegends::TForm_CurveLegends(QWidget *AOwner, TGraphLegendItemTypes aLegendType,
                                       TKGraph_Curves *aGraph)
    : TForm_HelpBase(AOwner), FGraph(aGraph), FLegendType(aLegendType)
{
    // Creates the controls, so it has to precede the filling of the combos and the hiding of a
    // tab.
    Setup_FormCurveLegends();
    Fill_UnitCombos({Combo_xUnits, Combo_zLUnits, Combo_zRUnits}, TUnitTypesSet());
    {
        // Hiding a page is no choice of the user's: the page shown last stays.
        const QSignalBlocker block(PageControl);
        // Besides hiding the page, this decides about the caption itself: SetParam and GetParam
        // read and write it only while the tab is visible.
        PageControl->setTabVisible(pg_Graph, FGraph && FGraph->HasGraphCaption());
    }
    // Built once as a child of this dialog and reused for later picks.
    FForm_GraphSelColor = new TForm_GraphSelColor(this, aGraph);
    // -1 means that no colour is being picked; grid rows start at 1.
    FCellRowColorEdit = -1;
}

TForm_CurveLegends::~TForm_CurveLegends() = default;

void TForm_CurveLegends::Setup_FormCurveLegends()
{
    setObjectName(QStringLiteral("Form_CurveLegends"));
    setWindowTitle(QStringLiteral("Edit Legends"));
    Set_HelpContext(cHelpContext_Legends);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    Setup_GraphPage();
    // The setup function hands its controls back through the reference parameters. The x-axis has
    // no level note and passes null for it.
    TabSheet_xAxis = Setup_AxisPage(
        QStringLiteral("x"), QStringLiteral("Cartesian: Horizontal axis\nPolar: Angular axis"),
        Combo_xUnits, Edit_xLegend, Button_xFillLegend, nullptr);
    TabSheet_zLAxis =
        Setup_AxisPage(QStringLiteral("zL"), QStringLiteral("Cartesian and Polar: Left ordinate"),
                       Combo_zLUnits, Edit_zLLegend, Button_zLFillLegend, &Label_zLNote);
    TabSheet_zRAxis =
        Setup_AxisPage(QStringLiteral("zR"), QStringLiteral("Cartesian and Polar: Right ordinate"),
                       Combo_zRUnits, Edit_zRLegend, Button_zRFillLegend, &Label_zRNote);
    Setup_CurvesPage();
    // The order of the tabs must match the pg_ constants, which are used as tab indexes throughout
    // the form.
    PageControl->addTab(TabSheet_Graph, QStringLiteral("Graph"));
    PageControl->addTab(TabSheet_xAxis, QStringLiteral("x-Axis"));
    PageControl->addTab(TabSheet_zLAxis, QStringLiteral("zL-Axis"));
    PageControl->addTab(TabSheet_zRAxis, QStringLiteral("zR-Axis"));
    PageControl->addTab(TabSheet_Curves, QStringLiteral("Curves"));
    // Selected before the signal is connected; otherwise this first choice would overwrite
    // LastCurveLegendsPage before it could be used.
    PageControl->setCurrentIndex(pg_Curves);
    connect(PageControl, &QTabWidget::currentChanged, this,
            &TForm_CurveLegends::PageControl_Change);

    DialogButtons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    DialogButtons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    DialogButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    // Push buttons in a dialog are auto-default, so one of them could react to Enter by itself.
    // With that off, Update_DefaultButton decides what Enter does.
    for (QAbstractButton *button : DialogButtons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);
    // OK goes through a handler that can refuse to close, whereas Cancel closes the dialog
    // directly.
    connect(DialogButtons, &QDialogButtonBox::accepted, this,
            &TForm_CurveLegends::DialogButtons_ClickOk);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DialogButtons, &QDialogButtonBox::helpRequested, this,
            [this] { Show_HtmlHelp(4, this); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addWidget(DialogButtons);
    resize(560, 400);
}

void TForm_CurveLegends::Setup_GraphPage()
{
    TabSheet_Graph = New_Page(QStringLiteral("TabSheet_Graph"));
    Label_GraphCaption = New_LegendsLabel(
        TabSheet_Graph, QStringLiteral("Label_GraphCaption"),
        QStringLiteral("Caption of Graph.\nOn the screen it forms the window header and the "
                       "tree-list entry. On printing an additional header-line is output."));
    Label_GraphCaption->setWordWrap(true);
    NEd_GraphCaption = new QLineEdit(TabSheet_Graph);
    NEd_GraphCaption->setObjectName(QStringLiteral("NEd_GraphCaption"));
    auto *layout = new QVBoxLayout(TabSheet_Graph);
    layout->addWidget(Label_GraphCaption);
    layout->addWidget(NEd_GraphCaption);
    layout->addStretch();
}

// Builds one axis page. aName goes into the object names, so "zL" gives TabSheet_zLAxis. The note
// row is added only if the caller passes a place for its label.
QWidget *TForm_CurveLegends::Setup_AxisPage(const QString &aName, const QString &aLabel,
                                            QComboBox *&aCombo, QLineEdit *&aEdit,
                                            QPushButton *&aButton, QLabel **aNote)
{
    QWidget *page = New_Page(QStringLiteral("TabSheet_%1Axis").arg(aName));
    auto *layout = new QGridLayout(page);
    layout->addWidget(New_LegendsLabel(page, QStringLiteral("Label_%1Axis").arg(aName), aLabel), 0, 0, 1,
                      3);
    const TAxisLegendControls c = Create_AxisLegendControls(page, aName);
    aCombo = c.Combo;
    aEdit = c.Edit;
    aButton = c.Button;
    layout->addWidget(c.UnitsLabel, 1, 0);
    layout->addWidget(aCombo, 1, 1, 1, 2);
    layout->addWidget(c.LegendLabel, 2, 0);
    layout->addWidget(aEdit, 2, 1);
    layout->addWidget(aButton, 2, 2);
    if (aNote) {
        *aNote = New_LevelNote(page, aName);
        layout->addWidget(*aNote, 3, 0, 1, 3);
    }
    layout->setColumnStretch(1, 1);
    // Row 4 holds nothing and takes the spare height, which keeps the controls at the top.
    layout->setRowStretch(4, 1);
    return page;
}

void TForm_CurveLegends::Setup_CurvesPage()
{
    TabSheet_Curves = New_Page(QStringLiteral("TabSheet_Curves"));
    Setup_Grid();
    CheckBox_ShowSymbols = new QCheckBox(QStringLiteral("&Show symbols"), TabSheet_Curves);
    CheckBox_ShowSymbols->setObjectName(QStringLiteral("CheckBox_ShowSymbols"));
    // Just the samples are repainted here; the graph gets the setting in GetParam.
    connect(CheckBox_ShowSymbols, &QCheckBox::clicked, this, [this] {
        if (!FIsInternal)
            Repaint_Grid();
    });
    Buttons_Move = new TMVSpinButtons(TabSheet_Curves);
    Buttons_Move->setObjectName(QStringLiteral("Buttons_Move"));
    Buttons_Move->Set_Orientation(Qt::Vertical);
    Buttons_Move->setFixedSize(19, 36);
    Buttons_Move->UpRightButton()->setToolTip(QStringLiteral("Move in list (also +, - key)"));
    Buttons_Move->DownLeftButton()->setToolTip(QStringLiteral("Move in list (also +, - keys)"));
    connect(Buttons_Move, &TMVSpinButtons::UpRightClick, this, [this] { Move_Rows(true); });
    connect(Buttons_Move, &TMVSpinButtons::DownLeftClick, this, [this] { Move_Rows(false); });
    Button_Rename = new QPushButton(QStringLiteral("&Renumber"), TabSheet_Curves);
    Button_Rename->setObjectName(QStringLiteral("Button_Rename"));
    Button_Rename->setToolTip(QStringLiteral("Renumber curve-names"));
    connect(Button_Rename, &QPushButton::clicked, this, &TForm_CurveLegends::Renumber_Click);
    Button_AssignColors = new QPushButton(QStringLiteral("&Same color"), TabSheet_Curves);
    Button_AssignColors->setObjectName(QStringLiteral("Button_AssignColors"));
    Button_AssignColors->setToolTip(QStringLiteral("Assign same color"));
    connect(Button_AssignColors, &QPushButton::clicked, this,
            &TForm_CurveLegends::AssignColors_Click);
    // Enter pressed in the grid must not set off one of these buttons.
    for (QPushButton *button : {Button_Rename, Button_AssignColors})
        button->setAutoDefault(false);
    NEd_NumColumns = new TMVNEdit(TabSheet_Curves);
    NEd_NumColumns->setObjectName(QStringLiteral("NEd_NumColumns"));
    NEd_NumColumns->Set_AA_IsInteger(true);
    // Column counts run from 0 to 255 in steps of 1. DialogButtons_ClickOk checks the entry before
    // it lets the dialog close.
    NEd_NumColumns->Set_Range(0.0, 255.0);
    NEd_NumColumns->Set_AA_Decimals(0);
    NEd_NumColumns->Set_AA_Spin(sed_lin);
    NEd_NumColumns->Set_AA_SpinLinStep(1);
    NEd_NumColumns->setFixedWidth(70);
    auto *columnsLabel = New_LegendsLabel(TabSheet_Curves, QStringLiteral("Label_NumColumns"),
                                   QStringLiteral("&Number of columns"));
    // The buddy is the inner edit field, so the label's shortcut puts the cursor right into it.
    columnsLabel->setBuddy(NEd_NumColumns->Edit());
    NEd_NumColumns->Set_AA_CaptionLabel(columnsLabel);
    auto *info =
        New_LegendsLabel(TabSheet_Curves, QStringLiteral("Label_Info"),
                  QStringLiteral("For selection use second column.\nFor multiple selection "
                                 "use mouse in combination with Shift or Ctrl key."));
    auto *moveLabel =
        New_LegendsLabel(TabSheet_Curves, QStringLiteral("Label_Move"), QStringLiteral("Move"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(CheckBox_ShowSymbols);
    bar->addSpacing(12);
    bar->addWidget(moveLabel);
    bar->addWidget(Buttons_Move);
    bar->addSpacing(12);
    bar->addWidget(Button_Rename);
    bar->addWidget(Button_AssignColors);
    bar->addStretch();
    bar->addWidget(columnsLabel);
    bar->addWidget(NEd_NumColumns);
    auto *layout = new QVBoxLayout(TabSheet_Curves);
    layout->addWidget(Grid_Curves, 1);
    layout->addLayout(bar);
    layout->addWidget(info);
}

void TForm_CurveLegends::Setup_Grid()
{
    Grid_Curves = new TCurveLegendsGrid(TabSheet_Curves);
    Grid_Curves->setObjectName(QStringLiteral("Grid_Curves"));
    Grid_Curves->setColumnCount(NumColumns);
    Grid_Curves->verticalHeader()->hide();
    Grid_Curves->verticalHeader()->setDefaultSectionSize(cRowHeight);
    // Row heights are fixed at cRowHeight, so the user cannot drag them.
    Grid_Curves->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The four columns before the legend get 80 pixels each, 320 together. The legend column needs
    // no width, because the last section stretches over the rest.
    for (int32_t c = col_Color; c < col_Legend; ++c)
        Grid_Curves->setColumnWidth(c, cLegendColumnWidth);
    Grid_Curves->horizontalHeader()->setStretchLastSection(true);
    Grid_Curves->horizontalHeader()->setSectionsClickable(false);
    Grid_Curves->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    Grid_Curves->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background-color: rgb(192, 192, 192); padding-left: 2px; "
        "padding-top: 2px; border: 0px; border-right: 1px solid gray; "
        "border-bottom: 1px solid gray; }"));
    // Selections form one block, which is what lets Move_Rows and AssignColors_Click treat them as
    // a range from top to bottom.
    Grid_Curves->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Grid_Curves->setSelectionBehavior(QAbstractItemView::SelectItems);
    // With CurrentChanged an editor opens as soon as an editable cell becomes current. An open
    // editor is thus the usual state, and grid actions must call EndEditing first.
    Grid_Curves->setEditTriggers(
        QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Grid_Curves->setTabKeyNavigation(true);
    Grid_Curves->setShowGrid(true);
    Grid_Curves->setItemDelegate(new TCurveLegendsDelegate(this));
    // Mouse events of a scrolling view arrive at its viewport, so the filter is installed there
    // and not on the grid.
    Grid_Curves->viewport()->installEventFilter(this);
    Grid_Curves->OnMoveKey = [this](int32_t aDelta) { Move_Rows(aDelta < 0); };
}

// ---------------------------------------------------------------------------
// Rows

int32_t TForm_CurveLegends::RowCount() const
{
    // Counts the header as row 0. Three curves give 4, and the curve rows run from 1 to RowCount()
    // - 1.
    return Grid_Curves->rowCount() + 1;
}

int64_t TForm_CurveLegends::CurveIdOfRow(int32_t aRow) const
{
    // The ID is kept in the colour item and travels with it when rows are moved. Rows without that
    // item give -1.
    const QTableWidgetItem *item = Grid_Curves->item(aRow - 1, col_Color);
    return item ? int64_t(item->data(Qt::UserRole).toLongLong()) : -1;
}

// Row 0 reads the header and row r reads table row r - 1. A missing item gives an empty text.
QString TForm_CurveLegends::CellText(int32_t aCol, int32_t aRow) const
{
    if (aRow == 0) {
        const QTableWidgetItem *header = Grid_Curves->horizontalHeaderItem(aCol);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem *item = Grid_Curves->item(aRow - 1, aCol);
    return item ? item->text() : QString();
}

// Ignores rows without an item, among them the header row 0, which maps to table row -1. Item
// flags restrict the user but not this call, so it can also set colour cells.
void TForm_CurveLegends::Set_CellText(int32_t aCol, int32_t aRow, const QString &aText)
{
    if (QTableWidgetItem *item = Grid_Curves->item(aRow - 1, aCol))
        item->setText(aText);
}

// Selects the rows aTop to aBottom, both included and counted from 1, in a single column.
void TForm_CurveLegends::Select_Rows(int32_t aTop, int32_t aBottom, int32_t aCol)
{
    Grid_Curves->clearSelection();
    // NoUpdate moves the current cell without touching the selection, which the next call sets as
    // a whole.
    Grid_Curves->setCurrentCell(aTop - 1, aCol, QItemSelectionModel::NoUpdate);
    Grid_Curves->setRangeSelected(QTableWidgetSelectionRange(aTop - 1, aCol, aBottom - 1, aCol),
                                  true);
}

int32_t TForm_CurveLegends::SelectionTop() const
{
    // Without a selection the current row counts. If there is none either, currentRow() is -1 and
    // the result 0, which callers reject as less than 1. A block from table row 2 to 4 gives 3.
    const QList<QTableWidgetSelectionRange> ranges = Grid_Curves->selectedRanges();
    if (ranges.isEmpty())
        return Grid_Curves->currentRow() + 1;
    int32_t top = ranges.first().topRow();
    for (const QTableWidgetSelectionRange &r : ranges)
        top = std::min(top, r.topRow());
    return top + 1;
}

int32_t TForm_CurveLegends::SelectionBottom() const
{
    // Mirrors SelectionTop, with the same fallback to the current row, so a lone current cell
    // gives equal top and bottom.
    const QList<QTableWidgetSelectionRange> ranges = Grid_Curves->selectedRanges();
    if (ranges.isEmpty())
        return Grid_Curves->currentRow() + 1;
    int32_t bottom = ranges.first().bottomRow();
    for (const QTableWidgetSelectionRange &r : ranges)
        bottom = std::max(bottom, r.bottomRow());
    return bottom + 1;
}

// In viewport coordinates, one pixel inside the cell at right, top and bottom. If the cell's
// right() is 79 and a scroll bar is 16 wide, the button runs from 63 to 78, which is 16 pixels.
QRect TForm_CurveLegends::ColorButtonRect(int32_t aRow) const
{
    const QRect cell = Grid_Curves->visualRect(Grid_Curves->model()->index(aRow - 1, col_Color));
    const int32_t width = Grid_Curves->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return QRect(QPoint(cell.right() - width, cell.top() + 1),
                 QPoint(cell.right() - 1, cell.bottom() - 1));
}

void TForm_CurveLegends::Begin_CellEdit(int32_t aCol, int32_t aRow)
{
    // Escape in the editor brings this text back (the editor's own revert).
    FBackupPos = QPoint(aCol, aRow);
    FBackupEditStr = CellText(aCol, aRow);
}

void TForm_CurveLegends::Repaint_Grid()
{
    Grid_Curves->viewport()->update();
}

// ---------------------------------------------------------------------------
// Filling and reading

void TForm_CurveLegends::SetParam()
{
    if (!FGraph)
        return;
    const QSignalBlocker blockCheck(CheckBox_ShowSymbols);
    // Raised while the controls are filled from the graph, so that handlers can tell loading from
    // user input.
    FIsInternal = true;
    if (PageControl->isTabVisible(pg_Graph))
        NEd_GraphCaption->setText(FGraph->Get_GraphCaption());
    Load_AxisLegend(*FGraph, gar_xAxis, Combo_xUnits, Edit_xLegend);
    Load_AxisLegend(*FGraph, gar_zLAxis, Combo_zLUnits, Edit_zLLegend);
    Load_AxisLegend(*FGraph, gar_zRAxis, Combo_zRUnits, Edit_zRLegend);
    // Without legends the grid stays unfilled, the column count is disabled and the Curves tab is
    // hidden. GetParam makes the same test before it reads the grid.
    const bool hasLegends = FGraph->HasLegends(false);
    if (hasLegends) {
        Fill_Grid();
        CheckBox_ShowSymbols->setChecked(FGraph->HaveSymbols());
        NEd_NumColumns->SetNumber(double(FGraph->StyleLayout().FCurves.NumColumns));
        // A value that was loaded must not count as an entry made by the user.
        NEd_NumColumns->Set_Modified(false);
    } else
        NEd_NumColumns->setEnabled(false);
    {
        // If the tab being hidden is the current one, Qt moves to another, and PageControl_Change
        // would record that page as the one used last.
        const QSignalBlocker block(PageControl);
        PageControl->setTabVisible(pg_Curves, hasLegends);
    }
    Label_zLNote->setVisible(BodeType_IsLevel(FGraph->zLBodeType()));
    Label_zRNote->setVisible(BodeType_IsLevel(FGraph->zRBodeType()));
    FIsInternal = false;
    // Runs last, because it needs to know which tabs are visible.
    Show_StartPage();
}

void TForm_CurveLegends::Fill_Grid()
{
    // Remembered for the life of the grid: Renumber_Click and GetParam use the same answer, so
    // names are stored only if they were shown.
    FShowCurvenames = FGraph->ShowFormulaNames();
    const QStringList headers = {QString(), QString(), QStringLiteral("Parameter"),
                                 FShowCurvenames ? QStringLiteral("Name") : QString(),
                                 QStringLiteral("Legend")};
    Grid_Curves->setHorizontalHeaderLabels(headers);
    TObjList curves;
    // The list just borrows the graph's curves; if it owned them, they would be deleted with it at
    // the end of this method.
    curves.Set_OwnsObjects(false);
    FGraph->Get_AllCurves(curves, false);
    // The smaller count wins: 5 legends but 3 curves give 3 rows, so the loop stays inside the
    // curve list.
    const int32_t rows = std::min<int32_t>(FGraph->NumLegends(false), curves.Count());
    Grid_Curves->setRowCount(std::max(rows, 0));
    // True only if both ordinates have values; it is passed on to the formatting of the legends.
    const bool withLoc = FGraph->HasValuesLeft(false) && FGraph->HasValuesRight(false);
    // Held until the method returns, so it spans the loop that reads the curves.
    const TCurveDataLock lock;
    for (int32_t r = 0; r < rows; ++r) {
        const auto *cd = curves.ItemAs<TCurveDataGraph>(r);
        if (!cd)
            continue;
        QString prefix, legend, suffix;
        cd->FormatGraphLegend(withLoc, false, false, prefix, legend, suffix);
        // The colour index is kept as the cell's text, which the delegate and GetParam parse, and
        // the curve's ID sits beside it as item data.
        auto *color = new QTableWidgetItem(QString::number(cd->ColorIndex()));
        color->setData(Qt::UserRole, qlonglong(cd->ID()));
        // Not selectable, so a selection never covers the colour column; clicks there are handled
        // by the event filter.
        color->setFlags(Qt::ItemIsEnabled);
        auto *prefixItem = new QTableWidgetItem(prefix);
        auto *param =
            new QTableWidgetItem(Get_CurveParamValueStr(cd->ExtParam.AsYAxis, cd->ExtParam));
        for (QTableWidgetItem *item : {prefixItem, param})
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The name cell exists in either case, which keeps the column numbers fixed. Without names
        // it is empty and cannot be edited.
        auto *name = new QTableWidgetItem(FShowCurvenames ? cd->Curvename() : QString());
        name->setFlags(FShowCurvenames
                           ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                           : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *legendItem = new QTableWidgetItem(legend);
        legendItem->setData(cShownTextRole, legend);
        legendItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        QTableWidgetItem *cells[NumColumns] = {color, prefixItem, param, name, legendItem};
        // setItem passes the ownership of the items to the table.
        for (int32_t c = 0; c < NumColumns; ++c)
            Grid_Curves->setItem(r, c, cells[c]);
    }
    Select_FocusedLegend();
    Button_Rename->setVisible(FShowCurvenames);
}

void TForm_CurveLegends::Select_FocusedLegend()
{
    // Marks the graph's selected curve in the legend column. With no selected curve, or one that
    // is not listed, the selection is left as it is.
    const TCurveDataGraph *focused = FGraph->GetSelectedCurve();
    if (!focused)
        return;
    for (int32_t r = 1; r < RowCount(); ++r)
        if (CurveIdOfRow(r) == focused->ID()) {
            Select_Rows(r, r, col_Legend);
            return;
        }
}

void TForm_CurveLegends::Show_StartPage()
{
    // The start for legend types not listed below, glt_Curve among them.
    int32_t page = pg_Curves;
    QWidget *focus = nullptr;
    switch (FLegendType) {
    case glt_Number:
        // No particular legend was asked for, so the page used last returns; it is checked below,
        // as it may be hidden for this graph.
        page = LastCurveLegendsPage;
        break;
    case glt_xAxis:
        page = pg_xAxis;
        focus = Edit_xLegend;
        break;
    // The y type shares the page of the right ordinate, and the general z type below shares that
    // of the left.
    case glt_yAxis:
    case glt_zRAxis:
        page = pg_zRAxis;
        focus = Edit_zRLegend;
        break;
    case glt_zLAxis:
    case glt_zAxis:
        page = pg_zLAxis;
        focus = Edit_zLLegend;
        break;
    default:
        break;
    }
    // A page hidden for this graph gives way to the first one shown.
    if (page < 0 || page >= PageControl->count() || !PageControl->isTabVisible(page)) {
        // Searches from the first tab and stops at the last one at the latest. If page 0 is wanted
        // but hidden, the x-axis page is taken.
        page = 0;
        while (page < PageControl->count() - 1 && !PageControl->isTabVisible(page))
            ++page;
        // The control picked above belongs to the page just given up.
        focus = nullptr;
    }
    if (!focus && page == pg_Graph)
        focus = NEd_GraphCaption;
    else if (!focus && page == pg_Curves)
        focus = Grid_Curves;
    // Kept so that showEvent can set the focus again once the window is on screen.
    FStartFocus = focus;
    Show_LegendsPage(*PageControl, page, focus);
    Update_DefaultButton();
}

// On the Curves page OK is not the default button, so Enter pressed while working in the grid does
// not close the dialog. On the other pages it does.
void TForm_CurveLegends::Update_DefaultButton()
{
    DialogButtons->button(QDialogButtonBox::Ok)
        ->setDefault(PageControl->currentIndex() != pg_Curves);
}

void TForm_CurveLegends::GetParam()
{
    if (!FGraph)
        return;
    // Text still in an open editor belongs to the result and must reach its cell first.
    Grid_Curves->EndEditing();
    if (PageControl->isTabVisible(pg_Graph))
        FGraph->Set_GraphCaption(NEd_GraphCaption->text().trimmed());
    Store_AxisLegend(*FGraph, gar_xAxis, Combo_xUnits, Edit_xLegend);
    Store_AxisLegend(*FGraph, gar_zLAxis, Combo_zLUnits, Edit_zLLegend);
    Store_AxisLegend(*FGraph, gar_zRAxis, Combo_zRUnits, Edit_zRLegend);
    if (!FGraph->HasLegends(false))
        return;
    // Curves are looked up by ID, not by position, since the rows may have been moved. A curve
    // that no longer exists is skipped.
    const auto curves = FGraph->Get_CurvesOnID();
    for (int32_t r = 1; r < RowCount(); ++r) {
        const auto found = curves.find(CurveIdOfRow(r));
        if (found == curves.end())
            continue;
        TCurveDataGraph *cd = found->second;
        bool isNumber = false;
        const int32_t colorIndex = CellText(col_Color, r).toInt(&isNumber);
        // A colour cell that holds no number leaves the curve's colour as it was.
        if (isNumber)
            cd->Set_ColorIndex(colorIndex);
        // The row number becomes the sorting index: a curve moved from row 3 to row 1 gets 1.
        cd->Set_SortingIndex(r);
        if (FShowCurvenames)
            cd->Set_Curvename(CellText(col_Name, r).trimmed());
        // Untouched rows keep their automatic legends.
        const QTableWidgetItem *legend = Grid_Curves->item(r - 1, col_Legend);
        const QString text = legend->text().trimmed();
        // Both texts are trimmed, so added blanks alone do not turn an automatic legend into a
        // user's one.
        if (text != legend->data(cShownTextRole).toString().trimmed())
            cd->Set_UserLegendStr(text);
    }
    FGraph->StyleLayout().FCurves.HaveSymbols = CheckBox_ShowSymbols->isChecked();
    int32_t columns = 0;
    // If the field yields no number, the stored column count stays.
    if (NEd_NumColumns->GetNumber(columns, true))
        FGraph->StyleLayout().FCurves.NumColumns = columns;
}

void TForm_CurveLegends::DialogButtons_ClickOk()
{
    Grid_Curves->EndEditing();
    // The column field is disabled when the graph has no legends, and then it must not keep the
    // dialog open.
    if (!NEd_NumColumns->isEnabled() || NEd_NumColumns->CanClose(true)) {
        done(QDialog::Accepted);
        return;
    }
    // The field may be on a hidden page, so its page is brought up before it gets the focus and
    // shows its error.
    PageControl->setCurrentIndex(pg_Curves);
    if (NEd_NumColumns->isVisible() && NEd_NumColumns->isEnabled())
        NEd_NumColumns->Edit()->setFocus(Qt::OtherFocusReason);
    NEd_NumColumns->ShowPropertyForm(NEd_NumColumns->ErrorStr(), -1, -1);
}

void TForm_CurveLegends::PageControl_Change(int32_t aIndex)
{
    // Records tab changes made by code as well as by the user; places that must not be recorded
    // block the signal.
    LastCurveLegendsPage = aIndex;
    Update_DefaultButton();
    if (aIndex == pg_Curves) {
        Grid_Curves->hide();
        Grid_Curves->show();
    }
}

// ---------------------------------------------------------------------------
// Grid actions

namespace {

// Holds a row on its way between Take_Row and Put_Row. During that time the table does not own the
// items and neither does this struct, so a row taken must be put back or its items leak.
struct TGridRow
{
    QTableWidgetItem *Cells[TForm_CurveLegends::NumColumns] = {};
};

TGridRow Take_Row(QTableWidget &aGrid, int32_t aTableRow)
{
    TGridRow row;
    // takeItem removes the item without deleting it, so ID, flags and shown text move along with
    // the row.
    for (int32_t c = 0; c < TForm_CurveLegends::NumColumns; ++c)
        row.Cells[c] = aGrid.takeItem(aTableRow, c);
    return row;
}

// setItem deletes an item already in the target cell, so the target row must have been emptied by
// Take_Row before.
void Put_Row(QTableWidget &aGrid, int32_t aTableRow, const TGridRow &aRow)
{
    for (int32_t c = 0; c < TForm_CurveLegends::NumColumns; ++c)
        aGrid.setItem(aTableRow, c, aRow.Cells[c]);
}

} // namespace

void TForm_CurveLegends::Move_Rows(bool aUp)
{
    // An editor left open would belong to a cell whose item is about to move.
    Grid_Curves->EndEditing();
    const int32_t top = SelectionTop();
    const int32_t bottom = SelectionBottom();
    const int32_t last = RowCount() - 1;
    // Stops when there is no row, or when the block already touches the end it should move
    // towards.
    if (top < 1 || bottom < top || (aUp && top <= 1) || (!aUp && bottom >= last))
        return;
    // Colour cells cannot be selected, so a current cell there moves to the next column for the
    // new selection.
    const int32_t column = std::max(Grid_Curves->currentColumn(), int32_t(col_Prefix));
    const QSignalBlocker block(Grid_Curves);
    // Tables count from 0: grid row r is table row r - 1.
    if (aUp) {
        // The neighbour above is lifted out, the block closes up and the neighbour goes below it.
        // Moving rows 3 and 4 up: row 2 is saved, 3 goes to 2, 4 goes to 3, and the saved row
        // becomes 4.
        const TGridRow saved = Take_Row(*Grid_Curves, top - 2);
        for (int32_t r = top; r <= bottom; ++r)
            Put_Row(*Grid_Curves, r - 2, Take_Row(*Grid_Curves, r - 1));
        Put_Row(*Grid_Curves, bottom - 1, saved);
        Select_Rows(top - 1, bottom - 1, column);
    } else {
        // Downwards the loop runs from the bottom, so that each target is already empty. Moving
        // rows 2 and 3 down: row 4 is saved, 3 goes to 4, 2 goes to 3, and the saved row becomes
        // 2.
        const TGridRow saved = Take_Row(*Grid_Curves, bottom);
        for (int32_t r = bottom; r >= top; --r)
            Put_Row(*Grid_Curves, r, Take_Row(*Grid_Curves, r - 1));
        Put_Row(*Grid_Curves, top - 1, saved);
        Select_Rows(top + 1, bottom + 1, column);
    }
    Repaint_Grid();
}

void TForm_CurveLegends::Renumber_Click()
{
    Grid_Curves->EndEditing();
    // The question comes last in the condition, so the user is not asked when names are not shown
    // or there are no curves.
    if (!FShowCurvenames || RowCount() < 2 ||
        !ConfirmOkCancel(QStringLiteral("Are you sure to renumber curves?")))
        return;
    // The first name sets the pattern for the rest. If it splits into "Run" and 7, three curves
    // become Run7, Run8 and Run9.
    QString first = CellText(col_Name, 1);
    if (first.isEmpty())
        first = QStringLiteral("C");
    QString stub;
    double number = 0;
    int32_t start = 1;
    // The limits guard the cast to int32_t: values below 1e9 fit and leave room for the row number
    // added later. Otherwise the whole name becomes the stub and counting starts at 1, so an empty
    // name leads to C1, C2 and so on.
    if (Split_LastNumber(first, stub, number) && std::isfinite(number) && std::fabs(number) < 1e9)
        start = int32_t(std::nearbyint(number));
    else
        stub = first;
    // Row 1 gets the start number itself, hence the - 1. Only cells change here; the curves are
    // renamed in GetParam.
    for (int32_t r = 1; r < RowCount(); ++r)
        Set_CellText(col_Name, r, QStringLiteral("%1%2").arg(stub).arg(start + r - 1));
}

int32_t TForm_CurveLegends::SelectedColor(int32_t aRow) const
{
    // Text that is not a number gives 0, which is how toInt reports failure here.
    return CellText(col_Color, aRow).toInt();
}

void TForm_CurveLegends::AssignColors_Click()
{
    Grid_Curves->EndEditing();
    const int32_t top = SelectionTop();
    const int32_t bottom = SelectionBottom();
    if (top < 1 || top >= RowCount())
        return;
    // The top row of the selection supplies the colour. With rows 2 to 4 selected, rows 3 and 4
    // take the colour of row 2; with row 3 alone, the user is asked and then the whole list takes
    // its colour.
    const QString color = CellText(col_Color, top);
    int32_t from = top;
    int32_t to = bottom;
    if (bottom > top) {
        if (!ConfirmOkCancel(QStringLiteral("Are you sure to assign colors?")))
            return;
    } else {
        if (!ConfirmYesNo(QStringLiteral("Do you want to assign color to all curves?")))
            return;
        from = 1;
        to = RowCount() - 1;
    }
    for (int32_t r = from; r <= to; ++r)
        Set_CellText(col_Color, r, color);
    Repaint_Grid();
}

// ---------------------------------------------------------------------------
// Colour picking

bool TForm_CurveLegends::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == Grid_Curves->viewport() && aEvent->type() == QEvent::MouseButtonPress) {
        // The event's position is relative to the viewport, which is also what indexAt and
        // ColorButtonRect use.
        const QPoint p = static_cast<QMouseEvent *>(aEvent)->position().toPoint();
        const QModelIndex index = Grid_Curves->indexAt(p);
        if (index.isValid() && index.column() == col_Color) {
            const QRect button = ColorButtonRect(index.row() + 1);
            // Posted and not called directly, so the mouse press is finished before the picker
            // starts its own event loop.
            if (button.contains(p))
                QCoreApplication::postEvent(
                    this, new TMVMessageEvent(cMsg_PickColor, button.left(), button.top()));
            // Presses in the colour column are swallowed even beside the button, so they change
            // neither the current cell nor the selection.
            return true;
        }
    }
    return TForm_HelpBase::eventFilter(aWatched, aEvent);
}

bool TForm_CurveLegends::event(QEvent *aEvent)
{
    // Receives the event posted by the filter; its two parameters hold the top left corner of the
    // button in viewport coordinates.
    if (aEvent->type() == QEvent::Type(cMsg_PickColor)) {
        const auto *message = static_cast<TMVMessageEvent *>(aEvent);
        Pick_Color(QPoint(message->WParam(), message->LParam()));
        return true;
    }
    return TForm_HelpBase::event(aEvent);
}

void TForm_CurveLegends::Pick_Color(const QPoint &aViewportPoint)
{
    const QPoint screen = Grid_Curves->viewport()->mapToGlobal(aViewportPoint);
    PlaceControlOnScreen(Point_Make(screen.x(), screen.y()), FForm_GraphSelColor, false);
    // The cell is looked up anew from the point, because the grid may have changed between posting
    // the event and its arrival.
    const QModelIndex index = Grid_Curves->indexAt(aViewportPoint);
    if (!index.isValid() || index.column() != col_Color)
        return;
    const int32_t row = index.row() + 1;
    bool isNumber = false;
    const int32_t colorIndex = CellText(col_Color, row).toInt(&isNumber);
    if (!isNumber)
        return;
    Grid_Curves->EndEditing();
    // Marks the row for the delegate, and the repaint makes it visible before the picker opens.
    FCellRowColorEdit = row;
    Repaint_Grid();
    FForm_GraphSelColor->SetParam(colorIndex, CheckBox_ShowSymbols->isChecked());
    // exec runs a nested event loop in which this dialog can be destroyed, for instance along with
    // its graph. After it returns, members may be touched only if this pointer is still set.
    const QPointer<TForm_CurveLegends> self(this);
    const int result = FForm_GraphSelColor->exec();
    if (!self)
        return;
    // A negative index means that no colour was chosen and leaves the cell alone even if the
    // picker was accepted.
    if (result == QDialog::Accepted && FForm_GraphSelColor->GetColorIndex() >= 0) {
        Set_CellText(col_Color, row, QString::number(FForm_GraphSelColor->GetColorIndex()));
        // setChecked does not emit clicked, so the samples are refreshed by the repaint at the
        // end.
        CheckBox_ShowSymbols->setChecked(FForm_GraphSelColor->GetHaveSymbols());
    }
    FForm_GraphSelColor->hide();
    FCellRowColorEdit = -1;
    Repaint_Grid();
}

bool Execute_CurveLegendsDialog(TKGraph_Curves &aGraph, TGraphLegendItemTypes aLegendType)
{
    // A graph that allows no dialogs gets false before a form is created.
    if (aGraph.NoDialogs())
        return false;
    // Owned by the graph: a graph that goes away takes the dialog with it.
    const QPointer<TForm_CurveLegends> form = new TForm_CurveLegends(&aGraph, aLegendType, &aGraph);
    // For curve legends the form is placed by the selected legend, in other cases beside the
    // graph.
    if (aGraph.HasLegends(false) && aLegendType == glt_Curve)
        aGraph.MoveFormToSelLegend(form);
    else
        PlaceFormBesideControl(&aGraph, form, 3);
    return Exec_LegendsForm(form);
}

// Returns null once the graph has been destroyed; the delegate checks for that while painting.
TKGraph_Curves *TForm_CurveLegends::Graph() const
{
    return FGraph.data();
}

void TForm_CurveLegends::showEvent(QShowEvent *aEvent)
{
    TForm_HelpBase::showEvent(aEvent);
    // Spontaneous events come from the window system, as when a minimized window is restored. The
    // focus then stays where the user left it.
    if (aEvent->spontaneous())
        return;
    // The button box makes OK the default as it shows; the page decides.
    Update_DefaultButton();
    // Null if the dialog returned to an axis page used last, as no control was picked for it.
    if (FStartFocus)
        FStartFocus->setFocus(Qt::OtherFocusReason);
}
