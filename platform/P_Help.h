#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>

// The desktop's way to show a document; answers whether a viewer started.
using THelpViewer = std::function<bool(const QUrl &aUrl)>;

// Replaces the viewer, so that tests start none; an empty function brings
// back the desktop's. Returns the viewer in use before.
THelpViewer Set_HelpViewer(THelpViewer aViewer);

// How long a viewer of the desktop has to start: one that ends badly within
// this time of its start could not show the page, one that ends later had
// shown it. Tests shorten it; returns the time in use before.
std::chrono::milliseconds Set_HelpViewerStartTime(std::chrono::milliseconds aTime);

// The main window tells when the program's close has begun, and when a
// refused question called it off again. From then on a viewer's failure is
// told nobody: its box would lie over the save question, or come after the
// window is gone.
void Set_ProgramCloseBegun(bool aBegun);

// The address under which the viewer shows aPath at aContext. Only HTML pages
// can take a context; 0 means the page itself. A page that links the topic of
// a context under the context number as the link's id (<a id="3520"
// href="units.html">) leads there: the address is the link's target, as a
// desktop that hands a file to its browser drops the fragment of the address.
// Otherwise the context becomes the fragment of aPath's address.
QUrl Get_HelpUrl(const QString &aPath, int32_t aContext);

// Shows the help file aPath in the desktop's viewer, at aContext where the
// viewer can use it. A page that is missing or cannot be read, and a desktop
// whose viewer fails to show it (told once the viewer ends within its start),
// are told the user in a short message box naming the page; a page whose
// folder may not be searched is one that cannot be read. True when the viewer
// was started.
bool Open_HelpFile(const QString &aPath, int32_t aContext);
