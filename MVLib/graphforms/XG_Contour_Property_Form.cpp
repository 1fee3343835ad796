/*
 * Presents a contour graph's data in a modal tabbed pop-up: the constructor adds the pages, and
 * Fill_Memos writes their text from the graph's curve list and current z view settings. The page
 * index lives in a file-level variable handed to the base class.
 */
#include "MVLib/graphforms/XG_Contour_Property_Form.h"

#include "MVLib/K_Format.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"

int32_t LastContourPropertyPage = 0;

namespace {

constexpr int32_t cHelpContext_ContourProperty = 2020;
const QString cNotYetImplemented = QStringLiteral("Sorry, not yet implemented");

} // namespace

TForm_ContourProperty::TForm_ContourProperty(TKGraph_Contour *aOwner)
    : TPropertyPopup(aOwner, QStringLiteral("Form_ContourProperty"),
                     QStringLiteral("Contour Data Properties"), cHelpContext_ContourProperty,
                     LastContourPropertyPage, 13),
      FGraph(aOwner)
{
    Add_OriginPages();
    Memo_Data = Add_Page(QStringLiteral("Memo_Data"), QStringLiteral("Data"));
    Memo_Int = Add_Page(QStringLiteral("Memo_Int"), QStringLiteral("Integrals"));
}

void TForm_ContourProperty::Fill_Memos()
{
    const auto *list =
        FGraph ? dynamic_cast<const TCurveDataListGraph *>(FGraph->Get_CurveDataList()) : nullptr;
    // With no graph, or a curve list that is not a TCurveDataListGraph, the cast yields null and
    // the memos are left as they are.
    if (!list)
        return;
    Fill_OriginMemos(*list);
    QStringList lines = {QStringLiteral("Data properties"), QStringLiteral(" ")};
    list->Add_DataProperties(lines, TGraphPropertySet{gpy_xAxis, gpy_yAxis, gpy_xProcWin, gpy_Values});
    lines << QStringLiteral("  ") << QStringLiteral("View")
          << QStringLiteral("  Bode type = ") + Get_BodeTypeName(FGraph->Get_zBodeType())
          << QStringLiteral("  Units = ")
                 + Get_UnitLabel(FGraph->Get_Units(gar_zAxis, btReal), false, ubt_NoBracket, false);
    Memo_Data->clear();
    Memo_Data->setPlainText(lines.join(u'\n'));
    Memo_Int->setPlainText(cNotYetImplemented);
}

void Execute_ContourPropertyDialog(TKGraph_Contour &aGraph, int32_t aX, int32_t aY)
{
    TForm_ContourProperty form(&aGraph);
    // Both values must be -1 to place the form beside the graph; -1 with 200 is an ordinary screen
    // point, which can occur with a monitor left of the primary one.
    if (aX == -1 && aY == -1)
        PlaceFormBesideControl(&aGraph, &form, 0);
    else
        PlaceControlOnScreen(TPoint{aX, aY}, &form, false);
    form.exec();
}
