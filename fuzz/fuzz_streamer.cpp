// Arbitrary bytes read as nested blocks of every field type with varying
// version gates. Input: one flag byte (bit 0: partial reading), a recipe
// length L, L recipe bytes that choose the reads, then the stream itself.
// The only failures allowed are the broken-stream and stream-read errors.
//
// Built with -DFUZZ_STREAMER_SEEDS=<folder> the same recipes write valid
// streams into that folder as the seed corpus.

#include "MVLib/K_Streamer.h"

#include <QBuffer>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A recipe byte selects a kind: 0 opens a block, 1 closes one, and 2 to 45 are the cases of
// ReadField and WriteField. A new kind needs a case in both and a higher count here, which also
// changes how existing recipe bytes decode, because the count divides out the parameter too.
constexpr int NumKinds = 46;
// Stops recipes that leave a block open, since those repeat. The single byte 2 gives one begin and
// up to 4095 field reads before the closing end.
constexpr int MaxOps = 4096;
constexpr int MaxDepth = 64;

// Block versions a field belongs to, both ends included; a Vmax of 0 or less leaves the upper end
// open, as GatePasses spells out.
struct Gate
{
    int32_t Vmin, Vmax;
};
// In order: all versions, from 1, from 2, up to 1, and 3 to 5. ParamOf indexes this table, so its
// modulus must equal the number of entries.
constexpr Gate Gates[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {3, 5}};

// Low part of a recipe byte. Byte 140 is 3 * 46 + 2, so it gives kind 2 here and parameter 3 from
// ParamOf.
int KindOf(uint8_t aOp)
{
    return aOp % NumKinds;
}

// The result serves as block version when a block is opened and as index into Gates for a field.
// The modulus matters for bytes from 230 up, where the quotient is 5 and wraps to 0.
int ParamOf(uint8_t aOp)
{
    return (aOp / NumKinds) % 5;
}

// One field read; the values are thrown away.
void ReadField(TKStreamer &S, int aKind, Gate G)
{
    const int32_t a = G.Vmin, b = G.Vmax;
    int32_t I32 = 0;
    uint32_t U32 = 0;
    int64_t I64 = 0;
    uint64_t U64 = 0;
    TColor Color = 0;
    TDirTypes Dir = dtLeft;
    TDirSet Set;
    bool B = false;
    char C = 0;
    double Z = 0;
    float F = 0;
    QString Str;
    // Must hold the largest raw read below, the 7 bytes of kind 30.
    char Buf[8];
    switch (aKind) {
    case 2:
        S.ReadInt(I32, a, b);
        break;
    case 3:
        S.ReadCardinal(U32, a, b);
        break;
    case 4:
        S.ReadInt64(I64, a, b);
        break;
    case 5:
        S.ReadUInt64(U64, a, b);
        break;
    case 6:
        S.ReadID(I64, a, b);
        break;
    case 7:
        S.ReadColor(Color, a, b);
        break;
    case 8:
        S.ReadType(Dir, a, b);
        break;
    case 9:
        S.ReadType(Set, a, b);
        break;
    case 10:
        S.ReadBoolean(B, a, b);
        break;
    case 11:
        S.ReadChar(C, a, b);
        break;
    case 12:
        S.ReadZahl(Z, a, b);
        break;
    case 13:
        S.ReadDateTime(Z, a, b);
        break;
    case 14:
        S.ReadSingle(F, a, b);
        break;
    case 15: {
        TDualZahl V;
        S.ReadDualZahl(V, a, b);
        break;
    }
    case 16: {
        Complex V;
        S.ReadComplex(V, a, b);
        break;
    }
    case 17: {
        TDualComplex V;
        S.ReadDualComplex(V, a, b);
        break;
    }
    case 18: {
        TMinMaxRec V;
        S.ReadRange(V, a, b);
        break;
    }
    case 19: {
        T2Vector V;
        S.Read2Vector(V, a, b);
        break;
    }
    case 20: {
        T2DimRec V;
        S.Read2DimRec(V, a, b);
        break;
    }
    case 21: {
        TAnglesRec V;
        S.ReadAnglesRec(V, a, b);
        break;
    }
    case 22: {
        TTriZahl V;
        S.ReadTriZahl(V, a, b);
        break;
    }
    case 23: {
        T3Vector V;
        S.Read3Vector(V, a, b);
        break;
    }
    case 24: {
        T3DimRec V;
        S.Read3DimRec(V, a, b);
        break;
    }
    case 25: {
        TQuadZahl V;
        S.ReadQuadZahl(V, a, b);
        break;
    }
    case 26: {
        TPlaneRec V;
        S.ReadPlaneRec(V, a, b);
        break;
    }
    case 27: {
        T3Matrix V;
        S.Read3Matrix(V, a, b);
        break;
    }
    case 28: {
        TTriRec V;
        S.ReadTri(V, a, b);
        break;
    }
    case 29: {
        TQuadRec V;
        S.ReadQuad(V, a, b);
        break;
    }
    case 30:
        S.ReadBytes(Buf, 7, a, b);
        break;
    case 31:
        S.ReadBlockMem(Buf, 5, a, b);
        break;
    case 32:
        S.ReadString(Str, a, b, 0);
        break;
    case 33:
        S.ReadString(Str, a, b, -1);
        break;
    case 34:
        S.ReadString(Str, a, b, 16);
        break;
    case 35:
        S.ReadShortString(Str, a, b, 0);
        break;
    case 36:
        S.ReadDummyString(a, b);
        break;
    case 37:
        S.ReadDummyBytes(3, a, b);
        break;
    case 38: {
        TIntegerVector V;
        S.ReadIntegerVector(V, a, b);
        break;
    }
    case 39: {
        TZahlVector V;
        S.ReadZahlVector(V, a, b);
        break;
    }
    case 40: {
        TComplexVector V;
        S.ReadComplexVector(V, a, b);
        break;
    }
    case 41: {
        T3VectorVector V;
        S.Read3VectorVector(V, a, b);
        break;
    }
    case 42: {
        TRect V;
        S.ReadRect(V, a, b);
        break;
    }
    case 43: {
        TRectRec V;
        S.ReadRectRec(V, a, b);
        break;
    }
    case 44: {
        // The bytes taken from S are parsed by a second streamer, so damaged input also reaches a
        // block header inside a field. Its exceptions pass through to the same handlers as those
        // of S.
        auto Inner = TKStreamer::Create_Memory();
        S.ReadStreamer(*Inner, a, b);
        Inner->Reset();
        // An inner stream that received nothing has no block to open and is left alone.
        if (!Inner->Eof()) {
            Inner->ReadBegin(1);
            Inner->ReadInt(I32, 0, 0);
            Inner->ReadEnd();
        }
        break;
    }
    case 45: {
        auto View = TKStreamer::Create_MemoryReadOnly(S);
        // The view starts where S stands, so both read the same string under the same gate. S must
        // still read it itself to move on to the next field.
        View->Stream()->seek(S.Stream()->pos());
        View->ReadString(Str, a, b, 0);
        S.ReadString(Str, a, b, 0);
        break;
    }
    }
}

