#pragma once

// What a venue project puts inside the library's project-file envelope, and
// the one setting of the application in the settings file: the unit every
// new project starts with.

#include "MVLib/K_Streamer.h"
#include "app/Oryx_Venue.h"
#include "app/ZT_Common.h"

#include <functional>

class TIniFile;

// Everything of a project's content block but the 3D view's own block.
struct TOryxProjectContent
{
    TOryxVenueDimRec VenueDim;
    TOryxSpeakerRec Speaker;
    TOryxFOHRec FOH;
    TOryxSRRec SR;
    TOryxTopRec Top;
    // The unit the venue values are held in.
    TZTUnitTypes UnitType = ztu_Meter;
};

// Writes or reads the 3D view's block at its place in the content block.
using TOryxStreamBlockProc = std::function<void(TKStreamer &S)>;

// The record blocks. Readers take every field there is and raise
// EBrokenStream for an enumeration value outside its range.
void WriteVenueDim(TKStreamer &S, const TOryxVenueDimRec &aVenue);
void ReadVenueDim(TKStreamer &S, TOryxVenueDimRec &aVenue);
void WriteSpeaker(TKStreamer &S, const TOryxSpeakerRec &aSpeaker);
void ReadSpeaker(TKStreamer &S, TOryxSpeakerRec &aSpeaker);
void WriteFOH(TKStreamer &S, const TOryxFOHRec &aFOH);
void ReadFOH(TKStreamer &S, TOryxFOHRec &aFOH);
void WriteSR(TKStreamer &S, const TOryxSRRec &aSR);
void ReadSR(TKStreamer &S, TOryxSRRec &aSR);
void WriteTop(TKStreamer &S, const TOryxTopRec &aTop);
void ReadTop(TKStreamer &S, TOryxTopRec &aTop);

// The 3D view's show set: a count and one Boolean per member. A count other
// than the known one is skipped and gives the empty set.
void WriteShowSet(TOryxShowSet aSet, TKStreamer &S);
void ReadShowSet(TKStreamer &S, TOryxShowSet &aSet);

// The content block of a project file.
void Write_ProjectContent(TKStreamer &S, const TOryxProjectContent &aContent,
                          const TOryxStreamBlockProc &aWriteView);
// Reads the content block and returns its version. aContent changes only when
// the whole block was read; a block older than the unit field gives metres.
// Neither unit variable is touched: the caller decides what the file's unit
// sets.
int32_t Read_ProjectContent(TKStreamer &S, TOryxProjectContent &aContent,
                            const TOryxStreamBlockProc &aReadView);

// "Program"/"UnitType" := DefaultUnitType.
void Write_UnitSetting(TIniFile &aIni);
// DefaultUnitType from the installer defaults when the settings file is new
// or older than them, else from the settings file; a stored value that is no
// unit leaves it as it is.
void Read_UnitSetting(TIniFile &aIni);
// The same with a given installer defaults file (empty: none).
void Read_UnitSetting(TIniFile &aIni, const QString &aInstallerFile);
