#ifdef ORYX_TEST_APPLICATION
#include "MVLib/KI_EditAccessible.h"
#include "MVLib/K_Application.h"
#endif

#include <QApplication>
#include <QLibraryInfo>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "support/AsanBuild.h"

namespace {

// Mesa unloads its software driver before LeakSanitizer reports at exit, so
// the driver's own leaks can no longer be traced to it and suppressed. Keep
// it loaded for the life of the process.
void KeepGLDriverLoaded()
{
    for (const char *path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
        if (dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
            return;
}

// Qt unloads its print-support plugin, and with it the printing system's
// client library, before LeakSanitizer scans at exit; the scan then meets the
// unloaded library's thread-local block and its tracer crashes. Keep both
// loaded for the life of the process.
void KeepPrintSupportLoaded()
{
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/printsupport/libcupsprintersupport.so");
    dlopen(plugin.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

} // namespace

// The runtime's __tls_get_addr interceptor takes some thread-local blocks (Mesa
// keeps many) for another layout, and the leak check's tracer dies at exit on
// the wild addresses it reads there.
#ifdef ORYX_ASAN
extern "C" const char *__asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("QT_QPA_PLATFORM") == "xcb")
        KeepGLDriverLoaded();
    KeepPrintSupportLoaded();
#ifdef ORYX_TEST_APPLICATION
    // The program's application object, so that an exception out of an event
    // handler ends at the dispatch as in the program. There it fails the
    // running test: a box would wait for a click that never comes.
    TKApplication app(argc, argv);
    TKApplication::Set_DispatchErrorReport([](const QString &aMsg) {
        ADD_FAILURE() << "Exception out of an event handler: " << aMsg.toStdString();
    });
    // As the program does before its first window: fields are made by the
    // tests without it.
    Install_EditAccessible();
#else
    QApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