#ifdef FUZZ_STREAMER_SEEDS
// Counterpart of ReadField: each case has to write what the case of the same number reads, in the
// same sizes, or the check at the end of WriteSeed fails.
void WriteField(TKStreamer &S, int aKind)
{
    TDirSet Set;
    Set.include(dtTop);
    switch (aKind) {
    case 2:
        S.WriteInt(-7);
        break;
    case 3:
        S.WriteCardinal(7);
        break;
    case 4:
        S.WriteInt64(-1);
        break;
    case 5:
        S.WriteUInt64(1);
        break;
    case 6:
        S.WriteID(12345);
        break;
    case 7:
        S.WriteColor(clRed);
        break;
    case 8:
        S.WriteType(dtBottom);
        break;
    case 9:
        S.WriteType(Set);
        break;
    case 10:
        S.WriteBoolean(true);
        break;
    case 11:
        S.WriteChar('c');
        break;
    case 12:
        S.WriteZahl(1.5);
        break;
    case 13:
        S.WriteDateTime(45000.25);
        break;
    case 14:
        S.WriteSingle(0.5f);
        break;
    case 15:
        S.WriteDualZahl({1, 2});
        break;
    case 16:
        S.WriteComplex({1, 2});
        break;
    case 17:
        S.WriteDualComplex({{1, 2}, {3, 4}});
        break;
    case 18:
        S.WriteRange({0, 10});
        break;
    case 19:
        S.Write2Vector({1, 2});
        break;
    case 20:
        S.Write2DimRec({1, 2});
        break;
    case 21:
        S.WriteAnglesRec({1, 2, 3});
        break;
    case 22:
        S.WriteTriZahl({1, 2, 3});
        break;
    case 23:
        S.Write3Vector({1, 2, 3});
        break;
    case 24:
        S.Write3DimRec({1, 2, 3});
        break;
    case 25:
        S.WriteQuadZahl({1, 2, 3, 4});
        break;
    case 26:
        S.WritePlaneRec({{1, 2, 3}, {0, 0, 1}});
        break;
    case 27:
        S.Write3Matrix({1, 0, 0, 0, 1, 0, 0, 0, 1});
        break;
    case 28:
        S.WriteTri({});
        break;
    case 29:
        S.WriteQuad({});
        break;
    case 30:
        S.WriteBytes("1234567", 7);
        break;
    case 31:
        S.WriteBlockMem("abcde", 5);
        break;
    case 32:
        S.WriteString(QStringLiteral("Venue"));
        break;
    case 33:
        S.WriteString(QStringLiteral("Bühne"));
        break;
    case 34:
        S.WriteString(QStringLiteral("short"));
        break;
    case 35:
        S.WriteShortString(QStringLiteral("ss"));
        break;
    case 36:
        S.WriteDummyString();
        break;
    case 37:
        S.WriteDummyBytes(3);
        break;
    case 38:
        S.WriteIntegerVector({1, 2, 3});
        break;
    case 39:
        S.WriteZahlVector({1.5, 2.5});
        break;
    case 40:
        S.WriteComplexVector({{1, 2}});
        break;
    case 41:
        S.Write3VectorVector({{1, 2, 3}});
        break;
    case 42:
        S.WriteRect({1, 2, 3, 4});
        break;
    case 43:
        S.WriteRectRec({1, 2, 3, 4});
        break;
    case 44: {
        // Same shape as ReadField expects for kind 44: one block of version 1 holding one integer.
        auto Inner = TKStreamer::Create_Memory();
        Inner->WriteBegin(1);
        Inner->WriteInt(9);
        Inner->WriteEnd();
        S.WriteStreamer(*Inner);
        break;
    }
    case 45:
        // Stored once, although ReadField reads it twice, through the view and through S.
        S.WriteString(QStringLiteral("view"));
        break;
    }
}

