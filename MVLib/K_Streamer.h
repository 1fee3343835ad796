#pragma once

// Versioned binary streamer: the one serialisation layer through which every
// file, private clipboard block and deep copy of the library is written and
// read. Little-endian, no padding; nested blocks carry their version and end
// position so that older readers skip what newer writers added.

#include "MVLib/K_Procs.h"
#include "MVLib/K_Utils.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

// A damaged stream: a bad block header or end position, or a count, size or
// length that the stream cannot hold.
class EBrokenStream : public EMVException
{
public:
    EBrokenStream();
};

// The file belongs to another program or to a newer version of this one.
class EFileVersion : public EMVException
{
public:
    EFileVersion();
    explicit EFileVersion(const QString &aMessage) : EMVException(aMessage) {}
};

// Failures of the wrapped stream itself: reading past its end, a failed
// write, a file that cannot be opened or created.
class EStreamError : public EMVException
{
public:
    using EMVException::EMVException;
};

class EStreamReadError : public EStreamError
{
public:
    EStreamReadError();
};

// Says the system's reason when it gave one, "Stream write error" otherwise.
class EStreamWriteError : public EStreamError
{
public:
    explicit EStreamWriteError(const QString &aCause = QString());
};

class EFileOpenError : public EStreamError
{
public:
    EFileOpenError(const QString &aFilename, const QString &aReason);
};

struct TFileVersionRec;

enum TKStreamerCtrlTypes : int32_t
{
    sct_None,
    sct_Reading,
    sct_Writing
};

// One open block.
struct TKVersionCtrlObj
{
    int32_t CheckIndex = 0;   // nesting counter when the block was opened
    int32_t CurVersion = 0;   // header as stored: Version + 100 in the current layout
    int64_t StreamPosTag = 0; // writing: offset of the end-position field; reading: stored end
    int64_t PayloadStart = 0; // reading: first byte after the header
};

// Read-only view of another memory stream's bytes. The bytes are shared, not
// copied; the source may go on writing (it then detaches its own copy).
class TKMemoryReadOnlyStream : public QBuffer
{
public:
    explicit TKMemoryReadOnlyStream(const QBuffer &aSource);
};

// File device with one window buffer that serves reads and writes alike, so
// that field-by-field access is not a system call per field and patching an
// end position a few bytes back does not flush. A save goes through a
// TReplacingFile, whose contents take the target's place only on Commit.
class TKBufferedFile : public QIODevice
{
public:
    enum TOpenKind
    {
        ofk_Read,  // existing file, read only
        ofk_Save,  // new content replacing the file on Commit
        ofk_Patch, // existing file, read and written in place
    };

    TKBufferedFile(const QString &aFilename, TOpenKind aKind);
    ~TKBufferedFile() override;

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 aPos) override;
    void close() override;

    // Writes out the buffer and, for a save, replaces the target file.
    // False when any write failed; the target then stays as it was.
    bool Commit();
    // Why the first write, or the save, failed; empty while none did.
    const QString &WriteError() const { return FWriteError; }

protected:
    qint64 readData(char *aData, qint64 aMaxLen) override;
    qint64 writeData(const char *aData, qint64 aLen) override;

private:
    static constexpr qint64 BufferCapacity = 64 * 1024;

    bool FlushBuffer();
    bool WriteThrough(qint64 aOffset, const char *aData, qint64 aLen);
    bool InBuffer(qint64 aPos) const { return aPos >= FBufStart && aPos < FBufStart + FBufLen; }

    std::unique_ptr<QFileDevice> FFile;
    TOpenKind FKind;
    std::vector<char> FBuf;
    qint64 FBufStart = 0;
    qint64 FBufLen = 0;
    qint64 FPos = 0;
    qint64 FFileSize = 0;
    bool FDirty = false;
    bool FWriteFailed = false;
    bool FCommitted = false;
    QString FWriteError;
};

class TKStreamer : public TObject
{
public:
    static std::unique_ptr<TKStreamer> Create_OpenFile(const QString &aFilename,
                                                       bool aAllowPartialReading);
    static std::unique_ptr<TKStreamer> Create_SaveFile(const QString &aFilename);
    static std::unique_ptr<TKStreamer> Create_PatchFile(const QString &aFilename);
    static std::unique_ptr<TKStreamer> Create_Memory(QIODevice *aStream = nullptr,
                                                     bool aAllowPartialReading = false);
    static std::unique_ptr<TKStreamer> Create_MemoryReadOnly(const TKStreamer &aSource);
    static std::unique_ptr<TKStreamer> Create_Counter();

