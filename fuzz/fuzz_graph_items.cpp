// Arbitrary bytes read as the graph-items clipboard payload, as a paste from
// another process would hand them over. A payload is either refused with the
// list left empty or read whole; what was read is written again and reads
// back as the same kinds of items with the same read-outs.

#include "MVLib/graph/XG_Grid_Clipboard.h"

#include "MVLib/graph/XG_GraphItemBase.h"

#include <QApplication>
#include <QMimeData>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <typeinfo>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication App(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray Bytes(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    TGraphItemsClipboardList List;
    try {
        List.ReadFromBytes(Bytes);
    } catch (const EMVException &) {
        if (List.Count() != 0)
            std::abort();
        return 0;
    }
    for (int32_t I = 0; I < List.Count(); ++I)
        if (List.Item(I) == nullptr)
            std::abort();
    const std::unique_ptr<QMimeData> Data(List.Create_MimeData());
    TGraphItemsClipboardList Again;
    Again.ReadFromBytes(List.Get_Payload());
    if (Again.Count() != List.Count() || Again.Get_PlainText() != List.Get_PlainText())
        std::abort();
    for (int32_t I = 0; I < List.Count(); ++I) {
        const TGraphItemBase &A = *List.Item(I);
        const TGraphItemBase &B = *Again.Item(I);
        if (typeid(A) != typeid(B))
            std::abort();
    }
    List.ConvertToStyles();
    List.Styles_Update_IDs();
    return 0;
}
