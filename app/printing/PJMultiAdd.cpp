/*
 * Offers a list of print jobs to pick from. The caller creates the dialog, lets FillListView put
 * the candidate rows into lsvAddJobs, runs it, and after OK reads the selected rows, which carry
 * their jobs as item data. The dialog changes no job itself and keeps no result beyond the
 * selection.
 */
#include "app/printing/PJMultiAdd.h"

#include "app/printing/PSJob.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

void FillListView(TCustomPrintJob *APrintJob, QTreeWidget *AListView)
{
    if (!APrintJob || !APrintJob->parent())
        return;
    // Only direct children are looked at; a job nested deeper under the owner is not listed.
    for (QObject *child : APrintJob->parent()->children()) {
        auto *job = qobject_cast<TCustomPrintJob *>(child);
        if (!job || job == APrintJob)
            continue;
        auto *item = new QTreeWidgetItem(AListView, {job->objectName(), job->Title()});
        // Stored as QObject*, the type that the multi-job editor asks for when it turns a row back
        // into a job.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(job)));
    }
}

TfrmMultiAdd::TfrmMultiAdd(QWidget *aParent) : QDialog(aParent)
{
    setObjectName(QStringLiteral("frmMultiAdd"));
    setWindowTitle(QStringLiteral("Add Print Jobs"));
    lsvAddJobs = new QTreeWidget(this);
    lsvAddJobs->setObjectName(QStringLiteral("lsvAddJobs"));
    lsvAddJobs->setRootIsDecorated(false);
    // Several rows can be taken in one go; Select All needs such a mode too.
    lsvAddJobs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsvAddJobs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvAddJobs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvAddJobs->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Title")});
    lsvAddJobs->header()->resizeSection(0, 120);
    lsvAddJobs->header()->resizeSection(1, 200);
    btnSelectAll = new QPushButton(QStringLiteral("Select &All"), this);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnSelectAll, &QPushButton::clicked, lsvAddJobs, &QTreeWidget::selectAll);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSelectAll);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lsvAddJobs);
    layout->addLayout(buttons);
    resize(360, 260);
}

void TfrmMultiAdd::showEvent(QShowEvent *aEvent)
{
    QDialog::showEvent(aEvent);
    // The caller fills the list before showing the dialog, so row one becomes current and selected
    // here. An empty list gives null and is left alone.
    if (QTreeWidgetItem *first = lsvAddJobs->topLevelItem(0)) {
        lsvAddJobs->setCurrentItem(first);
        lsvAddJobs->setFocus();
    }
}
