#pragma once

// The dialog through which the venue sheet is previewed and printed: the
// printer, the number of copies, the printer set-up, the preview with its
// zoom buttons, and the footer band of every page.

#include "MVLib/K_Procs_Help.h"
#include "app/printing/PSJob.h"

#include <QFont>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class TForm_DrawGL;
class TMultiPrintJob;
class TPreview;
class TPreviewToolbar;

class TForm_Print : public TForm_HelpBase
{
    Q_OBJECT

public:
    explicit TForm_Print(QWidget *Owner);
    ~TForm_Print() override;

    // The project file name (its folder is dropped), the three venue text
    // lists and the 3D view whose picture the sheet shows (not owned).
    void Set_Params(const QString &aFilename, const QStringList &aVenueDim,
                    const QStringList &aSpeaker, const QStringList &aOutput,
                    TForm_DrawGL *aDrawGLForm);

    QFrame *Panel_Top;
    QLabel *Label_Printers;
    QComboBox *Combo_Printers;
    QFrame *Panel_Left;
    QLabel *Label_NumCopies;
    QSpinBox *Spinner_NumCopies;
    QPushButton *Button_Setup;
    QPushButton *Button_Print;
    QLabel *Label_PageNo;
    QLabel *Label_Scale;
    QFrame *Panel_Navi;
    QFrame *Panel_Preview;

    TPreview *Preview() const { return FPreview; }
    TPreviewToolbar *PreviewToolbar() const { return FPreviewToolbar; }
    TMultiPrintJob *MultiPrintJob() const { return FMultiPrintJob; }
    QString Filename() const { return FFilename; }
    // True from the start of a print until it has ended, however it ended.
    bool Printing() const { return FPrinting; }

    void Button_Print_Click();
    void Button_Setup_Click();

protected:
    void showEvent(QShowEvent *aEvent) override;
    void closeEvent(QCloseEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;
    void reject() override;

private:
    void Setup_Form();
    void Form_Show();
    void Add_VenuePrintJob(const QStringList &aVenueDim, const QStringList &aSpeaker,
                           const QStringList &aOutput, TForm_DrawGL *aDrawGLForm);
    void Setup_PrintJob(TCustomPrintJob &aJob);
    void Fill_Printers();
    void Preview_Update(TSender Sender);
    void Combo_Printers_Change(int aIndex);
    void Toolbar_UserButtonClick(TSender Sender);
    void PrintJob_Draw(TSender Sender, QPainter &TheCanvas, int32_t PageIndex, const TRect &TheRect,
                       TDrawArea Area, TDrawTarget Target);
    void Draw_Footer(TCustomPrintJob &aJob, int32_t N);
    void Enable_Controls(bool aEnabled);

    QPainter *FPrnCanvas = nullptr;
    int32_t FPagePos = 0;
    TRect FRect;
    QFont FFontInvert;
    QFont FFontNormalProp;
    QFont FFontNormalFixed;
    QFont FFontHeader;
    QString FFilename;
    bool FIsInternal = false;
    int32_t FJobCounter = 0;
    bool FDoTerminate = false;
    bool FPrinting = false;
    bool FShown = false;
    TPreview *FPreview;
    TPreviewToolbar *FPreviewToolbar;
    TMultiPrintJob *FMultiPrintJob;
};
