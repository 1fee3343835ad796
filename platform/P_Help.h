#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

// The desktop's way to show a document; answers whether a viewer started.
using THelpViewer = std::function<bool(const QUrl &aUrl)>;

// Replaces the viewer, so that tests start none; an empty function brings
// back the desktop's. Returns the viewer in use before.
THelpViewer Set_HelpViewer(THelpViewer aViewer);

// The address under which the viewer shows aPath at aContext. Only HTML pages
// can take a context through the desktop: it becomes the fragment, so that a
// page can hold one anchor per context number. 0 means the start page.
QUrl Get_HelpUrl(const QString &aPath, int32_t aContext);

// Shows the help file aPath in the desktop's viewer, at aContext where the
// viewer can use it. A missing file or a desktop without a viewer for it is
// told the user in a short message box. True when the viewer was started.
bool Open_HelpFile(const QString &aPath, int32_t aContext);
