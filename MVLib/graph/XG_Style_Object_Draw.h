#pragma once
// The pictures a layout style carries: its two user icons decoded from their
// stored bytes.

#include <QImage>

class TGraphStyle_Layout;

// Both pictures emptied, then the icons that hold bytes decoded by their
// stored format; true when every such icon was loaded. Bytes that do not
// decode, or a format without a decoder here (metafiles), empty both pictures
// and give false; the style keeps the icons' formats and bytes, so that
// saving it again loses nothing.
bool Setup_UserIcons(const TGraphStyle_Layout &aStyle, QImage &Pic1, QImage &Pic2);