// Decides for the seeds whether a field is stored in a block of this version. Gate {3, 5} passes
// versions 3 to 5, while {2, 0} passes 2 and everything above.
bool GatePasses(int32_t aVersion, Gate G)
{
    return G.Vmin <= aVersion && (G.Vmax <= 0 || aVersion <= G.Vmax);
}

#endif

// Turns the recipe into the reads (or, for seeds, the matching writes).
template <typename Begin, typename End, typename Field>
void RunRecipe(const uint8_t *aRecipe, size_t aLen, Begin aBegin, End aEnd, Field aField)
{
    // Stands in for an empty recipe, which would otherwise make the modulus below divide by zero:
    // a version 0 block with an integer, a double and a string.
    static const uint8_t Default[] = {0, 2, 12, 32, 1};
    if (aLen == 0) {
        aRecipe = Default;
        aLen = sizeof Default;
    }
    int Depth = 0;
    for (int Op = 0; Op < MaxOps; ++Op) {
        const uint8_t R = aRecipe[Op % aLen];
        int Kind = KindOf(R);
        // Outside a block there is nothing to close or to read a field from, so the op opens a
        // block instead. Its parameter becomes the version, and the field it named is dropped.
        if ((Kind >= 2 && Depth == 0) || (Kind == 1 && Depth == 0))
            Kind = 0;
        // At the depth limit an opening op closes a block instead, which keeps begins and ends
        // balanced.
        if (Kind == 0 && Depth >= MaxDepth)
            Kind = 1;
        if (Kind == 0) {
            // A refused begin ends the run at once, without closing the blocks still open.
            if (!aBegin(ParamOf(R)))
                return;
            ++Depth;
        } else if (Kind == 1) {
            aEnd();
            --Depth;
        } else {
            aField(Kind, Gates[ParamOf(R)]);
        }
        // The recipe runs through at least once and then repeats until the blocks are closed.
        // Depth 0 halfway does not stop it, so a recipe can hold several top-level blocks.
        if (Op + 1 >= static_cast<int>(aLen) && Depth == 0)
            return;
    }
    // Reached when MaxOps ran out; closes whatever is still open.
    while (Depth-- > 0)
        aEnd();
}

