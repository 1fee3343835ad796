// Arbitrary bytes decoded as a layout style's user icons. Input: one byte
// whose two halves are the icons' stored formats, one byte placing the split,
// then the bytes of both icons. Icons that do not decode leave both pictures
// empty; nothing the style stores changes.

#include "MVLib/graph/XG_Style_Object.h"
#include "MVLib/graph/XG_Style_Object_Draw.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication App(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize < 2)
        return 0;
    const auto Format = [](int aCode) {
        return TUserIconFormatTypes(aCode % int(EnumCount<TUserIconFormatTypes>));
    };
    const QByteArray Rest(reinterpret_cast<const char *>(aData + 2), qsizetype(aSize - 2));
    const qsizetype Split = Rest.size() * aData[1] / 255;
    TGraphStyle_Layout L(QString{});
    L.FUserIcons.IconFormat1 = Format(aData[0] & 0x0f);
    L.FUserIcons.IconFormat2 = Format(aData[0] >> 4);
    L.FUserIcons.Stream1 = Rest.left(Split);
    L.FUserIcons.Stream2 = Rest.mid(Split);
    const TGraphUserIconsRec Before = L.FUserIcons;
    QImage Pic1, Pic2;
    const bool Loaded = Setup_UserIcons(L, Pic1, Pic2);
    if (!Loaded && (!Pic1.isNull() || !Pic2.isNull()))
        std::abort();
    if (Loaded && (Pic1.isNull() != Before.Stream1.isEmpty() ||
                   Pic2.isNull() != Before.Stream2.isEmpty()))
        std::abort();
    if (L.FUserIcons.Stream1 != Before.Stream1 || L.FUserIcons.Stream2 != Before.Stream2 ||
        L.FUserIcons.IconFormat1 != Before.IconFormat1)
        std::abort();
    return 0;
}
