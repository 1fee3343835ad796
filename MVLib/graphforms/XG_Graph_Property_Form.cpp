/*
 * Shows read-only text about a graph in a tabbed pop-up. TPropertyPopup supplies the frame, the
 * memo pages and the memory of the last page, and a derived form adds its pages in its constructor
 * and supplies the text in Fill_Memos. The text is fetched at the first show, not during
 * construction, and done notes the current tab on closing. The functions at the end open the form
 * for a curve graph and enter the property dialogs into the graphs' hooks.
 */
#include "MVLib/graphforms/XG_Graph_Property_Form.h"

#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graphforms/XG_Contour_Property_Form.h"
#include "MVLib/graphforms/XG_Curves_Property_Form.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

// Kept outside the form because each call of Execute_GraphPropertyDialog builds a new one. The
// number is a tab position, so it depends on the order in which pages are added.
int32_t LastGraphPropertyPage = 0;

namespace {

constexpr int32_t cHelpContext_GraphProperty = 2040;

} // namespace

// ---------------------------------------------------------------------------
// TPropertyPopup

TPropertyPopup::TPropertyPopup(QWidget *aOwner, const QString &aName, const QString &aCaption,
                               int32_t aHelpContext, int32_t &aLastPage, int aMemoPixelSize)
    : TForm_HelpBase(aOwner), FLastPage(aLastPage), FMemoPixelSize(aMemoPixelSize)
{
    setObjectName(aName);
    setWindowTitle(aCaption);
    Set_HelpContext(aHelpContext);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    setFont(verdana);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    DialogButtons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    // The platform's own texts vary; the pop-ups read "Close".
    DialogButtons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Close"));
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DialogButtons, &QDialogButtonBox::helpRequested, this, [this] { Show_HtmlHelp(4, this); });

    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(8, 8, 8, 8);
    FLayout->setSpacing(8);
    FLayout->addWidget(PageControl, 1);
    FLayout->addWidget(DialogButtons);
    resize(560, 420);
}

// Pages appear in the order of the calls. Lines are not wrapped and the font is monospaced, so
// text aligned in columns stays aligned.
TConfirmMemo *TPropertyPopup::Add_Page(const QString &aMemoName, const QString &aCaption)
{
    auto *memo = new TConfirmMemo(PageControl);
    memo->setObjectName(aMemoName);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(FMemoPixelSize);
    memo->setFont(courier);
    PageControl->addTab(memo, aCaption);
    return memo;
}

void TPropertyPopup::Add_OriginPages()
{
    Memo_Org = Add_Page(QStringLiteral("Memo_Org"), QStringLiteral("Origin"));
    Memo_History = Add_Page(QStringLiteral("Memo_History"), QStringLiteral("History"));
}

QString TPropertyPopup::Memo_Text(const TConfirmMemo *aMemo)
{
    return aMemo->toPlainText();
}

void TPropertyPopup::showEvent(QShowEvent *aEvent)
{
    TForm_HelpBase::showEvent(aEvent);
    // A form can receive several show events. Only the first fills the memos and picks the page,
    // so a later one keeps the user's tab and scroll position.
    if (FFilled)
        return;
    FFilled = true;
    for (int i = 0; i < PageControl->count(); ++i)
        if (auto *memo = qobject_cast<TConfirmMemo *>(PageControl->widget(i)))
            memo->Set_LeftMargin(8);
    // Called from here because a call in the base constructor would not reach the derived form's
    // version, whose pages do not exist at that point either.
    Fill_Memos();
    // A remembered page may not exist in this pop-up: with two tabs, 5 becomes 1 and -1 becomes 0.
    // The clamp needs a lower bound no greater than the upper, so at least one page must have been
    // added.
    PageControl->setCurrentIndex(std::clamp(FLastPage, 0, PageControl->count() - 1));
    if (QWidget *memo = PageControl->currentWidget())
        memo->setFocus(Qt::OtherFocusReason);
}

void TPropertyPopup::done(int aResult)
{
    // QDialog sends accept, reject and the window's close button through done, so the page is
    // noted however the pop-up is closed.
    FLastPage = PageControl->currentIndex();
    TForm_HelpBase::done(aResult);
}

QString Get_HistoryMemoText(const QString &aHistory)
{
    QString history = aHistory;
    // Only pairs are replaced: "a\r\nb" becomes "a\nb", while a single carriage return stays as it
    // is.
    history.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return QStringLiteral("Process history\n\n") + history;
}

// ---------------------------------------------------------------------------
// TForm_GraphProperty

TForm_GraphProperty::TForm_GraphProperty(TKGraph_Curves *aOwner)
    : TPropertyPopup(aOwner, QStringLiteral("Form_GraphProperty"),
                     QStringLiteral("Graph Properties"), cHelpContext_GraphProperty,
                     LastGraphPropertyPage, 12),
      FGraph(aOwner)
{
    Add_OriginPages();
}

void TForm_GraphProperty::Fill_Memos()
{
    // With no graph or no data list the pages simply stay empty.
    const TCurveDataListGraph *list = FGraph ? FGraph->zLCurveDataList() : nullptr;
    if (!list)
        return;
    Fill_OriginMemos(*list);
}

// ---------------------------------------------------------------------------
// The curve graph's commands

void Execute_GraphPropertyDialog(TKGraph_Curves &aGraph, int32_t aX, int32_t aY)
{
    TForm_GraphProperty form(&aGraph);
    // Only -1 in both coordinates means that no position was given. A point such as (-1, 40) is
    // taken as a real place, which can occur left of the main screen.
    if (aX == -1 && aY == -1)
        PlaceFormBesideControl(&aGraph, &form, 0);
    else
        PlaceControlOnScreen(TPoint{aX, aY}, &form, false);
    form.exec();
}

void Install_PropertyDialogs()
{
    // Each record is read, changed and set again as a whole, so commands that other installers
    // have already entered stay in place.
    TCurveGraphDialogHooks hooks = CurveGraphDialogHooks();
    hooks.GraphProperty = Execute_GraphPropertyDialog;
    hooks.CurveProperty = Execute_CurvePropertyDialog;
    Set_CurveGraphDialogHooks(hooks);
    TContourGraphDialogHooks contourHooks = ContourGraphDialogHooks();
    contourHooks.GraphProperty = Execute_ContourPropertyDialog;
    Set_ContourGraphDialogHooks(contourHooks);
}