void ReadAll(const uint8_t *aData, size_t aSize)
{
    if (aSize < 2)
        return;
    const bool Partial = aData[0] & 1;
    // The claimed length is cut to what is there: with 10 input bytes and a length byte of 20, the
    // recipe gets 8 bytes and the stream none.
    const size_t RecipeLen = std::min<size_t>(aData[1], aSize - 2);
    const uint8_t *Recipe = aData + 2;
    QBuffer Source;
    Source.setData(reinterpret_cast<const char *>(Recipe + RecipeLen),
                   static_cast<qsizetype>(aSize - 2 - RecipeLen));
    Source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&Source, Partial);
    RunRecipe(
        Recipe, RecipeLen,
        [&](int aVersion) {
            // Running out of data between blocks is a normal end, not an error.
            if (S->Eof())
                return false;
            S->ReadBegin(aVersion);
            return true;
        },
        [&] { S->ReadEnd(); }, [&](int aKind, Gate G) { ReadField(*S, aKind, G); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    try {
        ReadAll(aData, aSize);
    } catch (const EBrokenStream &) {
    } catch (const EStreamReadError &) {
    } catch (const std::exception &E) {
        // Printed before the abort, which would otherwise lose the exception's text.
        std::fprintf(stderr, "unexpected exception: %s\n", E.what());
        std::abort();
    }
    return 0;
}

#ifdef FUZZ_STREAMER_SEEDS
// Two steps are needed because # does not expand its argument; with one, the folder would be the
// macro's name.
#define FUZZ_STR2(x) #x
#define FUZZ_STR(x) FUZZ_STR2(x)

namespace {

void WriteSeed(const char *aName, bool aPartial, const std::vector<uint8_t> &aRecipe)
{
    auto S = TKStreamer::Create_Memory();
    // Versions of the open blocks, innermost last. RunRecipe passes fields inside a block only, so
    // back() has an element.
    std::vector<int32_t> Versions;
    RunRecipe(
        aRecipe.data(), aRecipe.size(),
        [&](int aVersion) {
            S->WriteBegin(aVersion);
            Versions.push_back(aVersion);
            return true;
        },
        [&] {
            S->WriteEnd();
            Versions.pop_back();
        },
        [&](int aKind, Gate G) {
            // A field whose gate excludes the block's version is left out of the stream, while its
            // op stays in the recipe for the reader to skip.
            if (GatePasses(Versions.back(), G))
                WriteField(*S, aKind);
        });
    QByteArray Out;
    Out.append(char(aPartial ? 1 : 0));
    // The length has one byte, so a recipe may have at most 255 ops.
    Out.append(char(aRecipe.size()));
    Out.append(reinterpret_cast<const char *>(aRecipe.data()), aRecipe.size());
    Out.append(S->Memory(), S->Size());
    QFile F(QStringLiteral(FUZZ_STR(FUZZ_STREAMER_SEEDS)) + "/" + aName);
    F.open(QIODevice::WriteOnly);
    F.write(Out);
    // A seed must read through without any error.
    ReadAll(reinterpret_cast<const uint8_t *>(Out.constData()), Out.size());
}

// Inverse of KindOf and ParamOf for kinds below NumKinds and parameters 0 to 4; the largest
// result, 229, fits the byte.
uint8_t Op(int aKind, int aParam)
{
    return static_cast<uint8_t>(aParam * NumKinds + aKind);
}

} // namespace

int main()
{
    // In this version 2 block gates 3 and 4 do not pass, so kinds such as 3, 4, 8 and 9 are asked
    // for but not stored.
    std::vector<uint8_t> Every{Op(0, 2)};
    for (int K = 2; K < NumKinds; ++K)
        Every.push_back(Op(K, K % 5));
    Every.push_back(Op(1, 0));
    WriteSeed("every_field", false, Every);

    // Four blocks of versions 1 to 4 inside one another. The strings use gates 0 to 3, and the
    // last is skipped because gate 3 ends at version 1.
    std::vector<uint8_t> Nested;
    for (int D = 0; D < 4; ++D) {
        Nested.push_back(Op(0, D + 1));
        Nested.push_back(Op(12 + D, 0));
        Nested.push_back(Op(32, D % 5));
    }
    // Puts a vector before each end, so the outer blocks also have fields after a nested block has
    // closed.
    for (int D = 0; D < 4; ++D) {
        Nested.push_back(Op(38 + D, 0));
        Nested.push_back(Op(1, 0));
    }
    WriteSeed("nested", true, Nested);

    // Two top-level blocks, of versions 1 and 3. The first skips its second integer (from 2) and
    // the kind 39 vector (3 to 5); the second stores both its fields.
    WriteSeed("gated", false,
              {Op(0, 1), Op(2, 1), Op(2, 2), Op(33, 3), Op(39, 4), Op(42, 0), Op(44, 1), Op(1, 0),
               Op(0, 3), Op(23, 4), Op(35, 2), Op(1, 0)});
    return 0;
}
#endif
