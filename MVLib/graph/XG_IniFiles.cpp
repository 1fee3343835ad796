/*
 * Moves graph settings between the settings file and the program. The curve and balloon defaults
 * land in the globals CurveDefaults and BallonDefaults, while the dialog folder and the
 * picture-export settings go through the caller's variables. The defaults readers work on a file
 * the caller has opened and let its failures out; the other functions open the program's file
 * themselves and swallow any std::exception. Enumerations are stored as ordinals and checked on
 * the way back.
 */
#include "MVLib/graph/XG_IniFiles.h"

#include "MVLib/K_Files.h"
#include "MVLib/K_IniFile.h"
#include "MVLib/K_Parse.h"

#include <exception>
#include <memory>

namespace {

QString S(const char *aText)
{
    return QString::fromLatin1(aText);
}

// An enumeration stored as its ordinal; anything else keeps aValue.
template <typename E>
E Read_Enum(TIniFile &aIni, const char *aSection, const char *aKey, E aValue)
{
    // aValue serves twice: as the default for a missing key and as the fallback for a number that
    // names no member.
    return Enum_FromOrdinal<E>(aIni.ReadInteger(S(aSection), S(aKey), aValue), aValue);
}

} // namespace

void ReadIniFile_GraphDefaults(TIniFile &IniFile)
{
    // If the file fails during the curve defaults, the exception leaves here and the balloon
    // defaults stay untouched.
    ReadIniFile_CurveDefaults(IniFile);
    ReadIniFile_BallonDefaults(IniFile);
}

void ReadIniFile_CurveDefaults(TIniFile &IniFile)
{
    TCurveDefaultsRec &d = CurveDefaults;
    const QString section = S(cIniSection_Graphs);
    // The fields are assigned one by one, so an exception partway leaves the earlier ones already
    // changed.
    d.CurveNameStub = IniFile.ReadString(section, S(cIniKey_CurveNameStub), d.CurveNameStub);
    d.CurveSelDrawType =
        Read_Enum(IniFile, cIniSection_Graphs, cIniKey_CurveDrawType, d.CurveSelDrawType);
    d.CurveSelDrawLimit =
        IniFile.ReadInteger(section, S(cIniKey_CurveSelDrawLimit), d.CurveSelDrawLimit);
    d.LegendsDrawLimit =
        IniFile.ReadInteger(section, S(cIniKey_LegendsDrawLimit), d.LegendsDrawLimit);
}

void ReadIniFile_BallonDefaults(TIniFile &IniFile)
{
    const QString section = S(cIniSection_Graphs);
    const QString rotation = IniFile.ReadString(section, S(cIniKey_BallonInitViewRot), QString());
    if (!rotation.isEmpty()) {
        // The numbers reach BallonDefaults only after the whole text has been converted.
        TTriZahl values;
        try {
            Str_ToTriZahl(rotation, QStringLiteral(","), values);
        } catch (const EConvertError &) {
            Reset_BallonDefaults();
            return;
        }
        BallonDefaults.InitViewRot = values;
    }
    BallonDefaults.MergeAngle =
        IniFile.ReadFloat(section, S(cIniKey_BallonMergeAngle), BallonDefaults.MergeAngle);
}

void ReadIniFile_GraphInitialDir(QString &Folder)
{
    // Folder is output only: unlike the picture-export settings, its value on entry does not serve
    // as a default.
    try {
        const std::unique_ptr<TIniFile> ini = Get_ProgramIniFile();
        Folder = ini->ReadString(S(cIniSection_Program), S(cIniKey_GraphInitialDir),
                                 Get_MyDocumentsFolder());
    } catch (const std::exception &) {
        Folder = Get_MyDocumentsFolder();
    }
}

void WriteIniFile_GraphInitialDir(const QString &Folder)
{
    try {
        Get_ProgramIniFile()->WriteString(S(cIniSection_Program), S(cIniKey_GraphInitialDir),
                                          Folder);
    } catch (const std::exception &) {
        // The folder is only a convenience; the next dialog starts elsewhere.
    }
}

void ReadIniFile_PictureExport(bool &CtrlRightSide, TSavePicFormatTypes &SavePicFormat,
                               QString &PicStylename, QString &CopyPicFolder)
{
    try {
        const std::unique_ptr<TIniFile> ini = Get_ProgramIniFile();
        // Each value is assigned as soon as it is read: if the third key fails, the first two come
        // from the file and the last two stay as passed in.
        CtrlRightSide =
            ini->ReadBool(S(cIniSection_ExportPicture), S(cIniKey_CtrlRightSide), CtrlRightSide);
        // The format and the copy folder live in the Graphs section, the other two keys in the
        // export section; WriteIniFile_PictureExport has to keep the same split.
        SavePicFormat =
            Read_Enum(*ini, cIniSection_Graphs, cIniKey_CopyPicSavePicFormat, SavePicFormat);
        PicStylename =
            ini->ReadString(S(cIniSection_ExportPicture), S(cIniKey_PicStylename), PicStylename);
        CopyPicFolder =
            ini->ReadString(S(cIniSection_Graphs), S(cIniKey_CopyPicFolder), CopyPicFolder);
    } catch (const std::exception &) {
        // What was read stays; the rest keeps the values passed in.
    }
}

void WriteIniFile_PictureExport(bool CtrlRightSide, TSavePicFormatTypes SavePicFormat,
                                const QString &PicStylename, const QString &CopyPicFolder)
{
    try {
        const std::unique_ptr<TIniFile> ini = Get_ProgramIniFile();
        ini->WriteBool(S(cIniSection_ExportPicture), S(cIniKey_CtrlRightSide), CtrlRightSide);
        // The ordinal is what Read_Enum turns back into a member, so reordering
        // TSavePicFormatTypes would change the meaning of files already written.
        ini->WriteInteger(S(cIniSection_Graphs), S(cIniKey_CopyPicSavePicFormat), SavePicFormat);
        ini->WriteString(S(cIniSection_ExportPicture), S(cIniKey_PicStylename), PicStylename);
        ini->WriteString(S(cIniSection_Graphs), S(cIniKey_CopyPicFolder), CopyPicFolder);
    } catch (const std::exception &) {
        // The window opens with its own defaults next time.
    }
}
