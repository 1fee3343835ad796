#pragma once
// What the graph-file tests share: a graph's own stream and its file bytes,
// whole-file reads and writes and their comparison, a count of what a graph
// tells its host, the text of a failed open, and a fixture with a settings
// sandbox, a folder for the files, recorded message boxes and a file dialog
// that answers with the chosen name (or is cancelled without one).

#include "MVLib/K_Streamer.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "MVLib/SettingsSandbox.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_GraphFile.h"
#include "platform/P_MessageBox.h"
#include "support/StreamBytes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace graphfile {

inline QByteArray OwnStream(const TKGraph_Base &aGraph)
{
    return streambytes::Written([&](TKStreamer &S) { aGraph.StreamWriter(S); });
}

inline QByteArray FileBytes(const TKGraph_Base &aGraph)
{
    return streambytes::Written([&](TKStreamer &S) { WriteGraphFile(aGraph, S); });
}

inline QByteArray Read_All(const QString &aName)
{
    QFile F(aName);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

inline void Write_All(const QString &aName, const QByteArray &aBytes)
{
    QFile F(aName);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(F.write(aBytes), aBytes.size());
}

// Names the first offset where two files differ, rather than both files.
inline void Expect_SameBytes(const QByteArray &aGot, const QByteArray &aWant)
{
    if (aGot == aWant)
        return;
    qsizetype At = 0;
    while (At < aGot.size() && At < aWant.size() && aGot[At] == aWant[At])
        ++At;
    ADD_FAILURE() << "sizes " << aGot.size() << " and " << aWant.size() << ", first difference at "
                  << At << ": " << streambytes::Hex(aGot.mid(At - 16, 48)) << " instead of "
                  << streambytes::Hex(aWant.mid(At - 16, 48));
}

inline QString OpenError(const QString &aFile, const QString &aReason)
{
    return "Unable to open file \r\n" + aFile + "\r\n" + aReason;
}

// Counts what a graph tells its host.
struct TGraphEvents
{
    explicit TGraphEvents(TKGraph_Base &aGraph)
    {
        aGraph.OnSetModified = [this](TSender) { ++Modified; };
        aGraph.OnUpdateGraph = [this](TSender) { ++Updated; };
    }
    int Modified = 0;
    int Updated = 0;
};

class TGraphFileTest : public SettingsSandbox
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }

    void SetUp() override
    {
        SettingsSandbox::SetUp();
        FFiles = FRoot + "/graphs";
        ASSERT_TRUE(QDir().mkpath(FFiles));
        Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Infos << aRequest.Text;
            return QMessageBox::Ok;
        });
        Set_FileDialogRunner([this](TMVFileDialogWindow &aWindow) {
            Note_FileDialog(aWindow);
            if (!Answer)
                return int(QDialog::Rejected);
            aWindow.selectFile(*Answer);
            return int(QDialog::Accepted);
        });
    }

    void TearDown() override
    {
        Set_FileDialogRunner({});
        Set_MessageBoxDisplay({});
        SettingsSandbox::TearDown();
    }

    // Sees each file dialog before it answers.
    virtual void Note_FileDialog(TMVFileDialogWindow & /*aWindow*/) {}

    QString Path(const QString &aName) const { return FFiles + u'/' + aName; }
    QStringList Folder_Entries() const
    {
        return QDir(FFiles).entryList(QDir::Files | QDir::Hidden);
    }

    QString FFiles;
    std::optional<QString> Answer;
    QStringList Infos;
};

} // namespace graphfile
