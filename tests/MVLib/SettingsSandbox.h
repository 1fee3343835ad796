#pragma once

// A test's own settings home, cache and mount table: $XDG_CONFIG_HOME points
// into a temporary folder, $XDG_CACHE_HOME into another, the program's
// identity strings and the message hooks are the test's, and everything is
// put back afterwards.

#include "MVLib/K_Files.h"
#include "MVLib/K_IniFile.h"
#include "platform/P_Drives.h"
#include "platform/P_Folders.h"
#include "support/CacheHome.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SettingsSandbox : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FRoot = QDir(FDir.path()).canonicalPath();
        FHadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        FOldXdg = qgetenv("XDG_CONFIG_HOME");
        FOldCompany = Prg_CompanyFolder;
        FOldIniName = Prg_IniFileName;
        FOldAutoUpdating = Prg_AutoUpdating;
        qputenv("XDG_CONFIG_HOME", (FRoot + "/config").toUtf8());
        Prg_CompanyFolder = "VELMAR";
        Prg_IniFileName = "Oryx.ini";
        Set_FileMessageHooks(Recording_Hooks());
        Reset_SettingsNotices();
    }

    void TearDown() override
    {
        if (FHadXdg)
            qputenv("XDG_CONFIG_HOME", FOldXdg);
        else
            qunsetenv("XDG_CONFIG_HOME");
        Prg_CompanyFolder = FOldCompany;
        Prg_IniFileName = FOldIniName;
        Prg_AutoUpdating = FOldAutoUpdating;
        Set_FileMessageHooks({});
        Set_MountTableReader({});
        Set_RemovableDeviceTest({});
        Set_FolderOpener({});
        Reset_SettingsNotices();
    }

    // The root file system is a disk; aFolder is mounted with aFsType (device
    // aDevice, which the removable test answers for when aRemovable).
    void Mount_As(const QString &aFolder, const char *aFsType, bool aRemovable = false)
    {
        const QByteArray table =
            "/dev/vda / ext4 rw 0 0\n/dev/sdx1 " + aFolder.toUtf8() + " " + aFsType + " rw 0 0\n";
        Set_MountTableReader([table] { return table; });
        Set_RemovableDeviceTest(
            [aRemovable](const QString &aDevice) { return aRemovable && aDevice == "/dev/sdx1"; });
    }

    // The settings home lies below a plain file, so no folder can be made there.
    void Block_ConfigHome()
    {
        QFile blocker(FRoot + "/blocker");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        qputenv("XDG_CONFIG_HOME", (FRoot + "/blocker/config").toUtf8());
    }

    TFileMessageHooks Recording_Hooks()
    {
        TFileMessageHooks hooks;
        hooks.ConfirmOkCancel = [this](const QString &aMsg) {
            FAsked.append(aMsg);
            return FAnswerOk;
        };
        hooks.WarningYesNoCancel = [this](const QString &aMsg) {
            FAsked.append(aMsg);
            return FAnswer;
        };
        hooks.ShowErrorMsg = [this](const QString &aMsg) { FErrors.append(aMsg); };
        hooks.ShowWarningMsg = [this](const QString &aMsg) { FWarnings.append(aMsg); };
        hooks.ConfirmYesNo = [this](const QString &aMsg, bool aYesFirst) {
            FAsked.append(aMsg);
            FYesFirst.append(aYesFirst);
            return FAnswerYes;
        };
        hooks.ShowInfoMsg = [this](const QString &aMsg) { FInfos.append(aMsg); };
        return hooks;
    }

    QTemporaryDir FDir;
    QString FRoot;
    // The questions in the order they were asked, whatever their buttons.
    QStringList FAsked, FErrors, FWarnings, FInfos;
    // For each Yes and No question: whether Return answered Yes.
    QList<bool> FYesFirst;
    bool FAnswerOk = true;
    // Yes and No questions: No changes nothing.
    bool FAnswerYes = false;
    TModalResult FAnswer = mrYes;

private:
    TCacheHome FCacheHome;
    bool FHadXdg = false;
    QByteArray FOldXdg;
    QString FOldCompany, FOldIniName;
    bool FOldAutoUpdating = false;
};
