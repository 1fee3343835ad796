#pragma once

// The dialog that picks print jobs to add to a multi job's list.

#include <QDialog>

class QPushButton;
class QTreeWidget;
class TCustomPrintJob;

// Lists every print job among the children of APrintJob's owner except
// APrintJob itself: one row each with name and title, the job as its data.
void FillListView(TCustomPrintJob *APrintJob, QTreeWidget *AListView);

class TfrmMultiAdd : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMultiAdd(QWidget *aParent);

    QTreeWidget *lsvAddJobs;
    QPushButton *btnSelectAll;
    QPushButton *btnOk;
    QPushButton *btnCancel;

protected:
    void showEvent(QShowEvent *aEvent) override;
};
