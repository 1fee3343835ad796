#pragma once
// The read-only pop-up "Graph Properties": where a curve graph's data came
// from and what was done to them. The pages and memos of the three property
// pop-ups are built here.

#include "MVLib/K_ConfirmForm.h"
#include "MVLib/K_Procs_Help.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QDialogButtonBox;
class QTabWidget;
class QVBoxLayout;
class TKGraph_Curves;

// The page shown when the pop-up last closed, one per kind.
extern int32_t LastGraphPropertyPage;

// What every property pop-up is made of: a page control of read-only,
// non-wrapping memos in "Courier New" with a vertical scroll bar, and the
// buttons "Close" and Help below them.
class TPropertyPopup : public TForm_HelpBase
{
    Q_OBJECT

public:
    QTabWidget *PageControl = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;
    // The "Origin" and "History" pages every pop-up opens with.
    TConfirmMemo *Memo_Org = nullptr;
    TConfirmMemo *Memo_History = nullptr;

    // The memo's text as one string, lines joined by "\n".
    static QString Memo_Text(const TConfirmMemo *aMemo);

protected:
    TPropertyPopup(QWidget *aOwner, const QString &aName, const QString &aCaption,
                   int32_t aHelpContext, int32_t &aLastPage, int aMemoPixelSize);

    TConfirmMemo *Add_Page(const QString &aMemoName, const QString &aCaption);
    void Add_OriginPages();
    // The origin and the history of a curve or a curve family.
    template <class TSource>
    void Fill_OriginMemos(const TSource &aSource);
    // The memos' contents; called once, on showing.
    virtual void Fill_Memos() = 0;

    void showEvent(QShowEvent *aEvent) override;
    void done(int aResult) override;

    QVBoxLayout *FLayout = nullptr;

private:
    int32_t &FLastPage;
    int FMemoPixelSize;
    bool FFilled = false;
};

// "Process history", an empty line, then the history.
QString Get_HistoryMemoText(const QString &aHistory);

template <class TSource>
void TPropertyPopup::Fill_OriginMemos(const TSource &aSource)
{
    QStringList lines;
    aSource.Add_OrgProperties(lines);
    Memo_Org->setPlainText(lines.join(u'\n'));
    Memo_History->setPlainText(Get_HistoryMemoText(aSource.HistoryStr()));
}

class TForm_GraphProperty : public TPropertyPopup
{
    Q_OBJECT

public:
    explicit TForm_GraphProperty(TKGraph_Curves *aOwner);

protected:
    void Fill_Memos() override;

private:
    TKGraph_Curves *FGraph;
};

// The curve graph's property commands: placed (beside the graph when aX and
// aY are -1, else at that screen point, or at the focused legend row), shown
// modally, freed. Viewing changes nothing, so nothing is marked modified.
void Execute_GraphPropertyDialog(TKGraph_Curves &aGraph, int32_t aX, int32_t aY);
// Makes the property commands of the curve and the contour graph open the
// pop-ups; until then they open nothing.
void Install_PropertyDialogs();
