#pragma once
// The read-only pop-up "Curve properties" of the selected curve: its legend
// as a picture above the pages, its origin, its history and its data.

#include "MVLib/graphforms/XG_Graph_Property_Form.h"

class QFrame;
class QLabel;
class TCurveDataGraph;

extern int32_t LastCurvePropertyPage;

class TForm_CurveProperty : public TPropertyPopup
{
    Q_OBJECT

public:
    explicit TForm_CurveProperty(TKGraph_Curves *aOwner);

    QFrame *Panel_Image = nullptr;
    QLabel *Image_Curve = nullptr;
    TConfirmMemo *Memo_Data = nullptr;

protected:
    void Fill_Memos() override;

private:
    void Draw_Legend(TCurveDataGraph *aCD);

    TKGraph_Curves *FGraph;
};

// The curve graph's curve-property command: at the focused legend row.
void Execute_CurvePropertyDialog(TKGraph_Curves &aGraph);
