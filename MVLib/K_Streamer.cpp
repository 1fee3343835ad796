/*
 * Reads and writes little-endian binary data in versioned, nested blocks over a file, a memory
 * buffer or a byte counter. A block is an int32 header (version + 100), an int64 end position, the
 * fields, and an int32 trailer equal to the header. WriteBegin and ReadBegin push a block and the
 * matching End pops it; between them the version of the innermost block decides which fields the
 * gated Read methods take. Fields must be read in the order they were written. Files go through
 * TKBufferedFile, whose Commit, reached by Close or the destructor, makes a save take effect.
 */
#include "MVLib/K_Streamer.h"

#include "platform/P_FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace {

constexpr int32_t HeaderOffset = 100;     // stored header = Version + 100
constexpr int32_t MaxBlockVersion = 1000; // stored 100 .. 1100
constexpr int32_t DefaultMaxStringLen = 1000000;
constexpr int32_t ShortStringLen = 255;
constexpr int MaxWarnings = 10;
// Bounds the scratch memory of vector transfers: one piece holds 8192 doubles, or 2730 elements of
// 24 bytes.
constexpr int64_t VectorChunkBytes = 64 * 1024;

// Misuse by the calling code, never caused by the data read.
[[noreturn]] void ProgrammingError(const char *aWhat)
{
    throw std::logic_error(aWhat);
}

int32_t CheckedInt32(int64_t aValue)
{
    return Int64_ToInt(aValue);
}

void PutZahl(char *aDest, double aValue)
{
    // The bit pattern goes out in a fixed byte order, so a file does not depend on the machine
    // that wrote it and no digits are lost in a text conversion.
    qToLittleEndian(std::bit_cast<uint64_t>(aValue), aDest);
}

double GetZahl(const char *aSource)
{
    return std::bit_cast<double>(qFromLittleEndian<uint64_t>(aSource));
}

void PutInt(char *aDest, int32_t aValue)
{
    qToLittleEndian(aValue, aDest);
}

int32_t GetInt(const char *aSource)
{
    return qFromLittleEndian<int32_t>(aSource);
}

} // namespace

// ---------------------------------------------------------------- errors

EBrokenStream::EBrokenStream()
    : EMVException(
          QStringLiteral("File reading error due to a broken data-stream.\nPlease contact us."))
{}

EFileVersion::EFileVersion()
    : EMVException(QStringLiteral("File seems to be created by another program or by a new "
                                  "version of this application."))
{}

EStreamReadError::EStreamReadError() : EStreamError(QStringLiteral("Stream read error")) {}

EStreamWriteError::EStreamWriteError(const QString &aCause)
    : EStreamError(aCause.isEmpty() ? QStringLiteral("Stream write error") : aCause)
{}

EFileOpenError::EFileOpenError(const QString &aFilename, const QString &aReason)
    : EStreamError(QStringLiteral("Cannot open file \"%1\". %2").arg(aFilename, aReason))
{}

// ---------------------------------------------------------------- memory view

