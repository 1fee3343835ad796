/*
 * Turns the stored bytes of a layout style's two user icons into images, with the decoder chosen
 * by the stored format; the two count as one unit, so a failure of either leaves both pictures
 * empty.
 */
#include "MVLib/graph/XG_Style_Object_Draw.h"

#include "MVLib/graph/XG_Style_Object.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Icons are small; anything larger comes only from damaged data.
constexpr int cUserIconAllocLimitMB = 64;

// The reader's format for a stored icon format; empty: no decoder here.
QByteArray FormatHint(TUserIconFormatTypes aFormat)
{
    switch (aFormat) {
    case uif_Bmp:
        return "bmp";
    case uif_Icon:
        return "ico";
    case uif_Jpeg:
        return "jpg";
    case uif_Png:
        return "png";
    default:
        return {};
    }
}

bool Decode_UserIcon(TUserIconFormatTypes aFormat, const QByteArray &aBytes, QImage &aPicture)
{
    const QByteArray Hint = FormatHint(aFormat);
    // An empty hint must end here, because QImageReader takes an empty format as a request to
    // detect one from the content.
    if (Hint.isEmpty())
        return false;
    QBuffer Buffer;
    Buffer.setData(aBytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, Hint);
    // An image that needs more memory makes read fail, so it counts as undecodable.
    Reader.setAllocationLimit(cUserIconAllocLimitMB);
    return Reader.read(&aPicture) && !aPicture.isNull();
}

} // namespace

bool Setup_UserIcons(const TGraphStyle_Layout &aStyle, QImage &Pic1, QImage &Pic2)
{
    const TGraphUserIconsRec &R = aStyle.FUserIcons;
    Pic1 = QImage();
    Pic2 = QImage();
    // An icon without bytes counts as good, and a failed first icon skips the second.
    const bool Good = (R.Stream1.isEmpty() || Decode_UserIcon(R.IconFormat1, R.Stream1, Pic1)) &&
                      (R.Stream2.isEmpty() || Decode_UserIcon(R.IconFormat2, R.Stream2, Pic2));
    if (!Good) {
        Pic1 = QImage();
        Pic2 = QImage();
    }
    return Good;
}
