/*
 * Stores a project as nested blocks, each opened with a version, filled with its fields and
 * closed. The fields carry no names, so every reader has to take them in the order and with the
 * types its writer used. Write_ProjectContent and Read_ProjectContent string the record blocks
 * together around a callback for the 3D view. Apart from that, the unit setting moves between the
 * settings file, the installer defaults and the global DefaultUnitType.
 */
#include "app/Oryx_Filer.h"

#include "MVLib/K_Files.h"
#include "MVLib/K_IniFile.h"

namespace {

constexpr int32_t cContentVersion = 2;
constexpr int32_t cRecordVersion = 1;
constexpr int32_t cShowSetVersion = 1;
constexpr int32_t cShowSetCount = 4;
// The content block holds the unit from this version on.
constexpr int32_t cUnitFieldVersion = 2;

const QString cSection_Program = QStringLiteral("Program");
const QString cKey_UnitType = QStringLiteral("UnitType");

// Enumerations are stored as Int32; anything outside the range is damage.
template <typename T>
T ReadEnum(TKStreamer &S, int32_t aLast)
{
    int32_t Value = 0;
    S.ReadInt(Value, 0, 0);
    // Tested as an integer, before the cast. aLast has to be the highest enumerator: one added
    // behind it would be written but refused here.
    if (Value < 0 || Value > aLast)
        throw EBrokenStream();
    return static_cast<T>(Value);
}

} // namespace

void WriteVenueDim(TKStreamer &S, const TOryxVenueDimRec &aVenue)
{
    S.WriteBegin(cRecordVersion);
    // The order of this list is the file format. As all ten are plain doubles, swapping two here
    // and not in ReadVenueDim would exchange their values without an error.
    for (double v : {aVenue.Length, aVenue.Width, aVenue.Height, aVenue.Stage_Width,
                     aVenue.Stage_Floor, aVenue.Stage_Height, aVenue.Stage_Depth,
                     aVenue.Aisle_Front, aVenue.Aisle_Sides, aVenue.Aisle_Rear})
        S.WriteZahl(v);
    S.WriteInt(aVenue.AudienceType);
    S.WriteEnd();
}

void ReadVenueDim(TKStreamer &S, TOryxVenueDimRec &aVenue)
{
    S.ReadBegin(cRecordVersion);
    // Pointers let the loop store straight into the record. An exception halfway leaves it partly
    // filled, which is why Read_ProjectContent passes in a copy.
    for (double *v : {&aVenue.Length, &aVenue.Width, &aVenue.Height, &aVenue.Stage_Width,
                      &aVenue.Stage_Floor, &aVenue.Stage_Height, &aVenue.Stage_Depth,
                      &aVenue.Aisle_Front, &aVenue.Aisle_Sides, &aVenue.Aisle_Rear})
        S.ReadZahl(*v, 0, 0);
    aVenue.AudienceType = ReadEnum<TOryxAudienceTypes>(S, aud_Standing);
    S.ReadEnd();
}

void WriteSpeaker(TKStreamer &S, const TOryxSpeakerRec &aSpeaker)
{
    S.WriteBegin(cRecordVersion);
    // ReadSpeaker lists the same six members in the same order; change both together.
    for (double v : {aSpeaker.FOH_hcov, aSpeaker.FOH_vcov, aSpeaker.SR_hcov, aSpeaker.SR_vcov,
                     aSpeaker.Top_f2r_cov, aSpeaker.Top_s2s_cov})
        S.WriteZahl(v);
    S.WriteEnd();
}

void ReadSpeaker(TKStreamer &S, TOryxSpeakerRec &aSpeaker)
{
    S.ReadBegin(cRecordVersion);
    for (double *v : {&aSpeaker.FOH_hcov, &aSpeaker.FOH_vcov, &aSpeaker.SR_hcov,
                      &aSpeaker.SR_vcov, &aSpeaker.Top_f2r_cov, &aSpeaker.Top_s2s_cov})
        S.ReadZahl(*v, 0, 0);
    S.ReadEnd();
}