    // A save streamer that is freed without Close replaces its target only
    // when no write failed and no exception is unwinding; otherwise the old
    // file stays. Close says so with EStreamWriteError.
    ~TKStreamer() override;
    void Close();

    const QString &Filename() const { return FFilename; }
    QIODevice *Stream() const { return FStream.get(); }
    bool IsNewerStream() const { return FIsNewerStream; }
    bool IsErrorPartialRead() const { return FIsErrorPartialRead; }
    // Whether every block read so far ended in a trailer that repeats its
    // header, as a whole block does: reading takes any trailer, but one that
    // does not (a file written only in part, its rest zeros or older bytes)
    // tells a cut write.
    bool TrailersRepeatHeaders() const { return FTrailersRepeatHeaders; }
    const QStringList &Warnings() const { return FWarnings; }
    const QString &PrgVersionNumberStr() const { return FPrgVersionNumberStr; }
    const char *Memory() const;
    int64_t Size() const;
    void Set_Size(int64_t aSize);

    void Reset();
    void Clear();
    void Assign(const TKStreamer &aSource);
    void Setup_SecondStream();
    bool Eof() const; // the position is at or past the end
    bool IsMemoryStream() const;
    bool HasWarnings() const { return !FWarnings.isEmpty(); }
    void AddWarning(const QString &S);
    void Set_IsErrorPartialRead() { FIsErrorPartialRead = true; }

    void WriteBegin(int32_t Version);
    void WriteEnd();
    int32_t ReadBegin(int32_t Version);
    void ReadEnd();

    void WriteInt(int32_t Value) { WriteLE(Value); }
    void ReadInt(int32_t &Value, int32_t Vmin, int32_t Vmax) { ReadGated(Value, Vmin, Vmax); }
    void WriteCardinal(uint32_t Value) { WriteLE(Value); }
    void ReadCardinal(uint32_t &Value, int32_t Vmin, int32_t Vmax) { ReadGated(Value, Vmin, Vmax); }
    void WriteInt64(int64_t Value) { WriteLE(Value); }
    void ReadInt64(int64_t &Value, int32_t Vmin, int32_t Vmax) { ReadGated(Value, Vmin, Vmax); }
    void WriteUInt64(uint64_t Value) { WriteLE(Value); }
    void ReadUInt64(uint64_t &Value, int32_t Vmin, int32_t Vmax) { ReadGated(Value, Vmin, Vmax); }
    void WriteID(int64_t Value) { WriteLE(Value); }
    void ReadID(int64_t &Value, int32_t Vmin, int32_t Vmax) { ReadGated(Value, Vmin, Vmax); }
    void WriteColor(TColor Value) { WriteLE(static_cast<uint32_t>(Value)); }
    void ReadColor(TColor &Value, int32_t Vmin, int32_t Vmax);
    void WriteBoolean(bool Value);
    void ReadBoolean(bool &Value, int32_t Vmin, int32_t Vmax);
    void WriteChar(char Value) { WriteRaw(&Value, 1); }
    void ReadChar(char &Value, int32_t Vmin, int32_t Vmax);
    void WriteZahl(double Value) { WriteLE(Value); }
    void ReadZahl(double &Value, int32_t Vmin, int32_t Vmax) { ReadGated(Value, Vmin, Vmax); }
    void WriteDateTime(TDateTime Value) { WriteLE(static_cast<double>(Value)); }
    void ReadDateTime(TDateTime &Value, int32_t Vmin, int32_t Vmax);
    void WriteSingle(float Value) { WriteLE(Value); }
    void ReadSingle(float &Value, int32_t Vmin, int32_t Vmax) { ReadGated(Value, Vmin, Vmax); }

    // Enumerations of the library and its small sets: the 4 bytes they occupy.
    template <typename T>
    void WriteType(const T &Value);
    template <typename T>
    void ReadType(T &Value, int32_t Vmin, int32_t Vmax);

