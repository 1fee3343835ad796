#pragma once
// Printing one recorded picture at its physical size: the dialog
// "Printing Picture" and the page logic that places the picture.

#include "MVLib/graphforms/KI_Print_Base_Form.h"

#include <QPicture>

#include <memory>

class TForm_PicturePrint : public TForm_PrintBase
{
    Q_OBJECT

public:
    TForm_PicturePrint(QWidget *AOwner, const QString &ProjectName);
    ~TForm_PicturePrint() override;

    std::unique_ptr<QPicture> FPic;

protected:
    void Print() override;
};

// The rectangle (left, top, right, bottom; right and bottom exclusive) that a
// picture of W x H screen pixels takes on a page of PageW x PageH printer
// pixels: its physical size, centred across with a quarter of the free height
// above it. A picture larger than the page is scaled down to fit, its aspect
// ratio kept; a smaller one is never scaled up.
TRect Get_PicturePlacement(int32_t W, int32_t H, int32_t PageW, int32_t PageH,
                           const TPoint &ScreenDPI, const TPoint &PrinterDPI);

class TPrintingPicture : public TPrintingBase
{
public:
    using TPrintingBase::TPrintingBase;

    // Nothing for an empty picture.
    void PrintPic(const QPicture &aPic);
};

// Shows the dialog for a copy of Metafile and answers how the print ended.
TPrintResultTypes Show_PicturePrint(QWidget *AOwner, const QPicture &Metafile);