void WriteFOH(TKStreamer &S, const TOryxFOHRec &aFOH)
{
    S.WriteBegin(cRecordVersion);
    // The count is an integer among doubles, so its place matters for the type read as well as for
    // the value.
    S.WriteInt(aFOH.Qty);
    S.WriteZahl(aFOH.Step);
    S.WriteZahl(aFOH.Height);
    S.WriteBoolean(aFOH.IsVisible);
    S.WriteEnd();
}

void ReadFOH(TKStreamer &S, TOryxFOHRec &aFOH)
{
    S.ReadBegin(cRecordVersion);
    S.ReadInt(aFOH.Qty, 0, 0);
    S.ReadZahl(aFOH.Step, 0, 0);
    S.ReadZahl(aFOH.Height, 0, 0);
    S.ReadBoolean(aFOH.IsVisible, 0, 0);
    S.ReadEnd();
}

void WriteSR(TKStreamer &S, const TOryxSRRec &aSR)
{
    S.WriteBegin(cRecordVersion);
    // All three counts come before the three steps, each group in the order front, side, rear;
    // ReadSR follows the same grouping.
    S.WriteInt(aSR.FrontQty);
    S.WriteInt(aSR.SideQty);
    S.WriteInt(aSR.RearQty);
    S.WriteZahl(aSR.FrontStep);
    S.WriteZahl(aSR.SideStep);
    S.WriteZahl(aSR.RearStep);
    S.WriteZahl(aSR.Height);
    S.WriteBoolean(aSR.IsVisible);
    S.WriteEnd();
}

void ReadSR(TKStreamer &S, TOryxSRRec &aSR)
{
    S.ReadBegin(cRecordVersion);
    S.ReadInt(aSR.FrontQty, 0, 0);
    S.ReadInt(aSR.SideQty, 0, 0);
    S.ReadInt(aSR.RearQty, 0, 0);
    S.ReadZahl(aSR.FrontStep, 0, 0);
    S.ReadZahl(aSR.SideStep, 0, 0);
    S.ReadZahl(aSR.RearStep, 0, 0);
    S.ReadZahl(aSR.Height, 0, 0);
    S.ReadBoolean(aSR.IsVisible, 0, 0);
    S.ReadEnd();
}

void WriteTop(TKStreamer &S, const TOryxTopRec &aTop)
{
    S.WriteBegin(cRecordVersion);
    S.WriteInt(aTop.TotalQty);
    S.WriteZahl(aTop.F2RStep);
    S.WriteZahl(aTop.S2SStep);
    S.WriteZahl(aTop.Height);
    S.WriteBoolean(aTop.IsVisible);
    S.WriteEnd();
}

void ReadTop(TKStreamer &S, TOryxTopRec &aTop)
{
    S.ReadBegin(cRecordVersion);
    // Fields are read in WriteTop's order: the count, both steps, the height and the visible flag.
    S.ReadInt(aTop.TotalQty, 0, 0);
    S.ReadZahl(aTop.F2RStep, 0, 0);
    S.ReadZahl(aTop.S2SStep, 0, 0);
    S.ReadZahl(aTop.Height, 0, 0);
    S.ReadBoolean(aTop.IsVisible, 0, 0);
    S.ReadEnd();
}

void WriteShowSet(TOryxShowSet aSet, TKStreamer &S)
{
    S.WriteBegin(cShowSetVersion);
    S.WriteInt(cShowSetCount);
    for (int32_t i = 0; i < cShowSetCount; ++i)
        S.WriteBoolean(aSet.contains(TOryxShowTypes(i)));
    S.WriteEnd();
}

void ReadShowSet(TKStreamer &S, TOryxShowSet &aSet)
{
    // Emptied first, so members the caller had before do not survive and the skipping branch ends
    // with the empty set.
    aSet = TOryxShowSet();
    S.ReadBegin(cShowSetVersion);
    int32_t Count = 0;
    S.ReadInt(Count, 0, 0);
    // A negative count can be neither a number of members nor a length to skip.
    if (Count < 0)
        throw EBrokenStream();
    if (Count == cShowSetCount) {
        for (int32_t i = 0; i < cShowSetCount; ++i) {
            bool Member = false;
            S.ReadBoolean(Member, 0, 0);
            if (Member)
                aSet.include(TOryxShowTypes(i));
        }
    } else {
        // Count is used as the number of bytes to skip, which counts one byte for each member: a
        // count of 6 skips 6.
        S.ReadDummyBytes(Count, 0, 0);
    }
    S.ReadEnd();
}

