/*
 * Edits the member list of a multi job on a working copy held in the rows of a tree widget. The
 * constructor copies the members into rows, the buttons add, remove and reorder rows, and Jobs
 * reads the result back in row order. The multi job is not changed from here: its caller applies
 * Jobs after OK, and Cancel just drops the rows. Whatever changes the rows or the current row must
 * end in Update_Buttons, which derives the buttons' state from the list.
 */
#include "app/printing/PJMultiEditor.h"

#include "app/printing/PJMulti.h"
#include "app/printing/PJMultiAdd.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Passing aList to the item's constructor appends the row and gives the list its ownership. aJob
// is read at once and must not be null.
QTreeWidgetItem *Add_Row(QTreeWidget *aList, TCustomPrintJob *aJob)
{
    auto *item = new QTreeWidgetItem(aList, {aJob->objectName(), aJob->Title()});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(aJob)));
    return item;
}

// Undoes the storing in Add_Row; the result is null when the row's data holds no print job, so
// callers test it.
TCustomPrintJob *Row_Job(const QTreeWidgetItem *aItem)
{
    return qobject_cast<TCustomPrintJob *>(aItem->data(0, Qt::UserRole).value<QObject *>());
}

QPushButton *Make_Button(QWidget *aParent, const QString &aName, const QString &aCaption)
{
    auto *button = new QPushButton(aCaption, aParent);
    button->setObjectName(aName);
    // Buttons in a dialog are auto-default unless told otherwise, and a focused one would then
    // take the Enter key. With this off, Enter stays with btnOk, the default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmMultiEditor::TfrmMultiEditor(QWidget *aParent, TCustomMultiPrintJob *aPrintJob)
    : QDialog(aParent), PrintJob(aPrintJob)
{
    setObjectName(QStringLiteral("frmMultiEditor"));
    // An owner named Form1 and a job named Multi1 give the title "Form1.Multi1.PrintJobs". A
    // missing job or owner only leaves its part of the title empty.
    const QString owner = aPrintJob && aPrintJob->parent() ? aPrintJob->parent()->objectName() : QString();
    setWindowTitle(owner + QLatin1Char('.') + (aPrintJob ? aPrintJob->objectName() : QString()) +
                   QStringLiteral(".PrintJobs"));

    lsvPrintJobs = new QTreeWidget(this);
    lsvPrintJobs->setObjectName(QStringLiteral("lsvPrintJobs"));
    lsvPrintJobs->setRootIsDecorated(false);
    lsvPrintJobs->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvPrintJobs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvPrintJobs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvPrintJobs->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Title")});
    lsvPrintJobs->header()->resizeSection(0, 120);
    lsvPrintJobs->header()->resizeSection(1, 200);
    // Members whose job is gone come back as null and get no row, so they drop out of the list
    // once the editor's result is applied.
    if (aPrintJob)
        for (int32_t i = 0; i < aPrintJob->PrintJobCount(); ++i)
            if (TCustomPrintJob *job = aPrintJob->PrintJobs(i); job && job != aPrintJob)
                Add_Row(lsvPrintJobs, job);

    btnAdd = Make_Button(this, QStringLiteral("btnAdd"), QStringLiteral("&Add..."));
    btnDelete = Make_Button(this, QStringLiteral("btnDelete"), QStringLiteral("&Delete"));
    btnClear = Make_Button(this, QStringLiteral("btnClear"), QStringLiteral("&Clear"));
    btnMoveUp = Make_Button(this, QStringLiteral("btnMoveUp"), QStringLiteral("Move &Up"));
    btnMoveDown = Make_Button(this, QStringLiteral("btnMoveDown"), QStringLiteral("&Move Down"));
    btnOk = Make_Button(this, QStringLiteral("btnOk"), QStringLiteral("OK"));
    btnOk->setDefault(true);
    btnCancel = Make_Button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));

    connect(btnAdd, &QPushButton::clicked, this, &TfrmMultiEditor::Add_Clicked);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmMultiEditor::Delete_Clicked);
    // Clearing takes effect in the rows only; the buttons are refreshed by hand rather than
    // relying on a change of the current row.
    connect(btnClear, &QPushButton::clicked, this, [this] {
        lsvPrintJobs->clear();
        Update_Buttons();
    });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { Move_Selected(-1); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { Move_Selected(1); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Covers changes of the current row by mouse or keyboard. Changes that only alter the row
    // count need their own call of Update_Buttons.
    connect(lsvPrintJobs, &QTreeWidget::currentItemChanged, this, [this] { Update_Buttons(); });

    auto *side = new QVBoxLayout;
    for (QPushButton *button : {btnAdd, btnDelete, btnClear, btnMoveUp, btnMoveDown})
        side->addWidget(button);
    side->addStretch();
    side->addWidget(btnOk);
    side->addWidget(btnCancel);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lsvPrintJobs);
    layout->addLayout(side);
    resize(460, 280);
    Update_Buttons();
}