    void WriteDualZahl(const TDualZahl &Value);
    void ReadDualZahl(TDualZahl &Value, int32_t Vmin, int32_t Vmax);
    void WriteComplex(const Complex &Value);
    void ReadComplex(Complex &Value, int32_t Vmin, int32_t Vmax);
    void WriteDualComplex(const TDualComplex &Value);
    void ReadDualComplex(TDualComplex &Value, int32_t Vmin, int32_t Vmax);
    void WriteRange(const TMinMaxRec &Value);
    void ReadRange(TMinMaxRec &Value, int32_t Vmin, int32_t Vmax);
    void Write2Vector(const T2Vector &Value);
    void Read2Vector(T2Vector &Value, int32_t Vmin, int32_t Vmax);
    void Write2DimRec(const T2DimRec &Value);
    void Read2DimRec(T2DimRec &Value, int32_t Vmin, int32_t Vmax);
    void WriteAnglesRec(const TAnglesRec &Value);
    void ReadAnglesRec(TAnglesRec &Value, int32_t Vmin, int32_t Vmax);
    void WriteTriZahl(const TTriZahl &Value);
    void ReadTriZahl(TTriZahl &Value, int32_t Vmin, int32_t Vmax);
    void Write3Vector(const T3Vector &Value);
    void Read3Vector(T3Vector &Value, int32_t Vmin, int32_t Vmax);
    void Write3DimRec(const T3DimRec &Value);
    void Read3DimRec(T3DimRec &Value, int32_t Vmin, int32_t Vmax);
    void WriteQuadZahl(const TQuadZahl &Value);
    void ReadQuadZahl(TQuadZahl &Value, int32_t Vmin, int32_t Vmax);
    void WritePlaneRec(const TPlaneRec &Value);
    void ReadPlaneRec(TPlaneRec &Value, int32_t Vmin, int32_t Vmax);
    void Write3Matrix(const T3Matrix &Value);
    void Read3Matrix(T3Matrix &Value, int32_t Vmin, int32_t Vmax);
    void WriteTri(const TTriRec &Value);
    void ReadTri(TTriRec &Value, int32_t Vmin, int32_t Vmax);
    void WriteQuad(const TQuadRec &Value);
    void ReadQuad(TQuadRec &Value, int32_t Vmin, int32_t Vmax);

    void WriteBytes(const void *Value, int32_t NumBytes);
    void ReadBytes(void *Value, int32_t NumBytes, int32_t Vmin, int32_t Vmax);
    void WriteBlockMem(const void *P, int64_t NumBytes);
    void ReadBlockMem(void *P, int64_t NumBytes, int32_t Vmin, int32_t Vmax);

    // MaxLen: 0 allows up to 1,000,000 bytes, > 0 up to MaxLen, < 0 any count
    // the stream still holds.
    void WriteString(const QString &Value);
    void ReadString(QString &Value, int32_t Vmin, int32_t Vmax, int32_t MaxLen);
    QString ReadString(int32_t Vmin, int32_t Vmax, int32_t MaxLen);
    void WriteShortString(const QString &Value) { WriteString(Value); }
    void ReadShortString(QString &Value, int32_t Vmin, int32_t Vmax, int32_t MaxLen);
    void WriteDummyString() { WriteInt(0); }
    void ReadDummyString(int32_t Vmin, int32_t Vmax, int32_t MaxLen = 0);
    void WriteDummyBytes(int32_t aNumBytes);
    void ReadDummyBytes(int32_t aNumBytes, int32_t Vmin, int32_t Vmax);

    void WriteIntegerVector(const TIntegerVector &Value);
    void ReadIntegerVector(TIntegerVector &Value, int32_t Vmin, int32_t Vmax);
    void WriteZahlVector(const TZahlVector &Value);
    void ReadZahlVector(TZahlVector &Value, int32_t Vmin, int32_t Vmax);
    void WriteComplexVector(const TComplexVector &Value);
    void ReadComplexVector(TComplexVector &Value, int32_t Vmin, int32_t Vmax);
    void Write3VectorVector(const T3VectorVector &Value);
    void Read3VectorVector(T3VectorVector &Value, int32_t Vmin, int32_t Vmax);

    void WriteRect(const TRect &Value);
    void ReadRect(TRect &Value, int32_t Vmin, int32_t Vmax);
    void WriteRectRec(const TRectRec &Value);
    void ReadRectRec(TRectRec &Value, int32_t Vmin, int32_t Vmax);

    // S must be a memory streamer; its whole stream goes into one block.
    void WriteStreamer(TKStreamer &S);
    void ReadStreamer(TKStreamer &S, int32_t Vmin, int32_t Vmax);

