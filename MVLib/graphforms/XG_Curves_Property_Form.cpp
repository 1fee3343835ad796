/*
 * Shows the properties of the graph's selected curve in a pop-up. The constructor puts a picture
 * frame above the base form's pages and adds a data page after the origin pages; Fill_Memos then
 * draws the curve's legend into the frame and writes the texts. Execute_CurvePropertyDialog places
 * the form at the selected legend and runs it modally.
 */
#include "MVLib/graphforms/XG_Curves_Property_Form.h"

#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

int32_t LastCurvePropertyPage = 0;

namespace {

constexpr int32_t cHelpContext_CurveProperty = 2030;

} // namespace

TForm_CurveProperty::TForm_CurveProperty(TKGraph_Curves *aOwner)
    : TPropertyPopup(aOwner, QStringLiteral("Form_CurveProperty"),
                     QStringLiteral("Curve properties"), cHelpContext_CurveProperty,
                     LastCurvePropertyPage, 13),
      FGraph(aOwner)
{
    Panel_Image = new QFrame(this);
    Panel_Image->setObjectName(QStringLiteral("Panel_Image"));
    Panel_Image->setFixedHeight(40);
    auto *imageLayout = new QHBoxLayout(Panel_Image);
    imageLayout->setContentsMargins(10, 10, 10, 10);
    Image_Curve = new QLabel(Panel_Image);
    Image_Curve->setObjectName(QStringLiteral("Image_Curve"));
    imageLayout->addWidget(Image_Curve);
    // Position 0 puts the picture above what the base class has already laid out.
    FLayout->insertWidget(0, Panel_Image);
    Add_OriginPages();
    Memo_Data = Add_Page(QStringLiteral("Memo_Data"), QStringLiteral("Data"));
}

void TForm_CurveProperty::Fill_Memos()
{
    // Without a graph or a selected curve the method returns early and leaves the picture and
    // memos as they are.
    TCurveDataGraph *CD = FGraph ? FGraph->GetSelectedCurve() : nullptr;
    if (!CD)
        return;
    Draw_Legend(CD);
    Fill_OriginMemos(*CD);
    QStringList lines = {QStringLiteral("Data properties"), QStringLiteral(" ")};
    CD->Add_DataProperties(lines, TGraphPropertySet{});
    Memo_Data->clear();
    Memo_Data->setPlainText(lines.join(u'\n'));
}

void TForm_CurveProperty::Draw_Legend(TCurveDataGraph *aCD)
{
    // The layout gives the image its size only once the form is shown.
    const QSize size(std::max(Image_Curve->width(), 1), std::max(Image_Curve->height(), 1));
    QPixmap image(size);
    image.fill(Image_Curve->palette().color(QPalette::Window));
    {
        // The inner block ends the painter before the pixmap is handed to the label; a pixmap
        // should not be copied while a painter is active on it.
        QPainter canvas(&image);
        canvas.setFont(font());
        const TRect rect{0, 0, size.width(), size.height()};
        // External drawing: the text from the top-left corner, clipped.
        FGraph->DrawLegend(aCD, canvas, rect, true, false, true);
    }
    Image_Curve->setPixmap(image);
}

void Execute_CurvePropertyDialog(TKGraph_Curves &aGraph)
{
    TForm_CurveProperty form(&aGraph);
    aGraph.MoveFormToSelLegend(&form);
    form.exec();
}