void Write_ProjectContent(TKStreamer &S, const TOryxProjectContent &aContent,
                          const TOryxStreamBlockProc &aWriteView)
{
    S.WriteBegin(cContentVersion);
    // The view's block comes first, and Read_ProjectContent calls its callback at the same place.
    // A callback that reads more or less than was written would shift every block behind it.
    aWriteView(S);
    WriteVenueDim(S, aContent.VenueDim);
    WriteSpeaker(S, aContent.Speaker);
    WriteFOH(S, aContent.FOH);
    WriteSR(S, aContent.SR);
    WriteTop(S, aContent.Top);
    // Stands last, so the fields before it keep the places they have in blocks of version 1.
    S.WriteInt(aContent.UnitType);
    S.WriteEnd();
}

int32_t Read_ProjectContent(TKStreamer &S, TOryxProjectContent &aContent,
                            const TOryxStreamBlockProc &aReadView)
{
    // Into a copy, so that a damaged file leaves the caller's content whole.
    TOryxProjectContent Content = aContent;
    // This is the version found in the file, which can be lower than cContentVersion; it decides
    // below whether there is a unit to read.
    const int32_t Version = S.ReadBegin(cContentVersion);
    aReadView(S);
    ReadVenueDim(S, Content.VenueDim);
    ReadSpeaker(S, Content.Speaker);
    ReadFOH(S, Content.FOH);
    ReadSR(S, Content.SR);
    ReadTop(S, Content.Top);
    // Older projects were always metric.
    Content.UnitType = ztu_Meter;
    // A version 1 block ends after ReadTop and keeps metres; from version 2 on, the stored unit
    // replaces them.
    if (Version >= cUnitFieldVersion)
        Content.UnitType = ReadEnum<TZTUnitTypes>(S, ztu_Feet);
    S.ReadEnd();
    // Reached only when nothing has thrown, ReadEnd included.
    aContent = Content;
    return Version;
}

void Write_UnitSetting(TIniFile &aIni)
{
    aIni.WriteInteger(cSection_Program, cKey_UnitType, DefaultUnitType);
}

void Read_UnitSetting(TIniFile &aIni)
{
    QString InstallerFile;
    // An empty name tells the overload that there are no installer defaults, whatever the failed
    // search left in the string.
    if (!Get_InstallerDefaultsFile(InstallerFile))
        InstallerFile.clear();
    Read_UnitSetting(aIni, InstallerFile);
}

void Read_UnitSetting(TIniFile &aIni, const QString &aInstallerFile)
{
    TDateTime IniAge = 0;
    const bool HasIni = FileAge(aIni.FileName(), IniAge);
    TDateTime InstallerAge = 0;
    const bool HasInstaller = FileAge(aInstallerFile, InstallerAge);
    // The installer file wins only when strictly newer: at equal ages the settings file is used.
    // The conditions run left to right, so the file is read, and DefaultUnitType passed to it,
    // only once it has won; if that reading fails, the settings file is asked after all.
    if (HasInstaller && (!HasIni || InstallerAge > IniAge) &&
        Read_InstallerDefaultsFile(aInstallerFile, DefaultUnitType))
        return;
    // DefaultUnitType is also the fallback for a missing key, so it then keeps its value. A stored
    // number that is neither unit is passed over quietly, unlike in ReadEnum, which throws.
    const int32_t Value = aIni.ReadInteger(cSection_Program, cKey_UnitType, DefaultUnitType);
    if (Value == ztu_Meter || Value == ztu_Feet)
        DefaultUnitType = static_cast<TZTUnitTypes>(Value);
}