    // File signatures and the program-version block (K_FileVersion.cpp). The
    // signature readers never raise: a missing or wrong signature is False.
    void WritePrincipalFileVersion();
    bool ReadPrincipalFileVersion(bool DoReset);
    void WriteFileVersion(const QString &FileVersionStr);
    bool ReadFileVersion(const QString &FileVersionStr, bool DoReset);
    // A string of at most aMaxLen bytes; False, without raising, for a count
    // outside 1 .. aMaxLen or beyond the bytes left, and for a short stream.
    bool ReadSignatureStr(QString &aValue, int32_t aMaxLen);
    void WritePrgVersion(const QString &PrgVersionStr);
    bool ReadPrgVersion(const QString &PrgVersionStr, int32_t Vmin, int32_t Vmax);
    bool ReadPrgVersion(const QString &PrgVersionStr, TFileVersionRec &aVersion);

private:
    TKStreamer(std::unique_ptr<QIODevice> aStream, bool aAllowPartialReading);
    void CopyStateFrom(const TKStreamer &aSource);

    void WriteRaw(const void *aData, int64_t aLen);
    void ReadRaw(void *aData, int64_t aLen);
    void SkipRaw(int64_t aLen);
    int64_t BytesLeft() const;
    void RequireBytes(int64_t aLen) const;
    bool GatePasses(int32_t Vmin, int32_t Vmax) const;
    bool IsCounter() const;
    QBuffer *MemoryBuffer() const;
    [[noreturn]] void WriteFailed();
    void PushBlock(const TKVersionCtrlObj &aBlock);
    void PopBlock();

    template <typename T>
    void WriteLE(T Value);
    template <typename T>
    T ReadLE();
    template <typename T>
    void ReadGated(T &Value, int32_t Vmin, int32_t Vmax)
    {
        if (GatePasses(Vmin, Vmax))
            Value = ReadLE<T>();
    }
    void WriteZahls(const double *aValues, int aCount);
    void ReadZahls(double *aValues, int aCount);
    bool ReadZahlsGated(double *aValues, int aCount, int32_t Vmin, int32_t Vmax);
    int32_t ReadStringCount(int32_t MaxLen, bool &aAcceptable);
    template <typename T, typename Encode>
    void WriteVector(const std::vector<T> &aValue, Encode aEncode);
    template <typename T, typename Decode>
    void ReadVector(std::vector<T> &aValue, int32_t Vmin, int32_t Vmax, Decode aDecode);

    std::unique_ptr<QIODevice> FStream;
    QString FFilename;
    QString FPrgVersionNumberStr;
    std::vector<TKVersionCtrlObj> FVersionCtrl; // innermost block last
    int32_t FBlockVersion = 0;                  // version of the innermost block
    bool FIsNewerStream = false;
    bool FIsErrorPartialRead = false;
    bool FTrailersRepeatHeaders = true;
    bool FAllowPartialReading = false;
    int32_t FCheckIndex = 0;
    int64_t FStreamPosTagOffset = 0;
    QStringList FWarnings;
    TKStreamerCtrlTypes FCtrlType = sct_None;
    int FUncaughtAtCreate = 0;
    bool FWriteFailed = false;
};

template <typename T>
void TKStreamer::WriteType(const T &Value)
{
    static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>,
                  "a streamed type occupies 4 bytes");
    uint32_t Raw;
    std::memcpy(&Raw, &Value, 4);
    WriteLE(Raw);
}

template <typename T>
void TKStreamer::ReadType(T &Value, int32_t Vmin, int32_t Vmax)
{
    static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>,
                  "a streamed type occupies 4 bytes");
    if (!GatePasses(Vmin, Vmax))
        return;
    const uint32_t Raw = ReadLE<uint32_t>();
    std::memcpy(&Value, &Raw, 4);
}

template <typename T>
void TKStreamer::WriteLE(T Value)
{
    static_assert(std::is_arithmetic_v<T>);
    char Bytes[sizeof(T)];
    if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
        qToLittleEndian(std::bit_cast<U>(Value), Bytes);
    } else {
        qToLittleEndian(Value, Bytes);
    }
    WriteRaw(Bytes, sizeof(T));
}

template <typename T>
T TKStreamer::ReadLE()
{
    static_assert(std::is_arithmetic_v<T>);
    char Bytes[sizeof(T)];
    ReadRaw(Bytes, sizeof(T));
    if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
        return std::bit_cast<T>(qFromLittleEndian<U>(Bytes));
    } else {
        return qFromLittleEndian<T>(Bytes);
    }
}
