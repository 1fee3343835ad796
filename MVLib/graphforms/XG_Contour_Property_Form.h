#pragma once
// The read-only pop-up "Contour Data Properties" of a contour graph's data:
// origin, history, data properties with the view, and the integrals page.

#include "MVLib/graphforms/XG_Graph_Property_Form.h"

class TKGraph_Contour;

extern int32_t LastContourPropertyPage;

class TForm_ContourProperty : public TPropertyPopup
{
    Q_OBJECT

public:
    explicit TForm_ContourProperty(TKGraph_Contour *aOwner);

    TConfirmMemo *Memo_Data = nullptr;
    TConfirmMemo *Memo_Int = nullptr;

protected:
    void Fill_Memos() override;

private:
    TKGraph_Contour *FGraph;
};

// The contour graph's property command: at the graph's client point (0, 30)
// when aX and aY are -1, else at that screen point; shown modally, freed.
// Install_PropertyDialogs makes it the graph's command.
void Execute_ContourPropertyDialog(TKGraph_Contour &aGraph, int32_t aX, int32_t aY);
