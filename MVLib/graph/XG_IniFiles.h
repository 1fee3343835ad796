#pragma once
// The graph library's settings in the program's settings file: the curve and
// balloon defaults read once at start, the folder of the graph file dialogs and
// the last settings of the picture-export window.

#include "MVLib/graph/XG_Utils.h"

#include <QString>

class TIniFile;

// Sections and keys
inline constexpr char cIniSection_Graphs[] = "Graphs";
inline constexpr char cIniSection_ExportPicture[] = "Export as Picture";
inline constexpr char cIniSection_Program[] = "Program";
inline constexpr char cIniKey_CurveNameStub[] = "CurveNameStub";
inline constexpr char cIniKey_CurveDrawType[] = "CurveDrawType";
inline constexpr char cIniKey_CurveSelDrawLimit[] = "CurveSelDrawLimit";
inline constexpr char cIniKey_LegendsDrawLimit[] = "LegendsDrawLimit";
inline constexpr char cIniKey_BallonInitViewRot[] = "BallonInitViewRot";
inline constexpr char cIniKey_BallonMergeAngle[] = "BallonMergeAngle";
inline constexpr char cIniKey_CopyPicSavePicFormat[] = "CopyPicSavePicFormat";
inline constexpr char cIniKey_CopyPicFolder[] = "CopyPicFolder";
inline constexpr char cIniKey_CtrlRightSide[] = "CtrlRightSide";
inline constexpr char cIniKey_PicStylename[] = "PicStylename";
inline constexpr char cIniKey_GraphInitialDir[] = "GraphInitialDir";

// On the caller's open settings file, when the program reads its settings at
// start: the curve defaults, then the balloon defaults.
void ReadIniFile_GraphDefaults(TIniFile &IniFile);
// Each key defaults to the current value; a draw type that names no member of
// TCurveSelDrawTypes keeps it too. Failures of the file reach the caller.
void ReadIniFile_CurveDefaults(TIniFile &IniFile);
// An empty view rotation changes nothing; a malformed one puts both balloon
// defaults back to their start values and leaves the merge angle unread.
void ReadIniFile_BallonDefaults(TIniFile &IniFile);

// These open the program's settings file themselves. The graph dialogs' folder
// defaults to the documents folder, also when the file fails.
void ReadIniFile_GraphInitialDir(QString &Folder);
void WriteIniFile_GraphInitialDir(const QString &Folder);
// The values passed in are the defaults; a format that names no member of
// TSavePicFormatTypes keeps the one passed in. A failure keeps what was read
// before it and is not passed on.
void ReadIniFile_PictureExport(bool &CtrlRightSide, TSavePicFormatTypes &SavePicFormat,
                               QString &PicStylename, QString &CopyPicFolder);
void WriteIniFile_PictureExport(bool CtrlRightSide, TSavePicFormatTypes SavePicFormat,
                                const QString &PicStylename, const QString &CopyPicFolder);
