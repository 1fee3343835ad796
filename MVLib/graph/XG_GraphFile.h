#pragma once
// Graph files (".grf"): one whole graph control, saved through the library's
// save dialog and opened through its open dialog, both starting in the
// graph-file folder of the settings.
//
// A file is the signature "Morvik Graph 000 1.000" and one block of version 1
// that holds the graph's type (4 bytes) and the graph's own stream. Curve
// graphs (Cartesian, polar, balloon) open each other's files; a contour graph
// opens only contour files, and they open only in a contour graph.

#include "MVLib/K_Utils.h"

class TKGraph_Base;
class TKStreamer;

inline constexpr char cGraphFileVersionStr[] = "Morvik Graph 000 1.000";
inline constexpr char cGraphFileFilter[] = "Graph files (*.grf)|*.grf";
// The open dialog shows any file too: a copy of old contents that a save
// kept ("x.grf.old") opens as a graph file.
inline constexpr char cGraphOpenFilter[] = "Graph files (*.grf)|*.grf|All files (*)|*";
inline constexpr char cGraphFileExt[] = "grf";
inline constexpr int32_t cGraphFileBlockVersion = 1;

// A file of the other graph kind: a contour file in a curve graph or a curve
// file in a contour graph.
class EGraphTypeOpen : public EMVException
{
public:
    EGraphTypeOpen();
};

// The whole file into S, from its current position.
void WriteGraphFile(const TKGraph_Base &aGraph, TKStreamer &S);

// The whole file from the start of S, identifiers included. The file is read
// in full into a fresh graph of aGraph's kind first; only then is aGraph
// cleared and filled, laid out and updated. Raises EFileVersion for a foreign
// or newer signature, EGraphTypeOpen for the other kind, the streamer's errors
// for a damaged file; aGraph is then exactly as it was and heard nothing. A
// failure in the layout after the reading puts aGraph's own stream back and
// lays it out again before the error goes on.
void ReadGraphFile(TKGraph_Base &aGraph, TKStreamer &S);

// The graph's save and open commands: the dialog, the file and the boxes.
// False when the dialog was cancelled (nothing changes, no folder is stored)
// or when the file could not be written or read (after the error box). A
// failed save leaves the old file as it was; an open that read the file only
// partly, or a file of a newer version, is reported after it succeeded.
// Where the user chooses to open the old contents that a cut save kept of
// the file, the graph reads them from their copy and the file stays as it
// is; the graph's save into that file then removes the copy.
bool SaveGraphFile(TKGraph_Base &aGraph);
// The writing part of the save, without the dialog.
bool SaveGraphFileTo(const TKGraph_Base &aGraph, const QString &aFilename);
bool OpenGraphFile(TKGraph_Base &aGraph);