QList<TCustomPrintJob *> TfrmMultiEditor::Jobs() const
{
    QList<TCustomPrintJob *> jobs;
    for (int i = 0; i < lsvPrintJobs->topLevelItemCount(); ++i)
        if (TCustomPrintJob *job = Row_Job(lsvPrintJobs->topLevelItem(i)))
            jobs.append(job);
    return jobs;
}

// No current row counts as row -1, which disables Delete and both moves. With three rows, row 0
// can only move down, row 2 only up, and row 1 both ways.
void TfrmMultiEditor::Update_Buttons()
{
    QTreeWidgetItem *current = lsvPrintJobs->currentItem();
    const int row = current ? lsvPrintJobs->indexOfTopLevelItem(current) : -1;
    const int count = lsvPrintJobs->topLevelItemCount();
    btnDelete->setEnabled(row >= 0);
    btnClear->setEnabled(count > 0);
    btnMoveUp->setEnabled(row > 0);
    btnMoveDown->setEnabled(row >= 0 && row < count - 1);
}

void TfrmMultiEditor::showEvent(QShowEvent *aEvent)
{
    QDialog::showEvent(aEvent);
    if (QTreeWidgetItem *first = lsvPrintJobs->topLevelItem(0)) {
        lsvPrintJobs->setCurrentItem(first);
        lsvPrintJobs->setFocus();
    }
    Update_Buttons();
}

void TfrmMultiEditor::Add_Clicked()
{
    // A fresh dialog for each click, so that its candidates match the owner's children at that
    // moment. Jobs that already have a row are offered too; duplicates are sorted out when the
    // list is applied to the multi job.
    TfrmMultiAdd add(this);
    FillListView(PrintJob, add.lsvAddJobs);
    if (add.exec() == QDialog::Accepted) {
        // The selected rows in list order.
        for (int i = 0; i < add.lsvAddJobs->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = add.lsvAddJobs->topLevelItem(i);
            if (item->isSelected())
                if (TCustomPrintJob *job = Row_Job(item))
                    Add_Row(lsvPrintJobs, job);
        }
    }
    // Needed even though the current row may be the same: a row added below the last one makes
    // Move Down possible.
    Update_Buttons();
}

void TfrmMultiEditor::Delete_Clicked()
{
    QTreeWidgetItem *current = lsvPrintJobs->currentItem();
    if (!current)
        return;
    const int row = lsvPrintJobs->indexOfTopLevelItem(current);
    // takeTopLevelItem hands the row over to the caller, so it has to be deleted here. The job it
    // points to is not touched.
    delete lsvPrintJobs->takeTopLevelItem(row);
    const int count = lsvPrintJobs->topLevelItemCount();
    // The row that moved up into the gap becomes current, or the new last row: deleting row 2 of
    // three leaves two rows, and min(2, 1) selects row 1. Repeated clicks thus keep deleting.
    if (count > 0)
        lsvPrintJobs->setCurrentItem(lsvPrintJobs->topLevelItem(std::min(row, count - 1)));
    Update_Buttons();
}

// Offset is -1 for up and 1 for down; a target before the first or after the last row leaves the
// list as it is.
void TfrmMultiEditor::Move_Selected(int Offset)
{
    QTreeWidgetItem *current = lsvPrintJobs->currentItem();
    if (!current)
        return;
    const int row = lsvPrintJobs->indexOfTopLevelItem(current);
    const int target = row + Offset;
    if (target < 0 || target >= lsvPrintJobs->topLevelItemCount())
        return;
    // The row is taken out first, so target is its final index: moving A down in A, B, C leaves B,
    // C and inserts A at 1, giving B, A, C. Taking it out also loses its place as current row,
    // which is why it is set again.
    QTreeWidgetItem *item = lsvPrintJobs->takeTopLevelItem(row);
    lsvPrintJobs->insertTopLevelItem(target, item);
    lsvPrintJobs->setCurrentItem(item);
    Update_Buttons();
}
