#pragma once

// The editor of a multi job's member list.

#include <QDialog>
#include <QList>

class QPushButton;
class QTreeWidget;
class TCustomMultiPrintJob;
class TCustomPrintJob;

class TfrmMultiEditor : public QDialog
{
    Q_OBJECT

public:
    TfrmMultiEditor(QWidget *aParent, TCustomMultiPrintJob *aPrintJob);

    TCustomMultiPrintJob *PrintJob;

    QTreeWidget *lsvPrintJobs;
    QPushButton *btnAdd;
    QPushButton *btnDelete;
    QPushButton *btnClear;
    QPushButton *btnMoveUp;
    QPushButton *btnMoveDown;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The jobs of the rows, in their order.
    QList<TCustomPrintJob *> Jobs() const;
    void Update_Buttons();

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    void Add_Clicked();
    void Delete_Clicked();
    void Move_Selected(int Offset);
};
