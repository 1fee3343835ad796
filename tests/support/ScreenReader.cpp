#include "support/ScreenReader.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

void Accessibility_SetActive(bool aActive)
{
    // Qt tells its update handler of events only while a reader is there; the
    // platform's accessibility stands for one, as on a desktop running one.
    if (QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility *accessibility = platform->accessibility())
            accessibility->setActive(aActive);
}
