#pragma once
// Private clipboard formats: numbered formats registered by name, each carried
// on the clipboard as a custom MIME type named after it, the copy of a
// component container and the fetch of a format's data into a stream.

#include "MVLib/K_Procs_Components.h"

#include <QBuffer>
#include <QString>

#include <cstdint>

// The number of the private format of that name, the same for every call with
// the same name (names compare ignoring case); numbers count up from 0xC000.
// An empty name, or one more than the number range holds, gives 0.
uint32_t RegisterClipboardFormat(const QString &aName);

// The MIME type that carries a registered format; empty for other numbers.
QString ClipboardFormat_MimeType(uint32_t aFormat);

// Puts the container as a component stream on the clipboard under Format,
// replacing what the clipboard held. Raises EMVSystem 1560 when the block
// cannot be allocated and EMVException for a format that is not registered.
void CopyToClipboard(const TMVComponentList &aList, uint32_t Format);

// Writes the clipboard's data of Format into Stream at its position and
// rewinds the stream; returns whether Format was on the clipboard. When it is
// not, the stream is left as it was.
bool ClipboardToStream(int32_t Format, QBuffer &Stream);
