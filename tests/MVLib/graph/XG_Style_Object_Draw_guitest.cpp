/*
 * Checks how the two user icons stored in a layout style become pictures. Encoded() and
 * WithClaimedSide() make the icon bytes, Setup_UserIcons decodes them, and the tests look at its
 * result, at both pictures and at the style, which must stay as it was.
 */
#include "MVLib/graph/XG_Style_Object_Draw.h"

#include "MVLib/graph/XG_Style_Object.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray Encoded(const char *aFormat, QColor aColor, int aSize = 6)
{
    QImage Img(aSize, aSize, QImage::Format_RGB32);
    Img.fill(aColor);
    QByteArray Bytes;
    QBuffer B(&Bytes);
    B.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Img.save(&B, aFormat));
    return Bytes;
}

// A PNG whose header claims Side pixels a side, its checksum mended.
QByteArray WithClaimedSide(QByteArray aPng, uint32_t aSide)
{
    // In a PNG the width stands at bytes 16 to 19 and the height at 20 to 23, highest byte first,
    // so I = 0 writes the top 8 bits.
    for (int I = 0; I < 4; ++I) {
        aPng[16 + I] = char(aSide >> (24 - 8 * I));
        aPng[20 + I] = char(aSide >> (24 - 8 * I));
    }
    uint32_t Crc = 0xffffffff;
    // The checksum covers the chunk type and its data, 4 + 13 = 17 bytes from 12 to 28, and is
    // stored behind them at 29. Without a right one the picture could be refused for its checksum
    // and not for its size.
    for (int I = 12; I < 29; ++I) {
        Crc ^= uint8_t(aPng[I]);
        for (int K = 0; K < 8; ++K)
            Crc = (Crc >> 1) ^ (0xedb88320u & (0u - (Crc & 1)));
    }
    Crc ^= 0xffffffff;
    for (int I = 0; I < 4; ++I)
        aPng[29 + I] = char(Crc >> (24 - 8 * I));
    return aPng;
}

struct TIcon
{
    TUserIconFormatTypes Format;
    QByteArray Bytes;
};

} // namespace

TEST(LayoutUserIcons, DecodeByTheirFormatOrEmptyBoth)
{
    const QByteArray Png = Encoded("png", Qt::red);
    const QByteArray Bmp = Encoded("bmp", Qt::blue);
    const QByteArray Jpg = Encoded("jpg", Qt::green, 16);
    const QByteArray Huge = WithClaimedSide(Png, 60000);
    struct TCase
    {
        const char *Name;
        TIcon Icon1, Icon2;
        bool Loaded;
        bool Has1, Has2;
    };
    // Both icons succeed or fail together: with a sound first and a cut second one, neither
    // picture is kept. Two empty icons count as loaded.
    const TCase Cases[] = {
        {"none", {uif_Unknown, {}}, {uif_Unknown, {}}, true, false, false},
        {"png alone", {uif_Png, Png}, {uif_Unknown, {}}, true, true, false},
        {"second alone", {uif_Unknown, {}}, {uif_Bmp, Bmp}, true, false, true},
        {"png and bmp", {uif_Png, Png}, {uif_Bmp, Bmp}, true, true, true},
        {"jpeg", {uif_Jpeg, Jpg}, {uif_Unknown, {}}, true, true, false},
        {"garbage", {uif_Png, "not a picture at all"}, {uif_Unknown, {}}, false, false, false},
        {"garbage second", {uif_Png, Png}, {uif_Bmp, Png.left(20)}, false, false, false},
        {"metafile", {uif_Wmf, "\xd7\xcd\xc6\x9a metafile"}, {uif_Png, Png}, false, false, false},
        {"unknown format with bytes", {uif_Unknown, Png}, {uif_Unknown, {}}, false, false, false},
        {"huge", {uif_Png, Huge}, {uif_Unknown, {}}, false, false, false},
    };
    for (const TCase &C : Cases) {
        TGraphStyle_Layout L("Icons");
        L.Init_Base();
        L.FUserIcons.IconFormat1 = C.Icon1.Format;
        L.FUserIcons.Stream1 = C.Icon1.Bytes;
        L.FUserIcons.IconFormat2 = C.Icon2.Format;
        L.FUserIcons.Stream2 = C.Icon2.Bytes;
        // The pictures start filled, so an empty one afterwards shows that the call cleared it.
        QImage Pic1(3, 3, QImage::Format_RGB32), Pic2(3, 3, QImage::Format_RGB32);
        EXPECT_EQ(Setup_UserIcons(L, Pic1, Pic2), C.Loaded) << C.Name;
        EXPECT_EQ(!Pic1.isNull(), C.Has1) << C.Name;
        EXPECT_EQ(!Pic2.isNull(), C.Has2) << C.Name;
        // The style keeps what it stores, so that saving it loses nothing.
        EXPECT_EQ(L.FUserIcons.IconFormat1, C.Icon1.Format) << C.Name;
        EXPECT_EQ(L.FUserIcons.Stream1, C.Icon1.Bytes) << C.Name;
        EXPECT_EQ(L.FUserIcons.Stream2, C.Icon2.Bytes) << C.Name;
    }
}

TEST(LayoutUserIcons, TheDecodedPictureIsTheStoredOne)
{
    TGraphStyle_Layout L("Icons");
    L.FUserIcons.IconFormat1 = uif_Png;
    L.FUserIcons.Stream1 = Encoded("png", QColor(10, 200, 30), 9);
    QImage Pic1, Pic2;
    ASSERT_TRUE(Setup_UserIcons(L, Pic1, Pic2));
    EXPECT_EQ(Pic1.size(), QSize(9, 9));
    // The pixel is taken from the middle of the 9 by 9 picture. PNG loses nothing, so the colour
    // must match exactly.
    EXPECT_EQ(QColor(Pic1.pixel(4, 4)), QColor(10, 200, 30));
}