TKMemoryReadOnlyStream::TKMemoryReadOnlyStream(const QBuffer &aSource)
{
    // The byte array is shared with the source until one side changes it; then Qt makes a copy, so
    // later writes to the source do not show up here.
    setData(aSource.data());
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// ---------------------------------------------------------------- buffered file

TKBufferedFile::TKBufferedFile(const QString &aFilename, TOpenKind aKind) : FKind(aKind)
{
    // Opening a FIFO waits for a writer and a device may never end: only
    // regular files are read, as folders already are refused.
    const QFileInfo Info(aFilename);
    // A path that does not exist passes this test and fails at the open below, with the system's
    // own reason in the message.
    if (aKind != ofk_Save && Info.exists() && !Info.isFile())
        throw EFileOpenError(aFilename, NotRegularFile_Reason());
    OpenMode Mode = QIODevice::ReadOnly;
    switch (aKind) {
    case ofk_Read:
        FFile = std::make_unique<QFile>(aFilename);
        break;
    case ofk_Save:
        FFile = std::make_unique<TReplacingFile>(aFilename);
        Mode = QIODevice::WriteOnly;
        break;
    case ofk_Patch:
        FFile = std::make_unique<QFile>(aFilename);
        // ExistingOnly keeps a patch from creating a file that is not there. It concerns the inner
        // file alone and is masked out again when the outer device is opened.
        Mode = QIODevice::ReadWrite | QIODevice::ExistingOnly;
        break;
    }
    // The inner file and the outer device both run unbuffered, because FBuf is the one buffer; a
    // second one would hold bytes that FPos and FlushBuffer know nothing of.
    if (!FFile->open(Mode | QIODevice::Unbuffered))
        throw EFileOpenError(aFilename, FFile->errorString());
    FFileSize = FFile->size();
    FBuf.resize(BufferCapacity);
    QIODevice::open((Mode & ~QIODevice::ExistingOnly) | QIODevice::Unbuffered);
}

TKBufferedFile::~TKBufferedFile()
{
    close();
}

qint64 TKBufferedFile::size() const
{
    // Bytes in the buffer may lie past the end of what has reached the file, so the larger of the
    // two ends is the size.
    return std::max(FFileSize, FBufStart + FBufLen);
}

bool TKBufferedFile::seek(qint64 aPos)
{
    if (!QIODevice::seek(aPos))
        return false;
    // Only the logical position moves. The file itself is positioned when the buffer is next
    // filled or written out, so short hops within the buffer cost no file access.
    FPos = aPos;
    return true;
}

void TKBufferedFile::close()
{
    if (!isOpen())
        return;
    if (FKind == ofk_Save) {
        // Without Commit what was written is dropped and the target stays.
        if (!FCommitted)
            static_cast<TReplacingFile *>(FFile.get())->cancelWriting();
    } else {
        FlushBuffer();
        FFile->close();
    }
    QIODevice::close();
}

bool TKBufferedFile::Commit()
{
    // A save that was committed before repeats its first result instead of being committed twice.
    if (!isOpen())
        return FCommitted && FWriteError.isEmpty();
    // FWriteFailed is asked as well: after a failed flush FDirty is already cleared, so another
    // FlushBuffer would report success.
    bool Ok = FlushBuffer() && !FWriteFailed;
    if (FKind == ofk_Save) {
        auto *SaveFile = static_cast<TReplacingFile *>(FFile.get());
        if (!Ok)
            SaveFile->cancelWriting();
        // An earlier write error keeps its text, since it names the cause and the failing commit
        // is only its consequence. The result of a save then follows from whether there is an
        // error text.
        if (!SaveFile->commit() && FWriteError.isEmpty())
            FWriteError = SaveFile->errorString();
        Ok = FWriteError.isEmpty();
        FCommitted = true;
    } else {
        FFile->close();
    }
    QIODevice::close();
    return Ok;
}

bool TKBufferedFile::WriteThrough(qint64 aOffset, const char *aData, qint64 aLen)
{
    // The first failure sticks. No later write can go out behind a gap, and FWriteError keeps the
    // first reason.
    if (FWriteFailed)
        return false;
    if (!FFile->seek(aOffset) || FFile->write(aData, aLen) != aLen) {
        FWriteFailed = true;
        FWriteError = FFile->errorString();
        return false;
    }
    FFileSize = std::max(FFileSize, aOffset + aLen);
    return true;
}

bool TKBufferedFile::FlushBuffer()
{
    if (!FDirty)
        return true;
    // Cleared before the write, so that a buffer that failed is not tried again by the next flush
    // or by close.
    FDirty = false;
    // The whole buffer goes out, including bytes that were only read into it, because changed
    // parts are not tracked separately.
    return WriteThrough(FBufStart, FBuf.data(), FBufLen);
}

qint64 TKBufferedFile::readData(char *aData, qint64 aMaxLen)
{
    qint64 Done = 0;
    // Each pass copies what the buffer holds at FPos or fetches more. The loop ends early at the
    // end of the data or on an error, and the count returned is then short, which ReadRaw turns
    // into an exception.
    while (Done < aMaxLen) {
        if (InBuffer(FPos)) {
            const qint64 N = std::min(aMaxLen - Done, FBufStart + FBufLen - FPos);
            std::memcpy(aData + Done, FBuf.data() + (FPos - FBufStart), N);
            FPos += N;
            Done += N;
            continue;
        }
        // Changed bytes must reach the file before it is read: a refill would overwrite them in
        // the buffer, and a direct read would return the old ones.
        if (FPos >= size() || !FlushBuffer() || !FFile->seek(FPos))
            break;
        const qint64 Want = aMaxLen - Done;
        // A request of at least a full buffer is read straight into the caller's memory, without a
        // detour through FBuf.
        if (Want >= BufferCapacity) {
            const qint64 Got = FFile->read(aData + Done, Want);
            if (Got <= 0)
                break;
            FPos += Got;
            Done += Got;
            continue;
        }
        const qint64 Got = FFile->read(FBuf.data(), BufferCapacity);
        if (Got <= 0)
            break;
        FBufStart = FPos;
        FBufLen = Got;
    }
    return Done;
}

qint64 TKBufferedFile::writeData(const char *aData, qint64 aLen)
{
    if (FKind == ofk_Read || FWriteFailed)
        return -1;
    // The write may start inside the buffered bytes or directly behind them, but not leave a gap.
    // With 100 bytes buffered from offset 0, a write at 100 joins them and one at 101 starts a new
    // buffer; so does one that would run past the capacity.
    const bool Fits = FPos >= FBufStart && FPos <= FBufStart + FBufLen &&
                      FPos + aLen <= FBufStart + BufferCapacity;
    if (!Fits) {
        if (!FlushBuffer())
            return -1;
        if (aLen >= BufferCapacity) {
            if (!WriteThrough(FPos, aData, aLen))
                return -1;
            FPos += aLen;
            return aLen;
        }
        // The new buffer starts empty at the write position. Nothing is read from the file first,
        // as only the bytes up to FBufLen are ever written back.
        FBufStart = FPos;
        FBufLen = 0;
    }
    std::memcpy(FBuf.data() + (FPos - FBufStart), aData, aLen);
    FPos += aLen;
    FBufLen = std::max(FBufLen, FPos - FBufStart);
    FDirty = true;
    return aLen;
}

// ---------------------------------------------------------------- construction

TKStreamer::TKStreamer(std::unique_ptr<QIODevice> aStream, bool aAllowPartialReading)
    : FStream(std::move(aStream)), FAllowPartialReading(aAllowPartialReading),
      FUncaughtAtCreate(std::uncaught_exceptions())
{}

TKStreamer::~TKStreamer()
{
    // A streamer that goes out of scope normally commits its file. If an exception has started
    // since it was created, or a write failed, the commit is left out and the file object drops an
    // unfinished save. The result of the commit is lost here, so a caller that must learn of a
    // failure calls Close first.
    auto *File = dynamic_cast<TKBufferedFile *>(FStream.get());
    if (File && File->isOpen() && !FWriteFailed && std::uncaught_exceptions() <= FUncaughtAtCreate)
        File->Commit();
}

void TKStreamer::Close()
{
    // Commits the file and raises the reason if that fails. Memory and counter streamers have
    // nothing to commit, so for them this does nothing.
    auto *File = dynamic_cast<TKBufferedFile *>(FStream.get());
    if (File && !File->Commit())
        throw EStreamWriteError(File->WriteError());
}

void TKStreamer::WriteFailed()
{
    // Set before the throw, so that the destructor does not commit a file with a piece missing,
    // even if the caller catches the exception.
    FWriteFailed = true;
    const auto *File = dynamic_cast<const TKBufferedFile *>(FStream.get());
    throw EStreamWriteError(File ? File->WriteError() : QString());
}

std::unique_ptr<TKStreamer> TKStreamer::Create_OpenFile(const QString &aFilename,
                                                        bool aAllowPartialReading)
{
    std::unique_ptr<TKStreamer> S(
        new TKStreamer(std::make_unique<TKBufferedFile>(aFilename, TKBufferedFile::ofk_Read),
                       aAllowPartialReading));
    S->FFilename = aFilename;
    return S;
}

std::unique_ptr<TKStreamer> TKStreamer::Create_SaveFile(const QString &aFilename)
{
    std::unique_ptr<TKStreamer> S(new TKStreamer(
        std::make_unique<TKBufferedFile>(aFilename, TKBufferedFile::ofk_Save), false));
    S->FFilename = aFilename;
    return S;
}

std::unique_ptr<TKStreamer> TKStreamer::Create_PatchFile(const QString &aFilename)
{
    std::unique_ptr<TKStreamer> S(new TKStreamer(
        std::make_unique<TKBufferedFile>(aFilename, TKBufferedFile::ofk_Patch), false));
    S->FFilename = aFilename;
    return S;
}

std::unique_ptr<TKStreamer> TKStreamer::Create_Memory(QIODevice *aStream, bool aAllowPartialReading)
{
    // The bytes from the current position of aStream to its end are copied; aStream is not kept
    // and stays the caller's. With null the streamer starts empty. Reading or writing begins at
    // position 0 of the copy.
    auto Buffer = std::make_unique<QBuffer>();
    if (aStream)
        Buffer->setData(aStream->readAll());
    Buffer->open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    return std::unique_ptr<TKStreamer>(new TKStreamer(std::move(Buffer), aAllowPartialReading));
}

std::unique_ptr<TKStreamer> TKStreamer::Create_MemoryReadOnly(const TKStreamer &aSource)
{
    const QBuffer *Source = aSource.MemoryBuffer();
    if (!Source)
        ProgrammingError("a read-only memory streamer needs a memory streamer as its source");
    // The new streamer starts at position 0 wherever the source stands, while its warnings, flags
    // and block stack are taken over.
    std::unique_ptr<TKStreamer> S(new TKStreamer(std::make_unique<TKMemoryReadOnlyStream>(*Source),
                                                 aSource.FAllowPartialReading));
    S->CopyStateFrom(aSource);
    return S;
}

std::unique_ptr<TKStreamer> TKStreamer::Create_Counter()
{
    // Writing the same fields to a counter first tells how many bytes they take, without storing
    // them; Size returns the sum.
    auto Counter = std::make_unique<TStream_WriteCounter>();
    return std::unique_ptr<TKStreamer>(new TKStreamer(std::move(Counter), false));
}

void TKStreamer::CopyStateFrom(const TKStreamer &aSource)
{
    // The device, FWriteFailed and FUncaughtAtCreate are left out, because they belong to the
    // receiving streamer's own device and lifetime.
    FVersionCtrl = aSource.FVersionCtrl;
    FBlockVersion = aSource.FBlockVersion;
    FCheckIndex = aSource.FCheckIndex;
    FCtrlType = aSource.FCtrlType;
    FIsNewerStream = aSource.FIsNewerStream;
    FIsErrorPartialRead = aSource.FIsErrorPartialRead;
    FTrailersRepeatHeaders = aSource.FTrailersRepeatHeaders;
    FAllowPartialReading = aSource.FAllowPartialReading;
    FWarnings = aSource.FWarnings;
    FFilename = aSource.FFilename;
    FPrgVersionNumberStr = aSource.FPrgVersionNumberStr;
    FStreamPosTagOffset = aSource.FStreamPosTagOffset;
}

// ---------------------------------------------------------------- state

QBuffer *TKStreamer::MemoryBuffer() const
{
    return qobject_cast<QBuffer *>(FStream.get());
}

bool TKStreamer::IsCounter() const
{
    return dynamic_cast<TStream_WriteCounter *>(FStream.get()) != nullptr;
}

const char *TKStreamer::Memory() const
{
    const QBuffer *Buffer = MemoryBuffer();
    // The pointer goes into the live buffer and holds only until the buffer is next changed or the
    // streamer destroyed; it is null for files and counters.
    return Buffer ? Buffer->buffer().constData() : nullptr;
}

int64_t TKStreamer::Size() const
{
    // A counter holds no bytes, so its own tally stands in for the size of the device.
    if (auto *Counter = dynamic_cast<TStream_WriteCounter *>(FStream.get()))
        return Counter->NumBytes;
    return FStream->size();
}

void TKStreamer::Set_Size(int64_t aSize)
{
    if (aSize < 0)
        throw ERangeError();
    if (QBuffer *Buffer = MemoryBuffer()) {
        // New bytes are zero, never stale heap; a position past the new end
        // moves to it, so that later writes leave no gap.
        QByteArray &Bytes = Buffer->buffer();
        const qsizetype Old = Bytes.size();
        Bytes.resize(static_cast<qsizetype>(aSize));
        if (Bytes.size() > Old)
            std::fill(Bytes.begin() + Old, Bytes.end(), '\0');
        if (Buffer->pos() > aSize)
            Buffer->seek(aSize);
    } else if (auto *Counter = dynamic_cast<TStream_WriteCounter *>(FStream.get()))
        Counter->NumBytes = CheckedInt32(aSize);
}

bool TKStreamer::IsMemoryStream() const
{
    return MemoryBuffer() != nullptr;
}

bool TKStreamer::Eof() const
{
    return FStream->pos() >= FStream->size();
}

void TKStreamer::Reset()
{
    // The bytes stay, so a memory streamer can be read right after it was written. Open blocks are
    // forgotten, and the next Begin starts again at the outermost level.
    FStream->seek(0);
    FVersionCtrl.clear();
    FBlockVersion = 0;
    FIsNewerStream = false;
    FTrailersRepeatHeaders = true;
    FCheckIndex = 0;
    FCtrlType = sct_None;
}

void TKStreamer::Clear()
{
    if (QBuffer *Buffer = MemoryBuffer())
        Buffer->buffer().clear();
    Reset();
}

void TKStreamer::Assign(const TKStreamer &aSource)
{
    CopyStateFrom(aSource);
    if (const QBuffer *Source = aSource.MemoryBuffer()) {
        // The bytes go in at this streamer's current position and nothing is cleared first, so an
        // exact copy needs an empty target.
        WriteRaw(Source->buffer().constData(), Source->buffer().size());
        return;
    }
    QIODevice *Source = aSource.FStream.get();
    // Other sources are read as a whole from their start and then put back to where they stood.
    const qint64 Kept = Source->pos();
    Source->seek(0);
    const QByteArray Bytes = Source->readAll();
    Source->seek(Kept);
    WriteRaw(Bytes.constData(), Bytes.size());
}

void TKStreamer::Setup_SecondStream()
{
    FIsNewerStream = false;
    // For a stream that lies inside another one: its stored end positions count from its own
    // start. If it starts at 1000, a stored end of 28 means position 1028 here, which ReadEnd
    // works out with this offset.
    FStreamPosTagOffset = FStream->pos();
}

void TKStreamer::AddWarning(const QString &S)
{
    if (FWarnings.size() >= MaxWarnings || S.isEmpty())
        return;
    // After the tenth warning a line of dots follows, so the list ends at eleven entries and the
    // size test above refuses the rest.
    FWarnings.append(S);
    if (FWarnings.size() == MaxWarnings)
        FWarnings.append(QStringLiteral("..."));
}

// ---------------------------------------------------------------- raw access

void TKStreamer::WriteRaw(const void *aData, int64_t aLen)
{
    if (aLen <= 0)
        return;
    // A short write counts as a failure too, since the fields after it would land in the wrong
    // place.
    if (FStream->write(static_cast<const char *>(aData), aLen) != aLen)
        WriteFailed();
}

void TKStreamer::ReadRaw(void *aData, int64_t aLen)
{
    if (aLen <= 0)
        return;
    // When the stream ends too early the target may already be partly filled; callers that must
    // keep the old value read into a local first.
    if (FStream->read(static_cast<char *>(aData), aLen) != aLen)
        throw EStreamReadError();
}

int64_t TKStreamer::BytesLeft() const
{
    // A position beyond the end gives 0, not a negative number.
    return std::max<int64_t>(0, FStream->size() - FStream->pos());
}

void TKStreamer::RequireBytes(int64_t aLen) const
{
    // Called before memory is sized by a count from the stream, so that a damaged count raises
    // EBrokenStream instead of asking for gigabytes.
    if (aLen < 0 || aLen > BytesLeft())
        throw EBrokenStream();
}

void TKStreamer::SkipRaw(int64_t aLen)
{
    RequireBytes(aLen);
    if (aLen > 0 && !FStream->seek(FStream->pos() + aLen))
        throw EStreamReadError();
}

bool TKStreamer::GatePasses(int32_t Vmin, int32_t Vmax) const
{
    // The version of the innermost open block decides, so a gated field outside a block is an
    // error. Vmin 2 with Vmax 4 reads in versions 2, 3 and 4; a Vmax of 0 or less leaves the top
    // open. When the gate fails, the methods below take no bytes from the stream.
    if (FVersionCtrl.empty())
        throw EMVSystem(243);
    return Vmin <= FBlockVersion && (Vmax <= 0 || FBlockVersion <= Vmax);
}

// ---------------------------------------------------------------- blocks

void TKStreamer::PushBlock(const TKVersionCtrlObj &aBlock)
{
    FVersionCtrl.push_back(aBlock);
    // CurVersion keeps the stored form, because the trailer must repeat it, while the gates
    // compare the plain number: both a stored 103 and a stored 3 mean version 3.
    FBlockVersion =
        aBlock.CurVersion >= HeaderOffset ? aBlock.CurVersion - HeaderOffset : aBlock.CurVersion;
}

void TKStreamer::PopBlock()
{
    FVersionCtrl.pop_back();
    // Fields after a nested block belong to the outer one, so its version has to rule the gates
    // again. With no block left, GatePasses refuses further fields.
    if (!FVersionCtrl.empty()) {
        const int32_t Stored = FVersionCtrl.back().CurVersion;
        FBlockVersion = Stored >= HeaderOffset ? Stored - HeaderOffset : Stored;
    }
}

void TKStreamer::WriteBegin(int32_t Version)
{
    if (Version < 0 || Version > MaxBlockVersion)
        ProgrammingError("block versions run from 0 to 1000");
    FCtrlType = sct_Writing;
    ++FCheckIndex;
    TKVersionCtrlObj Block;
    Block.CheckIndex = FCheckIndex;
    Block.CurVersion = Version + HeaderOffset;
    WriteLE(Block.CurVersion);
    // The end is not known yet. Eight bytes are reserved here, filled with their own position for
    // now, and WriteEnd returns to overwrite them. While writing, StreamPosTag is thus the place
    // of the end position; while reading, it is the end position itself.
    Block.StreamPosTag = FStream->pos();
    WriteLE<int64_t>(Block.StreamPosTag);
    PushBlock(Block);
}

void TKStreamer::WriteEnd()
{
    // FCtrlType follows the last Begin, so this catches a ReadBegin that is closed by WriteEnd.
    if (FCtrlType != sct_Writing)
        ProgrammingError("WriteEnd while not writing");
    if (FVersionCtrl.empty())
        throw EMVSystem(279);
    const TKVersionCtrlObj Block = FVersionCtrl.back();
    if (Block.CheckIndex != FCheckIndex)
        throw EMVSystem(281);
    --FCheckIndex;
    // A counter keeps no bytes, so there is no end position to patch.
    if (!IsCounter()) {
        // For a WriteRect at position 0 the header takes bytes 0 to 3, the end position 4 to 11
        // and the four integers 12 to 27. The value 28 is stored at 4, and after the seek back the
        // trailer fills 28 to 31.
        const int64_t End = FStream->pos();
        if (!FStream->seek(Block.StreamPosTag))
            WriteFailed();
        WriteLE<int64_t>(End);
        if (!FStream->seek(End))
            WriteFailed();
    }
    WriteLE(Block.CurVersion);
    PopBlock();
}

int32_t TKStreamer::ReadBegin(int32_t Version)
{
    FCtrlType = sct_Reading;
    TKVersionCtrlObj Block;
    // Worked out here but counted up only after the header has passed its checks, so a bad header
    // leaves the block stack and the counter as they were.
    Block.CheckIndex = FCheckIndex + 1;
    Block.CurVersion = ReadLE<int32_t>();
    int32_t BlockVersion = Block.CurVersion;
    // Two kinds of header exist. From 100 up an end position follows and 100 is taken off; below
    // 100 the value is the version itself and no end is stored, so ReadEnd cannot correct the
    // position of such a block.
    if (Block.CurVersion >= HeaderOffset) {
        Block.StreamPosTag = ReadLE<int64_t>();
        BlockVersion = Block.CurVersion - HeaderOffset;
    }
    // A stored 1100 is the highest version, 1000; a stored 1101 or -2 counts as damage.
    if (BlockVersion < -1 || BlockVersion > MaxBlockVersion)
        throw EBrokenStream();
    // Kept so that ReadEnd can refuse an end that lies before the block's first field.
    Block.PayloadStart = FStream->pos();
    // Version is the newest one the caller knows. A higher one is no error: the known fields are
    // read, ReadEnd skips what is left, and the flag tells the caller.
    if (Version < BlockVersion)
        FIsNewerStream = true;
    ++FCheckIndex;
    PushBlock(Block);
    return BlockVersion;
}

void TKStreamer::ReadEnd()
{
    if (FCtrlType != sct_Reading)
        ProgrammingError("ReadEnd while not reading");
    if (FVersionCtrl.empty())
        throw EMVSystem(316);
    const TKVersionCtrlObj Block = FVersionCtrl.back();
    if (Block.CheckIndex != FCheckIndex)
        throw EMVSystem(318);
    --FCheckIndex;
    if (Block.CurVersion >= HeaderOffset) {
        // Every block, also after a partial-read error, ends at its stored end
        // so that the fields after it are read in step.
        int64_t End;
        // The end comes from the stream and is checked before use: the sum with the offset may
        // overflow, and an end before the first field or behind the stream cannot be right.
        if (__builtin_add_overflow(Block.StreamPosTag, FStreamPosTagOffset, &End) ||
            End < Block.PayloadStart || End > FStream->size())
            throw EBrokenStream();
        const int64_t Pos = FStream->pos();
        // Bytes left over are fields the caller did not read, as a newer writer would add them.
        // Having read past the end means the block held less than expected, which is accepted only
        // where partial reading is allowed, and then noted in a flag.
        if (Pos < End)
            FIsNewerStream = true;
        else if (Pos > End) {
            if (!FAllowPartialReading)
                throw EBrokenStream();
            FIsErrorPartialRead = true;
        }
        if (Pos != End && !FStream->seek(End))
            throw EStreamReadError();
    }
    // The trailer repeats the header; reading goes on whatever it holds.
    if (ReadLE<int32_t>() != Block.CurVersion)
        FTrailersRepeatHeaders = false;
    PopBlock();
}

// ---------------------------------------------------------------- fields

void TKStreamer::ReadColor(TColor &Value, int32_t Vmin, int32_t Vmax)
{
    if (GatePasses(Vmin, Vmax))
        Value = static_cast<TColor>(ReadLE<uint32_t>());
}

void TKStreamer::WriteBoolean(bool Value)
{
    const char Byte = Value ? 1 : 0;
    WriteRaw(&Byte, 1);
}

void TKStreamer::ReadBoolean(bool &Value, int32_t Vmin, int32_t Vmax)
{
    if (!GatePasses(Vmin, Vmax))
        return;
    char Byte;
    ReadRaw(&Byte, 1);
    // Any byte but 0 counts as true, although WriteBoolean writes only 0 and 1.
    Value = Byte != 0;
}

void TKStreamer::ReadChar(char &Value, int32_t Vmin, int32_t Vmax)
{
    if (GatePasses(Vmin, Vmax))
        ReadRaw(&Value, 1);
}

void TKStreamer::ReadDateTime(TDateTime &Value, int32_t Vmin, int32_t Vmax)
{
    if (GatePasses(Vmin, Vmax))
        Value = ReadLE<double>();
}

// Records of doubles go out and come in as one piece of bytes.
void TKStreamer::WriteZahls(const double *aValues, int aCount)
{
    // Room for twelve doubles, the largest record stored this way (WriteQuad); a longer record
    // would need a larger array here and in ReadZahls.
    std::array<char, 12 * 8> Bytes;
    for (int I = 0; I < aCount; ++I)
        PutZahl(Bytes.data() + 8 * I, aValues[I]);
    WriteRaw(Bytes.data(), 8 * aCount);
}

void TKStreamer::ReadZahls(double *aValues, int aCount)
{
    std::array<char, 12 * 8> Bytes;
    // All bytes arrive before the first value is set, so a failed read leaves aValues as it was.
    ReadRaw(Bytes.data(), 8 * aCount);
    for (int I = 0; I < aCount; ++I)
        aValues[I] = GetZahl(Bytes.data() + 8 * I);
}

bool TKStreamer::ReadZahlsGated(double *aValues, int aCount, int32_t Vmin, int32_t Vmax)
{
    // False means that the field is not part of this block's version. The callers then leave their
    // record alone, so it should hold its default before the read.
    if (!GatePasses(Vmin, Vmax))
        return false;
    ReadZahls(aValues, aCount);
    return true;
}

void TKStreamer::WriteDualZahl(const TDualZahl &Value)
{
    const double V[2] = {Value.v1, Value.v2};
    WriteZahls(V, 2);
}

void TKStreamer::ReadDualZahl(TDualZahl &Value, int32_t Vmin, int32_t Vmax)
{
    // Reading goes through a local array, here and in the record readers below, so that Value is
    // changed only once the complete field has arrived.
    double V[2];
    if (ReadZahlsGated(V, 2, Vmin, Vmax))
        Value = {V[0], V[1]};
}

void TKStreamer::WriteComplex(const Complex &Value)
{
    const double V[2] = {Value.x, Value.y};
    WriteZahls(V, 2);
}

void TKStreamer::ReadComplex(Complex &Value, int32_t Vmin, int32_t Vmax)
{
    double V[2];
    if (ReadZahlsGated(V, 2, Vmin, Vmax))
        Value = {V[0], V[1]};
}

void TKStreamer::WriteDualComplex(const TDualComplex &Value)
{
    // The real order in the stream is z1.x, z1.y, z2.x, z2.y, 32 bytes; ReadDualComplex depends on
    // it.
    const double V[4] = {Value.z1.x, Value.z1.y, Value.z2.x, Value.z2.y};
    WriteZahls(V, 4);
}

void TKStreamer::ReadDualComplex(TDualComplex &Value, int32_t Vmin, int32_t Vmax)
{
    double V[4];
    if (ReadZahlsGated(V, 4, Vmin, Vmax)) {
        Value.z1 = {V[0], V[1]};
        Value.z2 = {V[2], V[3]};
    }
}

void TKStreamer::WriteRange(const TMinMaxRec &Value)
{
    const double V[2] = {Value.min, Value.max};
    WriteZahls(V, 2);
}

void TKStreamer::ReadRange(TMinMaxRec &Value, int32_t Vmin, int32_t Vmax)
{
    double V[2];
    if (ReadZahlsGated(V, 2, Vmin, Vmax)) {
        Value.min = V[0];
        Value.max = V[1];
    }
}

void TKStreamer::Write2Vector(const T2Vector &Value)
{
    const double V[2] = {Value.x, Value.y};
    WriteZahls(V, 2);
}

void TKStreamer::Read2Vector(T2Vector &Value, int32_t Vmin, int32_t Vmax)
{
    double V[2];
    if (ReadZahlsGated(V, 2, Vmin, Vmax)) {
        Value.x = V[0];
        Value.y = V[1];
    }
}

void TKStreamer::Write2DimRec(const T2DimRec &Value)
{
    const double V[2] = {Value.W, Value.H};
    WriteZahls(V, 2);
}

void TKStreamer::Read2DimRec(T2DimRec &Value, int32_t Vmin, int32_t Vmax)
{
    double V[2];
    if (ReadZahlsGated(V, 2, Vmin, Vmax)) {
        Value.W = V[0];
        Value.H = V[1];
    }
}

void TKStreamer::WriteAnglesRec(const TAnglesRec &Value)
{
    const double V[3] = {Value.a, Value.b, Value.c};
    WriteZahls(V, 3);
}

void TKStreamer::ReadAnglesRec(TAnglesRec &Value, int32_t Vmin, int32_t Vmax)
{
    double V[3];
    if (ReadZahlsGated(V, 3, Vmin, Vmax)) {
        Value.a = V[0];
        Value.b = V[1];
        Value.c = V[2];
    }
}

void TKStreamer::WriteTriZahl(const TTriZahl &Value)
{
    const double V[3] = {Value.v1, Value.v2, Value.v3};
    WriteZahls(V, 3);
}

void TKStreamer::ReadTriZahl(TTriZahl &Value, int32_t Vmin, int32_t Vmax)
{
    double V[3];
    if (ReadZahlsGated(V, 3, Vmin, Vmax)) {
        Value.v1 = V[0];
        Value.v2 = V[1];
        Value.v3 = V[2];
    }
}

void TKStreamer::Write3Vector(const T3Vector &Value)
{
    const double V[3] = {Value.x, Value.y, Value.z};
    WriteZahls(V, 3);
}

void TKStreamer::Read3Vector(T3Vector &Value, int32_t Vmin, int32_t Vmax)
{
    double V[3];
    if (ReadZahlsGated(V, 3, Vmin, Vmax)) {
        Value.x = V[0];
        Value.y = V[1];
        Value.z = V[2];
    }
}

void TKStreamer::Write3DimRec(const T3DimRec &Value)
{
    const double V[3] = {Value.W, Value.H, Value.D};
    WriteZahls(V, 3);
}

void TKStreamer::Read3DimRec(T3DimRec &Value, int32_t Vmin, int32_t Vmax)
{
    double V[3];
    if (ReadZahlsGated(V, 3, Vmin, Vmax)) {
        Value.W = V[0];
        Value.H = V[1];
        Value.D = V[2];
    }
}

void TKStreamer::WriteQuadZahl(const TQuadZahl &Value)
{
    const double V[4] = {Value.v1, Value.v2, Value.v3, Value.v4};
    WriteZahls(V, 4);
}

void TKStreamer::ReadQuadZahl(TQuadZahl &Value, int32_t Vmin, int32_t Vmax)
{
    double V[4];
    if (ReadZahlsGated(V, 4, Vmin, Vmax)) {
        Value.v1 = V[0];
        Value.v2 = V[1];
        Value.v3 = V[2];
        Value.v4 = V[3];
    }
}

namespace {

void PutVec3(double *aDest, const T3Vector &aValue)
{
    // The order x, y, z is part of the stored format and must match GetVec3; the records built
    // from vectors below all rely on this pair.
    aDest[0] = aValue.x;
    aDest[1] = aValue.y;
    aDest[2] = aValue.z;
}

void GetVec3(const double *aSource, T3Vector &aValue)
{
    aValue.x = aSource[0];
    aValue.y = aSource[1];
    aValue.z = aSource[2];
}

} // namespace

void TKStreamer::WritePlaneRec(const TPlaneRec &Value)
{
    double V[6];
    // P takes the doubles 0 to 2 and N the doubles 3 to 5, 48 bytes together.
    PutVec3(V, Value.P);
    PutVec3(V + 3, Value.N);
    WriteZahls(V, 6);
}

void TKStreamer::ReadPlaneRec(TPlaneRec &Value, int32_t Vmin, int32_t Vmax)
{
    double V[6];
    if (ReadZahlsGated(V, 6, Vmin, Vmax)) {
        GetVec3(V, Value.P);
        GetVec3(V + 3, Value.N);
    }
}

void TKStreamer::Write3Matrix(const T3Matrix &Value)
{
    // Stored row by row, 72 bytes; the list in Read3Matrix assigns the nine values in this same
    // order.
    const double V[9] = {Value.a11, Value.a12, Value.a13, Value.a21, Value.a22,
                         Value.a23, Value.a31, Value.a32, Value.a33};
    WriteZahls(V, 9);
}

void TKStreamer::Read3Matrix(T3Matrix &Value, int32_t Vmin, int32_t Vmax)
{
    double V[9];
    if (ReadZahlsGated(V, 9, Vmin, Vmax))
        Value = {V[0], V[1], V[2], V[3], V[4], V[5], V[6], V[7], V[8]};
}

void TKStreamer::WriteTri(const TTriRec &Value)
{
    // Three points of three doubles each, 72 bytes, at the array offsets 0, 3 and 6.
    double V[9];
    PutVec3(V, Value.P1);
    PutVec3(V + 3, Value.P2);
    PutVec3(V + 6, Value.P3);
    WriteZahls(V, 9);
}

void TKStreamer::ReadTri(TTriRec &Value, int32_t Vmin, int32_t Vmax)
{
    double V[9];
    if (ReadZahlsGated(V, 9, Vmin, Vmax)) {
        GetVec3(V, Value.P1);
        GetVec3(V + 3, Value.P2);
        GetVec3(V + 6, Value.P3);
    }
}

void TKStreamer::WriteQuad(const TQuadRec &Value)
{
    // Four points make twelve doubles or 96 bytes, which fills the scratch array of WriteZahls
    // completely.
    double V[12];
    PutVec3(V, Value.P1);
    PutVec3(V + 3, Value.P2);
    PutVec3(V + 6, Value.P3);
    PutVec3(V + 9, Value.P4);
    WriteZahls(V, 12);
}

void TKStreamer::ReadQuad(TQuadRec &Value, int32_t Vmin, int32_t Vmax)
{
    double V[12];
    if (ReadZahlsGated(V, 12, Vmin, Vmax)) {
        GetVec3(V, Value.P1);
        GetVec3(V + 3, Value.P2);
        GetVec3(V + 6, Value.P3);
        GetVec3(V + 9, Value.P4);
    }
}

// ---------------------------------------------------------------- raw bytes

void TKStreamer::WriteBytes(const void *Value, int32_t NumBytes)
{
    // No count is stored and the byte order is left as it is, so the reader must pass the same
    // NumBytes and know the layout.
    WriteRaw(Value, NumBytes);
}

void TKStreamer::ReadBytes(void *Value, int32_t NumBytes, int32_t Vmin, int32_t Vmax)
{
    if (!GatePasses(Vmin, Vmax) || NumBytes <= 0)
        return;
    // Asked first, so that a stream that is too short raises EBrokenStream before a byte of the
    // target is touched.
    RequireBytes(NumBytes);
    ReadRaw(Value, NumBytes);
}

void TKStreamer::WriteBlockMem(const void *P, int64_t NumBytes)
{
    WriteRaw(P, CheckedInt32(NumBytes));
}

void TKStreamer::ReadBlockMem(void *P, int64_t NumBytes, int32_t Vmin, int32_t Vmax)
{
    const int32_t Count = CheckedInt32(NumBytes);
    if (!GatePasses(Vmin, Vmax) || Count <= 0)
        return;
    RequireBytes(Count);
    ReadRaw(P, Count);
}

void TKStreamer::WriteDummyBytes(int32_t aNumBytes)
{
    static const std::array<char, 256> Zeros{};
    // Written in pieces of at most 256 zeros: 600 bytes go out as 256, 256 and 88. Zero or a
    // negative number writes nothing.
    for (int32_t Left = aNumBytes; Left > 0; Left -= static_cast<int32_t>(Zeros.size()))
        WriteRaw(Zeros.data(), std::min<int32_t>(Left, Zeros.size()));
}

void TKStreamer::ReadDummyBytes(int32_t aNumBytes, int32_t Vmin, int32_t Vmax)
{
    // The bytes are passed over without a look at them, so this also skips a field whose content
    // is no longer wanted.
    if (GatePasses(Vmin, Vmax) && aNumBytes > 0)
        SkipRaw(aNumBytes);
}

// ---------------------------------------------------------------- strings

void TKStreamer::WriteString(const QString &Value)
{
    // The count stored is that of the UTF-8 bytes, not of the characters: an umlaut counts 2. No
    // terminator follows, and an empty string is just the count 0.
    const QByteArray Utf8 = Value.toUtf8();
    WriteInt(CheckedInt32(Utf8.size()));
    WriteRaw(Utf8.constData(), Utf8.size());
}

// Reads the count; acceptable when the limit allows it and the stream still
// holds that many bytes.
int32_t TKStreamer::ReadStringCount(int32_t MaxLen, bool &aAcceptable)
{
    const int32_t N = ReadLE<int32_t>();
    // MaxLen 0 means the default of 1000000 bytes, a positive MaxLen is the limit itself, and a
    // negative one leaves only the bytes still in the stream as a limit.
    const int32_t Limit = MaxLen == 0 ? DefaultMaxStringLen
                                      : (MaxLen > 0 ? MaxLen : std::numeric_limits<int32_t>::max());
    aAcceptable = N >= 1 && N <= Limit && N <= BytesLeft();
    return N;
}

void TKStreamer::ReadString(QString &Value, int32_t Vmin, int32_t Vmax, int32_t MaxLen)
{
    if (!GatePasses(Vmin, Vmax)) {
        // Unlike the number fields, a string that is absent in this version is emptied and does
        // not keep the caller's value.
        Value.clear();
        return;
    }
    bool Acceptable;
    const int32_t N = ReadStringCount(MaxLen, Acceptable);
    if (!Acceptable) {
        // A positive count that is too large means damage. Zero or a negative count is read as an
        // empty string, with no bytes following it.
        if (N > 0)
            throw EBrokenStream();
        Value.clear();
        return;
    }
    QByteArray Utf8(N, Qt::Uninitialized);
    ReadRaw(Utf8.data(), N);
    Value = QString::fromUtf8(Utf8);
}

QString TKStreamer::ReadString(int32_t Vmin, int32_t Vmax, int32_t MaxLen)
{
    QString Value;
    ReadString(Value, Vmin, Vmax, MaxLen);
    return Value;
}

void TKStreamer::ReadShortString(QString &Value, int32_t Vmin, int32_t Vmax, int32_t MaxLen)
{
    // Emptied first, so that each early return below leaves an empty string.
    Value.clear();
    if (!GatePasses(Vmin, Vmax))
        return;
    bool Acceptable;
    const int32_t N = ReadStringCount(MaxLen == 0 ? ShortStringLen : MaxLen, Acceptable);
    if (!Acceptable)
        return;
    QByteArray Utf8(N, Qt::Uninitialized);
    ReadRaw(Utf8.data(), N);
    // The limit of the count is in bytes, this cut is in QString's 16-bit units. It takes effect
    // only when the caller's MaxLen lets more than 255 bytes through.
    Value = QString::fromUtf8(Utf8).left(ShortStringLen);
}

void TKStreamer::ReadDummyString(int32_t Vmin, int32_t Vmax, int32_t MaxLen)
{
    if (!GatePasses(Vmin, Vmax))
        return;
    bool Acceptable;
    // The count is judged as in ReadString, but the bytes are skipped without being decoded.
    const int32_t N = ReadStringCount(MaxLen, Acceptable);
    if (Acceptable)
        SkipRaw(N);
    else if (N > 0)
        throw EBrokenStream();
}

// ---------------------------------------------------------------- vectors

template <typename T, typename Encode>
void TKStreamer::WriteVector(const std::vector<T> &aValue, Encode aEncode)
{
    // The codec supplies the size of a stored element. Writing it next to the count lets
    // ReadVector step over elements that are larger than the ones it knows.
    constexpr int32_t ElementSize = decltype(aEncode)::ElementSize;
    const int32_t Count = CheckedInt32(static_cast<int64_t>(aValue.size()));
    WriteInt(Count);
    WriteInt(ElementSize);
    constexpr int64_t PerChunk = VectorChunkBytes / ElementSize;
    // Sized for the largest piece, so a short vector takes only what it needs. 20000 doubles go
    // out in pieces of 8192, 8192 and 3616.
    std::vector<char> Chunk(static_cast<size_t>(std::min<int64_t>(Count, PerChunk) * ElementSize));
    for (int64_t First = 0; First < Count; First += PerChunk) {
        const int64_t N = std::min<int64_t>(PerChunk, Count - First);
        for (int64_t I = 0; I < N; ++I)
            aEncode(Chunk.data() + I * ElementSize, aValue[First + I]);
        WriteRaw(Chunk.data(), N * ElementSize);
    }
}

// The element size comes from the stream: a larger stored element is read up
// to our own size and the rest of it skipped; a smaller one cannot be ours.
template <typename T, typename Decode>
void TKStreamer::ReadVector(std::vector<T> &aValue, int32_t Vmin, int32_t Vmax, Decode aDecode)
{
    constexpr int32_t OwnSize = decltype(aDecode)::ElementSize;
    aValue.clear();
    if (!GatePasses(Vmin, Vmax))
        return;
    const int32_t Count = ReadLE<int32_t>();
    const int32_t StoredSize = ReadLE<int32_t>();
    if (Count < 0)
        throw EBrokenStream();
    // Tested before the element size, so an empty vector is accepted whatever size was stored with
    // it.
    if (Count == 0)
        return;
    if (StoredSize < OwnSize)
        throw EBrokenStream();
    // The product is formed in 64 bits, where two int32 values cannot overflow, and is checked
    // before resize allocates anything.
    RequireBytes(static_cast<int64_t>(Count) * StoredSize);
    aValue.resize(static_cast<size_t>(Count));
    // An element larger than 64 KiB would make the quotient 0 and the loop would never advance; at
    // least one element is read per piece.
    const int64_t PerChunk = std::max<int64_t>(1, VectorChunkBytes / StoredSize);
    std::vector<char> Chunk(static_cast<size_t>(std::min<int64_t>(Count, PerChunk) * StoredSize));
    for (int64_t First = 0; First < Count; First += PerChunk) {
        const int64_t N = std::min<int64_t>(PerChunk, Count - First);
        // Decoding steps by StoredSize but uses only OwnSize bytes of each element: of a stored
        // size of 32 with 24 known, the last 8 bytes are ignored.
        ReadRaw(Chunk.data(), N * StoredSize);
        for (int64_t I = 0; I < N; ++I)
            aDecode(static_cast<const char *>(Chunk.data()) + I * StoredSize, aValue[First + I]);
    }
}

namespace {

// The codecs tell WriteVector and ReadVector how one element becomes bytes and back. ElementSize
// must equal the bytes both operators touch. The pointer type selects the direction: char *
// encodes and const char * decodes, which is why ReadVector casts its buffer to const.
struct IntCodec
{
    static constexpr int32_t ElementSize = 4;
    void operator()(char *aDest, int32_t aValue) const { PutInt(aDest, aValue); }
    void operator()(const char *aSource, int32_t &aValue) const { aValue = GetInt(aSource); }
};

struct ZahlCodec
{
    static constexpr int32_t ElementSize = 8;
    void operator()(char *aDest, double aValue) const { PutZahl(aDest, aValue); }
    void operator()(const char *aSource, double &aValue) const { aValue = GetZahl(aSource); }
};

// Two doubles, x at offset 0 and y at 8, which is where the 16 comes from.
struct ComplexCodec
{
    static constexpr int32_t ElementSize = 16;
    void operator()(char *aDest, const Complex &aValue) const
    {
        PutZahl(aDest, aValue.x);
        PutZahl(aDest + 8, aValue.y);
    }
    void operator()(const char *aSource, Complex &aValue) const
    {
        aValue.x = GetZahl(aSource);
        aValue.y = GetZahl(aSource + 8);
    }
};

// Three doubles at the offsets 0, 8 and 16. Each member is stored by itself, so padding inside
// T3Vector would not reach the stream.
struct Vec3Codec
{
    static constexpr int32_t ElementSize = 24;
    void operator()(char *aDest, const T3Vector &aValue) const
    {
        PutZahl(aDest, aValue.x);
        PutZahl(aDest + 8, aValue.y);
        PutZahl(aDest + 16, aValue.z);
    }
    void operator()(const char *aSource, T3Vector &aValue) const
    {
        aValue.x = GetZahl(aSource);
        aValue.y = GetZahl(aSource + 8);
        aValue.z = GetZahl(aSource + 16);
    }
};

} // namespace

void TKStreamer::WriteIntegerVector(const TIntegerVector &Value)
{
    WriteVector(Value, IntCodec{});
}

void TKStreamer::ReadIntegerVector(TIntegerVector &Value, int32_t Vmin, int32_t Vmax)
{
    ReadVector(Value, Vmin, Vmax, IntCodec{});
}

void TKStreamer::WriteZahlVector(const TZahlVector &Value)
{
    WriteVector(Value, ZahlCodec{});
}

void TKStreamer::ReadZahlVector(TZahlVector &Value, int32_t Vmin, int32_t Vmax)
{
    ReadVector(Value, Vmin, Vmax, ZahlCodec{});
}

void TKStreamer::WriteComplexVector(const TComplexVector &Value)
{
    WriteVector(Value, ComplexCodec{});
}

void TKStreamer::ReadComplexVector(TComplexVector &Value, int32_t Vmin, int32_t Vmax)
{
    ReadVector(Value, Vmin, Vmax, ComplexCodec{});
}

void TKStreamer::Write3VectorVector(const T3VectorVector &Value)
{
    WriteVector(Value, Vec3Codec{});
}

void TKStreamer::Read3VectorVector(T3VectorVector &Value, int32_t Vmin, int32_t Vmax)
{
    ReadVector(Value, Vmin, Vmax, Vec3Codec{});
}

// ---------------------------------------------------------------- rectangles

void TKStreamer::WriteRect(const TRect &Value)
{
    // A rectangle is a block of its own and takes 32 bytes: 16 for the integers and 16 for header,
    // end position and trailer.
    WriteBegin(1);
    WriteInt(Value.Left);
    WriteInt(Value.Top);
    WriteInt(Value.Right);
    WriteInt(Value.Bottom);
    WriteEnd();
}

void TKStreamer::ReadRect(TRect &Value, int32_t Vmin, int32_t Vmax)
{
    // This gate asks the surrounding block. After ReadBegin the rectangle's own block is the
    // innermost one, and the 0, 0 gates of its integers let every version from 0 up pass.
    if (!GatePasses(Vmin, Vmax))
        return;
    ReadBegin(1);
    ReadInt(Value.Left, 0, 0);
    ReadInt(Value.Top, 0, 0);
    ReadInt(Value.Right, 0, 0);
    ReadInt(Value.Bottom, 0, 0);
    ReadEnd();
}

void TKStreamer::WriteRectRec(const TRectRec &Value)
{
    // Takes the same 32 bytes as WriteRect, but the integers are X, Y, W and H, so the two kinds
    // cannot be exchanged when reading.
    WriteBegin(1);
    WriteInt(Value.X);
    WriteInt(Value.Y);
    WriteInt(Value.W);
    WriteInt(Value.H);
    WriteEnd();
}

void TKStreamer::ReadRectRec(TRectRec &Value, int32_t Vmin, int32_t Vmax)
{
    if (!GatePasses(Vmin, Vmax))
        return;
    ReadBegin(1);
    ReadInt(Value.X, 0, 0);
    ReadInt(Value.Y, 0, 0);
    ReadInt(Value.W, 0, 0);
    ReadInt(Value.H, 0, 0);
    ReadEnd();
}

// ---------------------------------------------------------------- embedded streamer

void TKStreamer::WriteStreamer(TKStreamer &S)
{
    const QBuffer *Source = S.MemoryBuffer();
    if (!Source)
        ProgrammingError("only a memory streamer can be embedded");
    // Puts S back to its start and drops its block state; the bytes are then taken from the whole
    // buffer, wherever S stood before.
    S.Reset();
    const QByteArray &Bytes = Source->buffer();
    // The block holds the byte count and the raw bytes of S. End positions inside them still count
    // from the start of S, so they fit once the bytes are back in a streamer of their own.
    WriteBegin(1);
    WriteInt(CheckedInt32(Bytes.size()));
    WriteRaw(Bytes.constData(), Bytes.size());
    WriteEnd();
}

void TKStreamer::ReadStreamer(TKStreamer &S, int32_t Vmin, int32_t Vmax)
{
    // Checked before the gate, so a wrong kind of target shows up even with streams in which the
    // field is absent.
    QBuffer *Target = S.MemoryBuffer();
    if (!Target)
        ProgrammingError("only a memory streamer can be embedded");
    if (!GatePasses(Vmin, Vmax))
        return;
    ReadBegin(1);
    const int32_t N = ReadLE<int32_t>();
    // Refuses a negative count as well as one larger than the rest of the stream, before the
    // buffer of S is resized.
    RequireBytes(N);
    QByteArray &Bytes = Target->buffer();
    // The old content of S is replaced: the buffer gets exactly N bytes, and all of them are
    // overwritten by the read.
    Bytes.resize(N);
    ReadRaw(Bytes.data(), N);
    ReadEnd();
}
