#include "app/Oryx_Main_Form.h"

#include "MVLib/KI_RecentMenu2.h"
#include "MVLib/K_IniFile.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "app/Oryx_CommandLine.h"

#include "MVLib/KI_Main_Filer.h"
#include "MVLib/KI_Notification.h"
#include "app/Oryx_Main_Actions.h"
#include "app/Oryx_Units_Form.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "app/view3d/Oryx_DrawGL_Room.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"
#include "platform/P_MessageBox.h"
#include "support/DefaultVenueLines.h"
#include "support/DragAndDrop.h"
#include "support/FormSpeakers.h"
#include "support/HeldSave.h"
#include "support/LineEditText.h"
#include "support/MainFormFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScreenReader.h"
#include "support/VenueScene.h"
#include "support/WindowShots.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QToolButton>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

const Texts cDefaultMetric = {
    {"NEd_FOHqty", "5"},          {"NEd_FOHstep", "3 m"},        {"NEd_FOHz", "8 m"},
    {"NEd_SR_FrontQty", "4"},     {"NEd_SR_SideQty", "6"},       {"NEd_SR_RearQty", "5"},
    {"NEd_SR_FrontStep", "4.25 m"}, {"NEd_SR_SideStep", "3.35 m"}, {"NEd_SR_RearStep", "3.22 m"},
    {"NEd_SR_z", "2.5 m"},        {"NEd_SRtop_z", "5.25 m"},     {"NEd_Top_f2r_step", "7.93 m"},
    {"NEd_Top_s2s_step", "7.93 m"}, {"NEd_Top_Qty", "6"},        {"NEd_Top_Height", "8 m"},
};

void Print(const Texts &t)
{
    for (const auto &[k, v] : t)
        std::printf("    {\"%s\", \"%s\"},\n", qPrintable(k), qPrintable(v));
}

TEST_F(MainForm, DefaultProjectShowsItsLayout)
{
    TForm_Main &form = Start();
    EXPECT_EQ(Find<QLabel>("Label_UnitsMeter")->text(), QStringLiteral("Meter"));
    EXPECT_EQ(Find<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("20"));
    EXPECT_EQ(Find<TMVNEdit>("NEd_AisleRear")->Text(), QStringLiteral("0.5"));
    EXPECT_EQ(Find<TMVNEdit>("NEd_FOH_hcov")->Text(), QStringLiteral("90"));
    EXPECT_TRUE(Find<QRadioButton>("Radio_Audience_Seated")->isChecked());
    const Texts shown = Results();
    if (shown != cDefaultMetric)
        Print(shown);
    EXPECT_EQ(shown, cDefaultMetric);
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
    EXPECT_TRUE(form.SR().HasTop);
    EXPECT_FALSE(form.Timer()->isActive());
}

TEST_F(MainForm, ClipboardHoldsThirtyLines)
{
    TForm_Main &form = Start();
    QApplication::clipboard()->clear();
    form.Execute_CopyToClipboard();
    const QString text = QApplication::clipboard()->text();
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    ASSERT_EQ(lines.size(), 30) << text.toStdString();
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(lines[i], cDefaultVenueLines[i]) << i;
}

TEST_F(MainForm, FeetProjectShowsFeet)
{
    TForm_Main &form = Start(ztu_Feet);
    EXPECT_EQ(CurrentUnitType, ztu_Feet);
    EXPECT_EQ(Find<QLabel>("Label_UnitsMeter")->text(), QStringLiteral("Feet"));
    const Texts inputs = {
        {"NEd_VenueLength", Find<TMVNEdit>("NEd_VenueLength")->Text()},
        {"NEd_AisleRear", Find<TMVNEdit>("NEd_AisleRear")->Text()},
    };
    const Texts shown = Results();
    const Texts expected = {
        {"NEd_FOHqty", "4"},            {"NEd_FOHstep", "9.84 ft"},      {"NEd_FOHz", "24 ft"},
        {"NEd_SR_FrontQty", "4"},       {"NEd_SR_SideQty", "6"},         {"NEd_SR_RearQty", "5"},
        {"NEd_SR_FrontStep", "12.75 ft"}, {"NEd_SR_SideStep", "10.04 ft"}, {"NEd_SR_RearStep", "9.67 ft"},
        {"NEd_SR_z", "8.2 ft"},         {"NEd_SRtop_z", "16.1 ft"},      {"NEd_Top_f2r_step", "23.41 ft"},
        {"NEd_Top_s2s_step", "23.41 ft"}, {"NEd_Top_Qty", "6"},          {"NEd_Top_Height", "24 ft"},
    };
    if (shown != expected) {
        Print(inputs);
        Print(shown);
    }
    EXPECT_EQ(shown, expected);
    // The feet defaults are round numbers, not converted metres.
    EXPECT_EQ(inputs.at("NEd_VenueLength"), QStringLiteral("60"));
    EXPECT_EQ(inputs.at("NEd_AisleRear"), QStringLiteral("1.5"));
    EXPECT_EQ(form.VenueDim().Length, 60);
}

TEST_F(MainForm, StageIsClampedInOrder)
{
    TForm_Main &form = Start();
    // Floor 9 fits under the typed stage height 10, but not under the venue
    // height 8 that the stage height is clamped to first.
    Type("NEd_StageWidth", "20");
    Type("NEd_StageHeight", "10");
    Type("NEd_StageFloor", "9");
    form.Timer_Timer();
    EXPECT_EQ(form.VenueDim().Stage_Width, 15);
    EXPECT_EQ(form.VenueDim().Stage_Height, 8);
    EXPECT_EQ(form.VenueDim().Stage_Floor, 8);
    EXPECT_EQ(Find<TMVNEdit>("NEd_StageWidth")->Text(), QStringLiteral("20"));
    EXPECT_EQ(Find<TMVNEdit>("NEd_StageHeight")->Text(), QStringLiteral("10"));
    EXPECT_EQ(Find<TMVNEdit>("NEd_StageFloor")->Text(), QStringLiteral("9"));
    EXPECT_FALSE(Results()["NEd_FOHqty"].isEmpty());
    // A floor below the stage height stays as typed.
    Type("NEd_StageFloor", "2.5");
    form.Timer_Timer();
    EXPECT_EQ(form.VenueDim().Stage_Floor, 2.5);
}

TEST_F(MainForm, SceneHoldsElevenElementsAtTheirPlaces)
{
    TForm_Main &form = Start();
    TVenueScene scene;
    Build_DefaultVenueScene(scene);
    const TObjList &elements = form.DrawElements();
    ASSERT_EQ(elements.Count(), 11);
    ASSERT_EQ(scene.Elements.Count(), 11);
    auto *room = elements.ItemAs<TOryxDrawRoom>(0);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->Quads().size(), scene.Room->Quads().size());
    for (size_t q = 0; q < room->Quads().size(); ++q)
        EXPECT_TRUE(room->Quads()[q] == scene.Room->Quads()[q]) << q;
    const TOryxSpeakerTypes types[10] = {ost_FOH, ost_SR,  ost_SR,  ost_SR,  ost_SR,
                                         ost_Top, ost_SRT, ost_SRT, ost_SRT, ost_SRT};
    int32_t speakers = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        auto *speaker = elements.ItemAs<TOryxDrawSpeaker>(i + 1);
        ASSERT_TRUE(speaker);
        EXPECT_EQ(speaker->SpeakerType(), types[i]);
        EXPECT_TRUE(speaker->Positions() == scene.Speakers[i]->Positions());
        EXPECT_TRUE(speaker->IsVisible());
        speakers += int32_t(speaker->Positions().size());
    }
    EXPECT_EQ(speakers, scene.SpeakerCount());
    // The front of house hangs at the stage wall, shifted by half the length.
    const auto *foh = elements.ItemAs<TOryxDrawSpeaker>(1);
    ASSERT_EQ(foh->Positions().size(), 5u);
    for (const TOryxPosRec &p : foh->Positions())
        EXPECT_LT(p.P.x, 0);
}

TEST_F(MainForm, InvalidInputEmptiesTheResultsAndKeepsTheScene)
{
    TForm_Main &form = Start();
    const TObject *room = form.DrawElements().Items(0);
    Type("NEd_VenueWidth", "");
    form.Timer_Timer();
    for (const auto &[name, text] : Results())
        EXPECT_TRUE(text.isEmpty()) << name.toStdString();
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QStringLiteral("Entry is missing "));
    EXPECT_EQ(form.DrawElements().Items(0), room);

    Type("NEd_VenueWidth", "15");
    Type("NEd_FOH_vcov", "0");
    form.Timer_Timer();
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(),
              QStringLiteral("Entered values are out of range "));
    EXPECT_TRUE(Results()["NEd_FOHqty"].isEmpty());

    // An empty aisle is no aisle.
    Type("NEd_FOH_vcov", "40");
    Type("NEd_AisleFront", "");
    form.Timer_Timer();
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
    EXPECT_EQ(form.VenueDim().Aisle_Front, 0);
    EXPECT_FALSE(Results()["NEd_FOHqty"].isEmpty());
}

TEST_F(MainForm, EditsRestartTheTimerAndModifyTheProject)
{
    TForm_Main &form = Start();
    EXPECT_FALSE(form.MainFiler().NeedsSaving());
    EXPECT_FALSE(form.Timer()->isActive());
    Type("NEd_VenueLength", "25");
    EXPECT_TRUE(form.Timer()->isActive());
    EXPECT_EQ(form.Timer()->interval(), 500);
    EXPECT_TRUE(form.MainFiler().NeedsSaving());
    // The results come 500 ms after the last key.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Timer()->isActive(); }, 2000));
    EXPECT_EQ(form.VenueDim().Length, 25);
    EXPECT_FALSE(Results()["NEd_FOHqty"].isEmpty());

    // A spin restarts it with 200 ms.
    auto *height = Find<TMVNEdit>("NEd_VenueHeight");
    QTest::mouseClick(height->UpRightButton(), Qt::LeftButton);
    EXPECT_EQ(height->Text(), QStringLiteral("8.1"));
    EXPECT_TRUE(form.Timer()->isActive());
    EXPECT_EQ(form.Timer()->interval(), 200);

    // Enter in a field and a click on the audience also start it.
    form.Timer()->stop();
    QTest::keyClick(Find<TMVNEdit>("NEd_AisleRear")->Edit(), Qt::Key_Return);
    EXPECT_TRUE(form.Timer()->isActive());
    form.Timer()->stop();
    QTest::mouseClick(Find<QRadioButton>("Radio_Audience_Standing"), Qt::LeftButton);
    EXPECT_TRUE(form.Timer()->isActive());
    form.Timer_Timer();
    EXPECT_EQ(form.VenueDim().AudienceType, aud_Standing);

    // Leaving the length field for another field starts it too.
    form.activateWindow();
    Find<TMVNEdit>("NEd_VenueLength")->Edit()->setFocus();
    form.Timer()->stop();
    Find<TMVNEdit>("NEd_VenueWidth")->Edit()->setFocus();
    EXPECT_TRUE(form.Timer()->isActive());
}

TEST_F(MainForm, UntickingAGroupHidesItWithoutRecomputing)
{
    TForm_Main &form = Start();
    auto *check = Find<QCheckBox>("Check_ShowTop");
    check->click();
    EXPECT_FALSE(form.Timer()->isActive());
    EXPECT_TRUE(form.MainFiler().NeedsSaving());
    EXPECT_FALSE(form.Top().IsVisible);
    for (int i = 1; i < form.DrawElements().Count(); ++i) {
        auto *speaker = form.DrawElements().ItemAs<TOryxDrawSpeaker>(i);
        EXPECT_EQ(speaker->IsVisible(), speaker->SpeakerType() != ost_Top) << i;
    }
    // The surrounds' box hides both layers.
    Find<QCheckBox>("Check_ShowSR")->click();
    for (int i = 1; i < form.DrawElements().Count(); ++i) {
        auto *speaker = form.DrawElements().ItemAs<TOryxDrawSpeaker>(i);
        EXPECT_EQ(speaker->IsVisible(), speaker->SpeakerType() == ost_FOH) << i;
    }
}

// Chooses a unit in the units dialog, with or without conversion, and OK.
void Answer_Units(TZTUnitTypes aUnit, bool aConvert)
{
    Answer_NextModal<TForm_Units>([aUnit, aConvert](TForm_Units *aForm) {
        aForm->Select_Unit(aUnit);
        aForm->Check_Convert->setChecked(aConvert);
        aForm->DialogButtons->button(QDialogButtonBox::Ok)->click();
    });
}

TEST_F(MainForm, UnitsSwitchConvertsOrKeepsTheNumbers)
{
    struct Case
    {
        bool convert;
        const char *length, *aisleRear;
        double recordLength;
        const char *fohStep;
    };
    const Case cases[] = {
        {true, "65.617", "1.64", 20 / 0.3048, "9.84 ft"},
        {false, "20", "0.5", 20, "6 ft"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.convert);
        TForm_Main &form = Start();
        Answer_Units(ztu_Feet, c.convert);
        EXPECT_TRUE(form.Execute_Options_Units());
        EXPECT_EQ(CurrentUnitType, ztu_Feet);
        EXPECT_EQ(DefaultUnitType, ztu_Feet);
        EXPECT_EQ(Find<QLabel>("Label_UnitsMeter")->text(), QStringLiteral("Feet"));
        EXPECT_EQ(Find<TMVNEdit>("NEd_VenueLength")->Text(), QString::fromLatin1(c.length));
        EXPECT_EQ(Find<TMVNEdit>("NEd_AisleRear")->Text(), QString::fromLatin1(c.aisleRear));
        EXPECT_TRUE(form.Timer()->isActive());
        EXPECT_TRUE(form.MainFiler().NeedsSaving());
        form.Timer_Timer();
        // The field shows three decimals; the record keeps the converted length.
        EXPECT_EQ(form.VenueDim().Length, c.recordLength);
        EXPECT_EQ(Results()["NEd_FOHstep"], QString::fromLatin1(c.fohStep));
        FForm.reset();
        CurrentUnitType = ztu_Meter;
    }
    // The same unit again: nothing changes.
    TForm_Main &form = Start();
    EXPECT_FALSE(form.MainFiler().NeedsSaving());
    Answer_Units(ztu_Meter, true);
    form.Execute_Options_Units();
    EXPECT_FALSE(form.MainFiler().NeedsSaving());
    EXPECT_EQ(DefaultUnitType, ztu_Meter);
}

QString Fixture(const char *aName)
{
    return QStringLiteral(ORYX_TEST_SOURCE_DIR "/app/data/") + QString::fromLatin1(aName);
}

QByteArray Bytes_Of(const QString &aFile)
{
    QFile f(aFile);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << aFile.toStdString();
    return f.readAll();
}

// The default project as Hall.oryn in aFolder, with a second name beside it,
// whose save of aForm's project into the file itself was killed after its
// first chunk.
QString Killed_DefaultHall(TForm_Main &aForm, const QString &aFolder)
{
    const QString hall = aFolder + "/Hall.oryn";
    EXPECT_TRUE(QFile::copy(Fixture("Default.oryn"), hall));
    EXPECT_TRUE(QFile::setPermissions(hall, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(::link(QFile::encodeName(hall).constData(),
                     QFile::encodeName(aFolder + "/Hall for the tour.oryn").constData()),
              0);
    aForm.MainFiler().Save_Direct(aFolder + "/scratch.oryn");
    EXPECT_TRUE(Killed_WhileWriting(hall, Bytes_Of(aFolder + "/scratch.oryn")));
    return hall;
}

TEST_F(MainForm, SavedDefaultProjectEqualsTheGoldenFile)
{
    TForm_Main &form = Start();
    const QString file = FRoot + "/Default venue.oryn";
    form.Save_Direct(file);
    const QByteArray written = Bytes_Of(file);
    if (qEnvironmentVariableIsSet("ORYX_WRITE_GOLDEN")) {
        QFile golden(Fixture("Default.oryn"));
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(written);
    }
    EXPECT_EQ(written, Bytes_Of(Fixture("Default.oryn")));
    EXPECT_FALSE(form.MainFiler().NeedsSaving());

    // Changed, then the golden file opened: the default project again.
    Type("NEd_VenueLength", "33");
    Find<QRadioButton>("Radio_Audience_Standing")->click();
    form.Timer_Timer();
    form.MainFiler().Clear_Modified(false);
    ASSERT_TRUE(form.OpenDirect(Fixture("Default.oryn")));
    EXPECT_EQ(Find<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("20"));
    EXPECT_TRUE(Find<QRadioButton>("Radio_Audience_Seated")->isChecked());
    EXPECT_EQ(form.VenueDim().Length, 20);
    EXPECT_FALSE(form.MainFiler().NeedsSaving());
    EXPECT_TRUE(form.Timer()->isActive());
    form.Timer_Timer();
    EXPECT_EQ(Results(), cDefaultMetric);
}

TEST_F(MainForm, FeetProjectReopensInFeetAndKeepsTheDefaultUnit)
{
    TForm_Main &form = Start(ztu_Feet);
    Type("NEd_VenueLength", "70");
    form.Timer_Timer();
    const QString file = FRoot + "/Hall.oryn";
    form.Save_Direct(file);
    FForm.reset();

    TForm_Main &again = Start(ztu_Meter);
    EXPECT_EQ(CurrentUnitType, ztu_Meter);
    ASSERT_TRUE(again.OpenDirect(file));
    EXPECT_EQ(CurrentUnitType, ztu_Feet);
    EXPECT_EQ(DefaultUnitType, ztu_Meter);
    EXPECT_EQ(Find<QLabel>("Label_UnitsMeter")->text(), QStringLiteral("Feet"));
    EXPECT_EQ(Find<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("70"));
    QCoreApplication::processEvents();
    EXPECT_EQ(again.windowTitle(), QStringLiteral("Oryx Layout Advisor - Hall"));
    again.Timer_Timer();
    EXPECT_TRUE(Results()["NEd_FOHstep"].endsWith(QStringLiteral(" ft")));
    // A new project takes the default unit again.
    again.Execute_New();
    EXPECT_EQ(CurrentUnitType, ztu_Meter);
    EXPECT_EQ(Find<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("20"));
}

// The golden project with one byte changed at aOffset.
QString Damaged(const QString &aFolder, const char *aName, qsizetype aOffset, char aValue)
{
    QByteArray bytes = Bytes_Of(Fixture("Default.oryn"));
    bytes[aOffset < 0 ? bytes.size() + aOffset : aOffset] = aValue;
    const QString file = aFolder + "/" + QString::fromLatin1(aName);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return file;
}

TEST_F(MainForm, DamagedFileKeepsTheOpenProjectAndTheUnits)
{
    TForm_Main &form = Start(ztu_Feet);
    Type("NEd_VenueLength", "70");
    form.Timer_Timer();
    const QByteArray golden = Bytes_Of(Fixture("Default.oryn"));
    // The unit field is the Int32 before the two trailers.
    struct Case
    {
        const char *name;
        qsizetype offset;
        char value;
    };
    const Case cases[] = {
        {"unit 7.oryn", -12, 7},
        {"unit -1.oryn", -9, char(0x80)},
        {"cut.oryn", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString file = Damaged(FRoot, c.name, c.offset, c.value);
        if (c.offset == 0) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(golden.left(golden.size() - 40));
        }
        FErrors.clear();
        FBoxes.clear();
        EXPECT_FALSE(form.MainFiler().OpenProject(file));
        EXPECT_EQ(FErrors.size() + FBoxes.size(), 1u);
        EXPECT_EQ(Find<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("70"));
        EXPECT_EQ(form.VenueDim().Length, 70);
        EXPECT_EQ(CurrentUnitType, ztu_Feet);
        EXPECT_EQ(DefaultUnitType, ztu_Feet);
        EXPECT_TRUE(form.MainFiler().NeedsSaving());
    }
}

// What a drop of files from the desktop brings.
void Drop(TForm_Main &aForm, const QStringList &aFiles)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &f : aFiles)
        urls.append(QUrl::fromLocalFile(f));
    data.setUrls(urls);
    const QPoint at(400, 300);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&aForm, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&aForm, &drop);
}

TEST_F(MainForm, DroppedFiles)
{
    TForm_Main &form = Start();
    const QString golden = Fixture("Default.oryn");
    const QString a = FRoot + "/A.oryn", b = FRoot + "/B.ORYN", text = FRoot + "/A.txt";
    for (const QString &f : {a, b, text})
        ASSERT_TRUE(QFile::copy(golden, f));
    struct Case
    {
        const char *name;
        QStringList files;
        QString opened; // the caption's project name afterwards
    };
    const Case cases[] = {
        {"two projects", {a, b}, "(new)"},
        {"another extension", {text}, "(new)"},
        {"a missing file", {FRoot + "/None.oryn"}, "(new)"},
        {"one project in capitals", {b}, "B"},
        {"a missing and an existing file", {FRoot + "/None.oryn", a}, "A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Drop(form, c.files);
        EXPECT_EQ(form.Get_JustFilename(), c.opened);
    }
    EXPECT_TRUE(FAsked.isEmpty());
}

namespace {

// The process's working folder for a scope.
class TWorkingFolder
{
public:
    explicit TWorkingFolder(const QString &aFolder) : FOld(QDir::currentPath())
    {
        EXPECT_TRUE(QDir::setCurrent(aFolder)) << aFolder.toStdString();
    }
    ~TWorkingFolder() { QDir::setCurrent(FOld); }
    TWorkingFolder(const TWorkingFolder &) = delete;
    TWorkingFolder &operator=(const TWorkingFolder &) = delete;

private:
    QString FOld;
};

} // namespace

// Started from a terminal in a project's folder with the project's bare name,
// as a desktop without an opener of its own passes it too, the program takes
// the file by its full name: the recent files hold it once, also after it is
// opened by its full name, and their entry opens that project from another
// working folder later, not the one of the same name there.
TEST_F(MainForm, AProjectNamedOnTheCommandLineIsRecentByItsFullName)
{
    for (const char *folder : {"projA", "home", "third"})
        ASSERT_TRUE(QDir(FRoot).mkpath(folder));
    const QString plan = FRoot + "/projA/plan.oryn";
    for (const char *other : {"/home/plan.oryn", "/third/plan.oryn"})
        ASSERT_TRUE(QFile::copy(Fixture("Default.oryn"), FRoot + other));
    {
        TForm_Main &form = Start();
        Type("NEd_VenueLength", "44");
        form.Timer_Timer();
        form.MainFiler().Save_Direct(plan);
    }
    TCommandLineRec line;
    {
        const TWorkingFolder here(FRoot + "/projA");
        QStringList options, files;
        Split_CommandLine({"plan.oryn"}, options, files);
        line = Parse_CommandLine(options, files, true);
        Start(ztu_Meter, line.FilerArguments);
    }
    TForm_Main &form = *FForm;
    EXPECT_EQ(form.VenueDim().Length, 44);
    EXPECT_EQ(form.MainFiler().ProjectFilename(), plan);
    auto *recent = form.findChild<TKFileRecentMenu2 *>("KFileRecentMenu2");
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent->Filenames1(), QStringList{plan});

    const TWorkingFolder later(FRoot + "/home");
    ASSERT_TRUE(form.Execute_New());
    ASSERT_TRUE(form.MainFiler().OpenDirect(plan));
    EXPECT_EQ(recent->Filenames1(), QStringList{plan});
    ASSERT_TRUE(form.Execute_New());
    EXPECT_NE(form.VenueDim().Length, 44);

    const TWorkingFolder third(FRoot + "/third");
    // An entry whose file is not found brings the open dialog: none is chosen.
    QStringList dialogs;
    Set_FileDialogRunner([&](TMVFileDialogWindow &aWindow) {
        dialogs << aWindow.windowTitle();
        return int(QDialog::Rejected);
    });
    QAction *entry = nullptr;
    for (QAction *action : form.findChildren<QAction *>())
        if (action->text().endsWith("plan.oryn"))
            entry = action;
    ASSERT_TRUE(entry);
    entry->trigger();
    Set_FileDialogRunner({});
    EXPECT_EQ(dialogs, QStringList{});
    EXPECT_EQ(form.VenueDim().Length, 44);
    EXPECT_EQ(form.MainFiler().ProjectFilename(), plan);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(Get_ProgramIniFile()->ReadString("Recent files1", "C0", {}), plan);
    EXPECT_EQ(Get_ProgramIniFile()->ReadString("Recent files1", "C1", {}), QString());
}

TEST_F(MainForm, DroppedDamagedFileAsksOnceAndKeepsTheProject)
{
    TForm_Main &form = Start();
    Type("NEd_VenueLength", "44");
    form.Timer_Timer();
    const QString file = Damaged(FRoot, "Damaged.oryn", -12, 9);
    FAnswer = mrNo;
    Drop(form, {file});
    EXPECT_EQ(FAsked.size(), 1);
    EXPECT_EQ(form.VenueDim().Length, 44);
    EXPECT_EQ(Find<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("44"));
    EXPECT_TRUE(form.MainFiler().NeedsSaving());
}

// A project dropped on the window whose last save was killed while it wrote:
// the question whether to open its old contents comes before the one whether
// to save the open project, and Yes opens the project as it was before that
// save, to be saved, while the file stays as the kill left it.
TEST_F(MainForm, ADroppedProjectOffersItsKeptCopyBeforeTheSaveQuestion)
{
    TForm_Main &form = Start();
    const auto bytes = [](const QString &aName) {
        QFile file(aName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    Type("NEd_VenueLength", "44");
    form.Timer_Timer();
    const QString hall = Killed_DefaultHall(form, FRoot);
    // Cut off before its end, as a longer project's save is.
    ASSERT_TRUE(QFile::resize(hall, bytes(hall).size() / 2));
    const QByteArray torn = bytes(hall);
    Type("NEd_VenueLength", "45");
    form.Timer_Timer();
    ASSERT_TRUE(form.MainFiler().NeedsSaving());
    FAsked.clear();
    FAnswerYes = true;
    FAnswer = mrNo;

    Drop(form, {hall});
    ASSERT_EQ(FAsked.size(), 2);
    EXPECT_TRUE(FAsked[0].startsWith("A save of\r\n" + hall + "\r\ndid not end."))
        << FAsked[0].toStdString();
    EXPECT_EQ(FAsked[1], Get_SaveProjectPrompt(QString()));
    EXPECT_EQ(form.Get_JustFilename(), QStringLiteral("Hall"));
    EXPECT_TRUE(bytes(hall) == torn);
    EXPECT_NE(form.VenueDim().Length, 44);
    EXPECT_NE(form.VenueDim().Length, 45);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(form.MainFiler().NeedsSaving());
}

// The question about a dropped project's kept copy reads the copy as the
// open would, and the open project stays as it was: where the user then
// keeps it, its venue, its fields and its view are those it had, unsaved.
TEST_F(MainForm, AskingAboutAKeptCopyLeavesTheOpenProjectAsItWas)
{
    TForm_Main &form = Start();
    Type("NEd_VenueLength", "45");
    form.Timer_Timer();
    const QString hall = Killed_DefaultHall(form, FRoot);
    ASSERT_TRUE(QFile::resize(hall, 0));
    Type("NEd_VenueLength", "44");
    form.Timer_Timer();
    // Turned away from the file's view.
    QTest::keyClick(form.Form_DrawGL()->DrawGLControl(), Qt::Key_Left);
    const auto view = [&] {
        auto S = TKStreamer::Create_Memory();
        form.Form_DrawGL()->StreamWriter(*S);
        return QByteArray(S->Memory(), qsizetype(S->Size()));
    };
    const QByteArray viewBefore = view();
    FAsked.clear();
    FAnswerYes = false;
    FAnswer = mrCancel;

    Drop(form, {hall});
    ASSERT_EQ(FAsked.size(), 2);
    EXPECT_TRUE(FAsked[0].startsWith("A save of\r\n" + hall + "\r\ndid not end."))
        << FAsked[0].toStdString();
    EXPECT_EQ(form.VenueDim().Length, 44);
    EXPECT_EQ(Find<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("44"));
    EXPECT_TRUE(view() == viewBefore);
    EXPECT_TRUE(form.MainFiler().NeedsSaving());
    EXPECT_EQ(form.MainFiler().ProjectFilename(), QString());
}

// A project dropped on a field opens as on any other place of the window; the
// field takes nothing of the drop, also not its path as text.
TEST_F(MainForm, ProjectDroppedOnAFieldOpens)
{
    TForm_Main &form = Start();
    const QString hall = FRoot + "/Hall.oryn";
    ASSERT_TRUE(QFile::copy(Fixture("Default.oryn"), hall));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(hall)});
    data.setText(hall);
    for (const char *name : {"NEd_AisleFront", "NEd_FOH_vcov"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(form.Execute_New());
        QLineEdit *edit = Find<TMVNEdit>(name)->Edit();
        const QString before = edit->text();
        ASSERT_TRUE(Drag_AndDrop(edit, data));
        EXPECT_EQ(form.Get_JustFilename(), QStringLiteral("Hall"));
        EXPECT_EQ(edit->text(), before);
    }
}

// A length copied from a spreadsheet cell comes with its line break.
TEST_F(MainForm, APastedNumberWithItsLineBreakReads)
{
    TForm_Main &form = Start();
    QLineEdit *edit = Find<TMVNEdit>("NEd_VenueLength")->Edit();
    edit->setFocus();
    edit->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("40\r\n"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    form.Timer_Timer();
    EXPECT_EQ(form.VenueDim().Length, 40);
    EXPECT_TRUE(Find<QGroupBox>("Group_Error")->title().isEmpty());
    EXPECT_FALSE(Results()["NEd_FOHqty"].isEmpty());
}

// The main window has no Cancel: Escape wherever the focus is leaves the
// window and the texts as they are, and the 3D view keeps its zoom reset.
TEST_F(MainForm, EscapeNeitherClosesTheWindowNorChangesAField)
{
    TForm_Main &form = Start();
    FAnswer = mrNo; // a close would ask nothing of an unchanged project, and not wait here
    form.activateWindow();
    QWidget *const focused[] = {
        Find<TMVNEdit>("NEd_VenueLength")->Edit(), Find<TMVNEdit>("NEd_Top_s2s_cov")->Edit(),
        Find<QLineEdit>("NEd_FOHqty"), Find<QRadioButton>("Radio_Audience_Seated"),
        Find<QCheckBox>("Check_ShowSR")};
    for (QWidget *widget : focused) {
        SCOPED_TRACE(widget->objectName().toStdString());
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Find<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("20"));
    }
    TOryxDrawGLControl *view = form.Form_DrawGL()->DrawGLControl();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_PageDown);
    ASSERT_NE(view->ViewPort_Zoom(), 1.0);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->ViewPort_Zoom(), 1.0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(FAsked.isEmpty());
}

TEST_F(MainForm, HooksGiveTheProgramsIdentity)
{
    TForm_Main &form = Start();
    EXPECT_EQ(form.Get_PrgVersionStr(), QStringLiteral("Velmar Tidesoft 000 2.000"));
    EXPECT_EQ(form.Get_OldFileVersionStr(), QStringLiteral("Velmar Tidesoft 000 2.000"));
    EXPECT_EQ(form.Get_DefaultExt(), QStringLiteral("oryn"));
    EXPECT_EQ(form.Get_FileFilter(3), QStringLiteral("Project (*.oryn)|*.oryn|All files (*)|*"));
    EXPECT_EQ(form.Get_FileFilter(4), QStringLiteral("Project (*.oryn)|*.oryn"));
    EXPECT_EQ(form.Get_DefaultProjectFile(), QString());
    EXPECT_TRUE(form.CanNewOpen());
    EXPECT_TRUE(form.CanPrint());
    EXPECT_TRUE(form.CanExit());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Oryx Layout Advisor - (new)"));
}

struct FieldCase
{
    const char *name;
    double min, max;
    int32_t decimals;
    TUnitTypes unit;
    bool blankAsZero;
    double step;
    const char *caption;
};

TEST_F(MainForm, FieldsCarryTheirLimitsDecimalsAndSteps)
{
    Start();
    const FieldCase cases[] = {
        {"NEd_VenueLength", 1e-15, 1e15, 3, ut_SCI, false, 0.1, "&Length"},
        {"NEd_VenueWidth", 1e-15, 1e15, 3, ut_SCI, false, 0.1, "&Width"},
        {"NEd_VenueHeight", 1e-15, 1e15, 3, ut_SCI, false, 0.1, "&Height"},
        {"NEd_StageWidth", 1e-15, 1e15, 3, ut_SCI, false, 0.1, "W&idth"},
        {"NEd_StageFloor", 1e-15, 1e15, 3, ut_SCI, false, 0.1, "&Floor"},
        {"NEd_StageHeight", 1e-15, 1e15, 3, ut_SCI, false, 0.1, "H&eight"},
        {"NEd_AisleFront", 0, 1e15, 3, ut_SCI, true, 0.1, "&Front"},
        {"NEd_AisleSide", 0, 1e15, 3, ut_SCI, true, 0.1, "&Side"},
        {"NEd_AisleRear", 0, 1e15, 3, ut_SCI, true, 0.1, "&Rear"},
        {"NEd_FOH_hcov", 1e-15, 180, 2, ut_Degree, false, 1, "H&oriz"},
        {"NEd_FOH_vcov", 1e-15, 180, 2, ut_Degree, false, 1, "&Vert"},
        {"NEd_SR_hcov", 1e-15, 180, 2, ut_Degree, false, 1, "Hor&iz"},
        {"NEd_SR_vcov", 1e-15, 180, 2, ut_Degree, false, 1, "V&ert"},
        {"NEd_Top_f2r_cov", 1e-15, 180, 2, ut_Degree, false, 1, "Front to &Back"},
        {"NEd_Top_s2s_cov", 1e-15, 180, 2, ut_Degree, false, 1, "Left &to Right"},
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto *edit = Find<TMVNEdit>(c.name);
        EXPECT_EQ(edit->AA_MinLimit(), c.min);
        EXPECT_EQ(edit->AA_MaxLimit(), c.max);
        EXPECT_EQ(edit->AA_Decimals(), c.decimals);
        EXPECT_EQ(edit->AA_Units(), c.unit);
        EXPECT_EQ(edit->AA_BlankAsZero(), c.blankAsZero);
        EXPECT_EQ(edit->AA_SpinLinStep(), c.step);
        EXPECT_EQ(edit->AA_Spin(), sed_lin);
        ASSERT_TRUE(edit->AA_CaptionLabel());
        EXPECT_EQ(edit->AA_CaptionLabel()->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(edit->AA_ErrMsgPanel(), Find<QGroupBox>("Group_Error"));
    }
}

} // namespace

namespace {

TEST_F(MainForm, FailedComputationShowsTheErrorAndKeepsTheScene)
{
    TForm_Main &form = Start();
    const TObject *room = form.DrawElements().Items(0);
    const int32_t qty = form.FOH().Qty;
    // Far more speakers than an Integer counts.
    Type("NEd_VenueWidth", "1e14");
    Type("NEd_StageWidth", "1e14");
    FBoxes.clear();
    form.Timer_Timer();
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Icon, QMessageBox::Critical);
    for (const auto &[name, text] : Results())
        EXPECT_TRUE(text.isEmpty()) << name.toStdString();
    EXPECT_EQ(form.DrawElements().Items(0), room);
    EXPECT_EQ(form.FOH().Qty, qty);
}

// Layouts whose every count is an Integer but whose scene would hold more
// speakers than the 3D view takes.
struct TTooManySpeakers
{
    const char *name;
    std::vector<std::pair<const char *, const char *>> typed;
};

const TTooManySpeakers cTooManySpeakers[] = {
    {"top grid of 5.7 million", {{"NEd_Top_f2r_cov", "0.08"}, {"NEd_Top_s2s_cov", "0.08"}}},
    {"top grid of 367 million", {{"NEd_Top_f2r_cov", "0.01"}, {"NEd_Top_s2s_cov", "0.01"}}},
    {"hall of 1e6 x 1e6 x 100 m",
     {{"NEd_VenueLength", "1e6"}, {"NEd_VenueWidth", "1e6"}, {"NEd_VenueHeight", "100"}}},
    {"front of house of 300 million", {{"NEd_FOH_hcov", "1e-6"}}},
    {"surrounds of 400 million", {{"NEd_SR_hcov", "6e-6"}}},
};

// The speakers counted from the layout are those the scene build places,
// also where a wall has none and leaves its points to an earlier row.
TEST_F(MainForm, SpeakersCountedBeforeTheBuildAreThoseOfTheScene)
{
    const std::vector<std::vector<std::pair<const char *, const char *>>> cases = {
        {},
        {{"NEd_Top_f2r_cov", "4"}, {"NEd_Top_s2s_cov", "2.5"}},
        {{"NEd_Top_f2r_cov", "180"}, {"NEd_Top_s2s_cov", "2.5"}},
        {{"NEd_Top_f2r_cov", "4"}, {"NEd_Top_s2s_cov", "180"}},
        {{"NEd_Top_f2r_cov", "180"}, {"NEd_Top_s2s_cov", "180"}, {"NEd_SR_vcov", "180"}},
        {{"NEd_VenueLength", "5"}, {"NEd_VenueWidth", "100"}, {"NEd_SR_hcov", "180"}},
        {{"NEd_VenueHeight", "30"}, {"NEd_StageHeight", "30"}, {"NEd_SR_vcov", "2"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        TForm_Main &form = Start();
        for (const auto &[name, text] : cases[i])
            Type(name, QString::fromLatin1(text));
        form.Timer_Timer();
        ASSERT_FALSE(Results()["NEd_FOHqty"].isEmpty());
        TOryxVenueDimRec V;
        TOryxSpeakerRec S;
        VenueDim_ToMetres(form.VenueDim(), V);
        Speaker_ToMetres(form.Speaker(), S);
        EXPECT_EQ(Get_SceneSpeakerCount(V, S, form.FOH(), form.SR(), form.Top()),
                  SceneSpeakers(form));
        FForm.reset();
    }
}

// Refused as values out of range, before a position is made: the results
// stay empty, the last scene and layout stay, and the next valid edit
// computes and draws again.
TEST_F(MainForm, LayoutBeyondTheViewsSpeakersIsRefusedAsOutOfRange)
{
    TForm_Main &form = Start();
    const Texts shown = Results();
    for (const TTooManySpeakers &c : cTooManySpeakers) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<const char *, QString>> kept;
        for (const auto &[name, text] : c.typed) {
            kept.emplace_back(name, Find<TMVNEdit>(name)->Text());
            Type(name, QString::fromLatin1(text));
        }
        const TObject *room = form.DrawElements().Items(0);
        const int64_t speakers = SceneSpeakers(form);
        const int32_t topQty = form.Top().TotalQty;
        FBoxes.clear();
        form.Timer_Timer();
        Expect_RefusedAsOutOfRange();
        EXPECT_EQ(form.DrawElements().Items(0), room);
        EXPECT_EQ(SceneSpeakers(form), speakers);
        EXPECT_EQ(form.Top().TotalQty, topQty);

        for (const auto &[name, text] : kept)
            Type(name, text);
        form.Timer_Timer();
        EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
        EXPECT_EQ(Results(), shown);
        EXPECT_NE(form.DrawElements().Items(0), room);
    }
}

// Lengths a slip of the hand gives in the default hall, each asking for
// tens of thousands of speakers or more: refused in metres and in feet
// alike, the default hall's scene kept.
TEST_F(MainForm, MistypedLengthsAreRefusedInMetresAndFeet)
{
    struct TCase
    {
        TZTUnitTypes unit;
        const char *field;
        const char *text;
    };
    const TCase cases[] = {
        {ztu_Meter, "NEd_VenueLength", "1.38e6"}, {ztu_Meter, "NEd_VenueWidth", "2.16e6"},
        {ztu_Meter, "NEd_VenueLength", "1e5"},    {ztu_Feet, "NEd_VenueLength", "4.53e6"},
        {ztu_Feet, "NEd_VenueWidth", "7.1e6"},    {ztu_Feet, "NEd_VenueLength", "5e6"},
        {ztu_Feet, "NEd_VenueLength", "3e5"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        TForm_Main &form = Start(c.unit);
        ASSERT_EQ(CurrentUnitType, c.unit);
        const TObject *room = form.DrawElements().Items(0);
        const int64_t speakers = SceneSpeakers(form);
        Type(c.field, QString::fromLatin1(c.text));
        form.Timer_Timer();
        Expect_RefusedAsOutOfRange();
        EXPECT_EQ(form.DrawElements().Items(0), room);
        EXPECT_EQ(SceneSpeakers(form), speakers);
        FForm.reset();
    }
}

// A project saved with such values opens again and shows the refusal.
TEST_F(MainForm, ProjectBeyondTheViewsSpeakersOpensAndShowsTheError)
{
    TForm_Main &form = Start();
    Type("NEd_Top_f2r_cov", "0.08");
    Type("NEd_Top_s2s_cov", "0.08");
    form.Timer_Timer();
    const QString file = FRoot + "/Crowded.oryn";
    form.Save_Direct(file);
    FForm.reset();

    TForm_Main &again = Start();
    ASSERT_TRUE(again.OpenDirect(file));
    EXPECT_EQ(Find<TMVNEdit>("NEd_Top_f2r_cov")->Text(), QStringLiteral("0.08"));
    again.Timer_Timer();
    Expect_RefusedAsOutOfRange();
    Type("NEd_Top_f2r_cov", "100");
    Type("NEd_Top_s2s_cov", "100");
    again.Timer_Timer();
    EXPECT_EQ(Results()["NEd_Top_Qty"], QStringLiteral("6"));
}

} // namespace

namespace {

// The advice of the form: every count, spacing and height, in metres.
struct TAdvice
{
    TOryxFOHRec FOH;
    TOryxSRRec SR;
    TOryxTopRec Top;
};

TAdvice Advice_Of(const TForm_Main &aForm)
{
    return {aForm.FOH(), aForm.SR(), aForm.Top()};
}

void Expect_SameAdvice(const TAdvice &a, const TAdvice &b)
{
    EXPECT_EQ(a.FOH.Qty, b.FOH.Qty);
    EXPECT_EQ(a.FOH.Step, b.FOH.Step);
    EXPECT_EQ(a.FOH.Height, b.FOH.Height);
    EXPECT_EQ(a.SR.FrontQty, b.SR.FrontQty);
    EXPECT_EQ(a.SR.SideQty, b.SR.SideQty);
    EXPECT_EQ(a.SR.RearQty, b.SR.RearQty);
    EXPECT_EQ(a.SR.FrontStep, b.SR.FrontStep);
    EXPECT_EQ(a.SR.SideStep, b.SR.SideStep);
    EXPECT_EQ(a.SR.RearStep, b.SR.RearStep);
    EXPECT_EQ(a.SR.HasTop, b.SR.HasTop);
    EXPECT_EQ(a.SR.Height_Top, b.SR.Height_Top);
    EXPECT_EQ(a.Top.TotalQty, b.Top.TotalQty);
    EXPECT_EQ(a.Top.F2RStep, b.Top.F2RStep);
    EXPECT_EQ(a.Top.S2SStep, b.Top.S2SStep);
    EXPECT_EQ(a.Top.Height, b.Top.Height);
}

// Switched to feet with conversion, saved and reopened, the venue keeps its
// advice: the fields show three decimals, the record keeps the lengths.
TEST_F(MainForm, SwitchingToFeetKeepsTheAdvice)
{
    struct Case
    {
        const char *name;
        const char *stageWidth; // typed in metres first, or nothing
        int32_t fohQty;
    };
    const Case cases[] = {
        {"default venue", nullptr, 5},
        {"a stage of five steps", "15", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TForm_Main &form = Start();
        if (c.stageWidth) {
            Type("NEd_StageWidth", QString::fromLatin1(c.stageWidth));
            form.Timer_Timer();
        }
        const TAdvice metric = Advice_Of(form);
        const TOryxVenueDimRec venue = form.VenueDim();
        EXPECT_EQ(metric.FOH.Qty, c.fohQty);

        Answer_Units(ztu_Feet, true);
        form.Execute_Options_Units();
        form.Timer_Timer();
        EXPECT_EQ(Find<TMVNEdit>("NEd_StageWidth")->Text(),
                  c.stageWidth ? QStringLiteral("49.213") : QStringLiteral("39.37"));
        EXPECT_EQ(form.VenueDim().Stage_Width, venue.Stage_Width / 0.3048);
        Expect_SameAdvice(Advice_Of(form), metric);

        const QString file = FRoot + "/Feet.oryn";
        form.Save_Direct(file);
        FForm.reset();
        CurrentUnitType = ztu_Meter;
        TForm_Main &again = Start();
        ASSERT_TRUE(again.OpenDirect(file));
        again.Timer_Timer();
        EXPECT_EQ(CurrentUnitType, ztu_Feet);
        EXPECT_EQ(again.VenueDim().Length, venue.Length / 0.3048);
        Expect_SameAdvice(Advice_Of(again), metric);
        FForm.reset();
        CurrentUnitType = ztu_Meter;
    }
}

// Only a field whose text changed is read back; the others keep their
// converted lengths, also when a changed text is typed back.
TEST_F(MainForm, OnlyAChangedFieldIsReadBack)
{
    TForm_Main &form = Start();
    Answer_Units(ztu_Feet, true);
    form.Execute_Options_Units();
    form.Timer_Timer();
    Type("NEd_VenueHeight", "30");
    form.Timer_Timer();
    EXPECT_EQ(form.VenueDim().Height, 30);
    EXPECT_EQ(form.VenueDim().Length, 20 / 0.3048);
    EXPECT_EQ(form.VenueDim().Stage_Height, 8 / 0.3048);
    EXPECT_EQ(form.VenueDim().Aisle_Rear, 0.5 / 0.3048);

    // A spin changes the text too.
    auto *width = Find<TMVNEdit>("NEd_VenueWidth");
    QTest::mouseClick(width->UpRightButton(), Qt::LeftButton);
    form.Timer_Timer();
    EXPECT_EQ(width->Text(), QStringLiteral("49.3"));
    EXPECT_EQ(form.VenueDim().Width, 49.3);

    // The written text again stands for the written length.
    Type("NEd_VenueHeight", "26.247");
    Type("NEd_VenueWidth", "49.213");
    form.Timer_Timer();
    EXPECT_EQ(form.VenueDim().Height, 8 / 0.3048);
    EXPECT_EQ(form.VenueDim().Width, 15 / 0.3048);
}

const char *const cCoverageFields[] = {"NEd_FOH_hcov", "NEd_SR_hcov",     "NEd_FOH_vcov",
                                       "NEd_SR_vcov",  "NEd_Top_f2r_cov", "NEd_Top_s2s_cov"};

// No result field shows a negative count (the counts have no minimum).
void Expect_NoNegativeCount(const Texts &aResults)
{
    for (const auto &[name, text] : aResults)
        EXPECT_FALSE(text.startsWith(QLatin1Char('-')))
            << name.toStdString() << " " << text.toStdString();
}

// A coverage beyond a half turn is out of range, as typed or spun: the
// spacings follow the sine of half the coverage, which falls again beyond it.
TEST_F(MainForm, CoveragesTakeAtMostAHalfTurn)
{
    TForm_Main &form = Start();
    for (const char *name : cCoverageFields) {
        SCOPED_TRACE(name);
        const QString kept = Find<TMVNEdit>(name)->Text();
        for (const char *text : {"200", "180.01", "270", "360", "400", "700"}) {
            Type(name, QString::fromLatin1(text));
            form.Timer_Timer();
            EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(),
                      QStringLiteral("Entered values are out of range "))
                << text;
            Expect_NoNegativeCount(Results());
            EXPECT_TRUE(Results()["NEd_FOHqty"].isEmpty()) << text;
            EXPECT_TRUE(FBoxes.empty()) << text;
        }
        // Spinning stops at the half turn.
        Type(name, QStringLiteral("179.5"));
        auto *edit = Find<TMVNEdit>(name);
        QTest::mouseClick(edit->UpRightButton(), Qt::LeftButton);
        QTest::mouseClick(edit->UpRightButton(), Qt::LeftButton);
        EXPECT_EQ(edit->Text(), QStringLiteral("180"));
        Type(name, QStringLiteral("170"));
        form.Timer_Timer();
        EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
        EXPECT_FALSE(Results()["NEd_FOHqty"].isEmpty());
        Expect_NoNegativeCount(Results());
        Type(name, kept);
    }
}

// A half turn is computed as every other coverage is: with the default venue
// the sine of half of it is 1.
TEST_F(MainForm, HalfTurnCoverageGivesTheWidestLayout)
{
    struct HalfTurnCase
    {
        const char *field;
        Texts changed;
    };
    const HalfTurnCase cases[] = {
        // 3 / sin 45 = 4.243, 12 / 4.243 + 1 rounds to 4, too long for 12 m.
        {"NEd_FOH_hcov", {{"NEd_FOHqty", "3"}, {"NEd_FOHstep", "4.24 m"}}},
        // tan 40 / sin 45 times the distances from the walls to the listening area.
        {"NEd_SR_hcov",
         {{"NEd_SR_FrontQty", "3"},
          {"NEd_SR_FrontStep", "4.91 m"},
          {"NEd_SR_SideQty", "5"},
          {"NEd_SR_SideStep", "3.87 m"},
          {"NEd_SR_RearQty", "4"},
          {"NEd_SR_RearStep", "3.72 m"}}},
        // 6.8 m above the seated ears times 1.5 / sin 100 = 10.36 m: 2 rows of
        // 2 speakers, or 3 rows of one, which has no spacing.
        {"NEd_Top_f2r_cov", {{"NEd_Top_f2r_step", "10.36 m"}, {"NEd_Top_Qty", "4"}}},
        {"NEd_Top_s2s_cov", {{"NEd_Top_s2s_step", ""}, {"NEd_Top_Qty", "3"}}},
    };
    TForm_Main &form = Start();
    for (const HalfTurnCase &c : cases) {
        SCOPED_TRACE(c.field);
        const QString kept = Find<TMVNEdit>(c.field)->Text();
        Type(c.field, QStringLiteral("180"));
        form.Timer_Timer();
        EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
        const Texts results = Results();
        for (const auto &[name, text] : c.changed)
            EXPECT_EQ(results.at(name), text) << name.toStdString();
        Type(c.field, kept);
    }
    EXPECT_TRUE(FBoxes.empty());
}

// The golden project with one of its coverages replaced.
QString WithCoverage(const QString &aFolder, double aOld, double aNew)
{
    QByteArray bytes = Bytes_Of(Fixture("Default.oryn"));
    const auto raw = [](double x) { return QByteArray(reinterpret_cast<const char *>(&x), 8); };
    const qsizetype at = bytes.indexOf(raw(aOld));
    EXPECT_GE(at, 0);
    EXPECT_EQ(bytes.indexOf(raw(aOld), at + 1), -1) << "the coverage is found once";
    bytes.replace(at, 8, raw(aNew));
    const QString file = aFolder + "/Coverage.oryn";
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return file;
}

// The value stays in its field, with the field's error, and the project
// computes once it is corrected.
TEST_F(MainForm, ProjectWithCoverageBeyondAHalfTurnOpensAndShowsTheError)
{
    TForm_Main &form = Start();
    auto *edit = Find<TMVNEdit>("NEd_SR_hcov");
    // The focus that the error moves out of the length field marks the
    // project changed; the next file is opened without saving it.
    FAnswer = mrNo;
    for (const double coverage : {400.0, 270.0}) {
        SCOPED_TRACE(coverage);
        // Another file each time: the open project's own file is not opened again.
        const QString folder = FRoot + "/" + QString::number(coverage);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = WithCoverage(folder, 120, coverage); // the surrounds' horizontal
        ASSERT_TRUE(form.OpenDirect(file));
        EXPECT_EQ(edit->Text(), QString::number(coverage));
        EXPECT_EQ(form.Speaker().SR_hcov, coverage);
        form.Timer_Timer();
        Expect_RefusedAsOutOfRange();
        EXPECT_EQ(edit->Text(), QString::number(coverage));
        EXPECT_EQ(form.Speaker().SR_hcov, coverage);
    }
    Type("NEd_SR_hcov", QStringLiteral("120"));
    form.Timer_Timer();
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
    EXPECT_EQ(Results()["NEd_SR_SideQty"], QStringLiteral("6"));
}

// Opened with the focus in the length field, a project whose coverage the
// field refuses tells the error once: the first check moves the focus out of
// the length field, which starts the timer again, and the second check finds
// the error standing.
TEST_F(MainForm, AProjectWithARefusedValueTellsItsErrorOnce)
{
    TForm_Main &form = Start();
    const QString file = WithCoverage(FRoot, 90, 270); // the front of house's horizontal
    QWidget *length = Find<TMVNEdit>("NEd_VenueLength")->Edit();
    length->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), length);
    AccessibleEvents events;
    QSignalSpy checks(form.Timer(), &QTimer::timeout);
    ASSERT_TRUE(form.OpenDirect(file));
    QTRY_COMPARE_WITH_TIMEOUT(checks.count(), 2, 10000);
    QWidget *horiz = Find<TMVNEdit>("NEd_FOH_hcov")->Edit();
    EXPECT_EQ(QApplication::focusWidget(), horiz);
    EXPECT_EQ(events.Count(QAccessible::ObjectShow, form.Notification_Error), 1);
    EXPECT_EQ(events.Count(QAccessible::ObjectHide, form.Notification_Error), 0);
    EXPECT_EQ(events.Count(QAccessible::Alert, horiz), 1);
    EXPECT_EQ(Accessible_Name(form.Notification_Error),
              QStringLiteral("Entered values are out of range"));
    EXPECT_EQ(Accessible_Description(horiz),
              QStringLiteral("Entered values are out of range, Units: Degree"));
    EXPECT_FALSE(form.Timer()->isActive()) << "no third check";
}

bool Is_TextEvent(QAccessible::Event aType)
{
    switch (aType) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
        return true;
    default:
        return false;
    }
}

// The open writes every field, and the check moves the focus into the one
// that refuses its value: the object a reader is told has the focus is one
// it meets new. Told of the written text by that object first, a reader
// would take the focus for where it is already and say nothing of it.
TEST_F(MainForm, TheFieldARefusedProjectFocusesIsNewToTheReader)
{
    TForm_Main &form = Start();
    FAnswer = mrNo; // the focus moved out of the length field marks the project changed
    const struct
    {
        const char *Field;
        double Old, Refused;
    } cases[] = {{"NEd_FOH_hcov", 90, 270}, {"NEd_SR_hcov", 120, 400}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Field);
        const QString folder = FRoot + "/" + c.Field;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = WithCoverage(folder, c.Old, c.Refused);
        Find<TMVNEdit>("NEd_VenueLength")->Edit()->setFocus();
        AccessibleEvents events;
        ASSERT_TRUE(form.OpenDirect(file));
        form.Timer_Timer();
        QWidget *edit = Find<TMVNEdit>(c.Field)->Edit();
        ASSERT_EQ(QApplication::focusWidget(), edit);
        const auto &sent = events.Events;
        const auto focus = std::find_if(sent.begin(), sent.end(), [edit](const auto &e) {
            return e.Type == QAccessible::Focus && e.Object == edit;
        });
        ASSERT_NE(focus, sent.end());
        EXPECT_EQ(focus->Description, QStringLiteral("Entered values are out of range, Units: Degree"));
        int written = 0;
        for (auto e = sent.begin(); e != focus; ++e) {
            if (e->Object != edit || !Is_TextEvent(e->Type))
                continue;
            ++written;
            EXPECT_NE(e->Id, focus->Id) << "event " << e->Type << " came from the focused object";
        }
        EXPECT_GT(written, 0) << "the open told of the text it wrote";
    }
}

} // namespace

namespace {

// ---------------------------------------------------------------------------
// What a person sees of the fields and captions

// A case of venue values: typed in metres, then switched to feet with
// conversion when asked.
struct TShownCase
{
    const char *name;
    TZTUnitTypes start;
    std::vector<std::pair<const char *, const char *>> typed;
    bool toFeet;
};

const TShownCase cShownCases[] = {
    {"default, metres", ztu_Meter, {}, false},
    {"default, feet", ztu_Feet, {}, false},
    {"default converted to feet", ztu_Meter, {}, true},
    {"35 m hall in feet", ztu_Meter, {{"NEd_VenueLength", "35"}}, true},
    {"100 m hall in feet",
     ztu_Meter,
     {{"NEd_VenueLength", "100"}, {"NEd_VenueWidth", "99.999"}},
     true},
    {"widest metres",
     ztu_Meter,
     {{"NEd_VenueLength", "888.888"},
      {"NEd_VenueWidth", "888.888"},
      {"NEd_VenueHeight", "88.888"},
      {"NEd_StageWidth", "888.888"},
      {"NEd_StageFloor", "8.888"},
      {"NEd_StageHeight", "88.888"},
      {"NEd_AisleFront", "88.888"},
      {"NEd_AisleSide", "88.888"},
      {"NEd_AisleRear", "88.888"},
      {"NEd_FOH_hcov", "178.88"},
      {"NEd_Top_s2s_cov", "0.88"}},
     false},
    {"a kilometre hall in feet",
     ztu_Meter,
     {{"NEd_VenueLength", "999.999"}, {"NEd_VenueWidth", "300"}, {"NEd_VenueHeight", "100"}},
     true},
};

std::vector<QLineEdit *> Shown_Fields(TForm_Main &aForm)
{
    std::vector<QLineEdit *> edits;
    for (TMVNEdit *edit : aForm.findChildren<TMVNEdit *>())
        edits.push_back(edit->Edit());
    for (QLineEdit *edit : aForm.findChildren<QLineEdit *>())
        if (edit->objectName().startsWith(QLatin1String("NEd_")))
            edits.push_back(edit);
    return edits;
}

// Every input and result field shows its whole text, and the fields that
// the program wrote show it from its start (a typed one has the cursor at
// the end of what was typed).
void Expect_WholeValues(TForm_Main &aForm, const std::set<QString> &aTyped = {})
{
    aForm.grab(); // lays the lines out as painted
    const std::vector<QLineEdit *> edits = Shown_Fields(aForm);
    EXPECT_EQ(edits.size(), 30u);
    for (QLineEdit *edit : edits) {
        const QString name = edit->objectName() == QLatin1String("Edit")
                                 ? edit->parentWidget()->objectName()
                                 : edit->objectName();
        EXPECT_TRUE(LineEdit_ShowsWholeText(*edit))
            << name.toStdString() << " \"" << edit->text().toStdString() << "\" needs "
            << LineEdit_TextNeeds(*edit, edit->text()) << " of "
            << LineEdit_TextLine(*edit).width();
        if (!aTyped.count(name)) {
            EXPECT_TRUE(LineEdit_ShowsTextStart(*edit)) << name.toStdString();
        }
    }
}

// The text a caption shows: labels without their mnemonic marks, check boxes
// with their box.
QRect CaptionText(const QWidget *aWidget)
{
    if (const auto *label = qobject_cast<const QLabel *>(aWidget)) {
        const QString text = QString(label->text()).remove(QLatin1Char('&'));
        const QSize size(label->fontMetrics().horizontalAdvance(text),
                         label->fontMetrics().height());
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size,
                                   label->contentsRect())
            .translated(label->pos());
    }
    if (const auto *check = qobject_cast<const QCheckBox *>(aWidget))
        return QRect(check->pos(), QSize(check->sizeHint().width(), check->height()));
    return {};
}

std::string Describe(const QWidget *aWidget)
{
    const QString text = aWidget->property("text").toString();
    return (text.isEmpty() ? aWidget->objectName() : text).toStdString();
}

bool SameRow(const QRect &a, const QRect &b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// In every group: no two controls overlap, every caption shows its whole
// text, and captions on one row keep at least an M apart, so that two never
// read as one.
void Expect_ReadableGroups(TForm_Main &aForm)
{
    const QWidget *panel = aForm.Panel_Edit;
    std::vector<QRect> groupRects;
    for (const char *groupName :
         {"Group_InputVenue", "Radio_Audience", "Group_InputSpeakers", "Group_Layout"}) {
        SCOPED_TRACE(groupName);
        auto *group = aForm.findChild<QGroupBox *>(QString::fromLatin1(groupName));
        ASSERT_TRUE(group);
        const QRect inForm(group->mapTo(&aForm, QPoint(0, 0)), group->size());
        EXPECT_TRUE(aForm.rect().contains(inForm)) << "the group is wholly in the window";
        EXPECT_TRUE(QRect(panel->mapTo(&aForm, QPoint(0, 0)), panel->size()).contains(inForm));
        if (std::string(groupName) != "Radio_Audience")
            groupRects.push_back(inForm);

        std::vector<const QWidget *> controls;
        for (const QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                controls.push_back(child);
        ASSERT_GE(controls.size(), 2u);
        const int em = group->fontMetrics().horizontalAdvance(QLatin1Char('M'));
        for (size_t i = 0; i < controls.size(); ++i) {
            const QWidget *a = controls[i];
            EXPECT_TRUE(group->contentsRect().contains(a->geometry()))
                << a->objectName().toStdString();
            if (const auto *label = qobject_cast<const QLabel *>(a)) {
                EXPECT_TRUE(label->geometry().contains(CaptionText(label)))
                    << label->text().toStdString() << " is cut";
            }
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const QWidget *b = controls[j];
                const auto what = [&] { return Describe(a) + " / " + Describe(b); };
                EXPECT_FALSE(a->geometry().intersects(b->geometry())) << what();
                const QRect ta = CaptionText(a), tb = CaptionText(b);
                if (ta.isNull() || tb.isNull() || !SameRow(ta, tb))
                    continue;
                const int gap = std::max(ta.left() - tb.right(), tb.left() - ta.right()) - 1;
                EXPECT_GE(gap, em) << what();
            }
        }
    }
    for (size_t i = 0; i < groupRects.size(); ++i)
        for (size_t j = i + 1; j < groupRects.size(); ++j)
            EXPECT_FALSE(groupRects[i].intersects(groupRects[j])) << i << " " << j;
}

// The form as it starts and made as small as it goes, for every case.
TEST_F(MainForm, FieldsShowWholeValuesAndCaptionsStayApartAtDefaultAndMinimumSize)
{
    for (const TShownCase &c : cShownCases) {
        SCOPED_TRACE(c.name);
        TForm_Main &form = Start(c.start);
        for (const auto &[field, text] : c.typed)
            Type(field, QString::fromLatin1(text));
        form.Timer_Timer();
        if (c.toFeet) {
            Answer_Units(ztu_Feet, true);
            form.Execute_Options_Units();
            form.Timer_Timer();
        }
        EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
        EXPECT_FALSE(Results()["NEd_FOHqty"].isEmpty());
        std::set<QString> typed;
        if (!c.toFeet)
            for (const auto &entry : c.typed)
                typed.insert(QString::fromLatin1(entry.first));
        {
            SCOPED_TRACE("default size");
            EXPECT_GE(form.width(), 1183);
            Expect_WholeValues(form, typed);
            Expect_ReadableGroups(form);
        }
        {
            SCOPED_TRACE("minimum size");
            form.resize(1, 1);
            QCoreApplication::processEvents();
            EXPECT_EQ(form.size(), form.minimumSize());
            EXPECT_GE(form.Panel_Graph->width(), 240) << "the 3D view keeps its room";
            EXPECT_TRUE(form.Form_DrawGL()->isVisible());
            Expect_WholeValues(form, typed);
            Expect_ReadableGroups(form);
        }
        FForm.reset();
        CurrentUnitType = ztu_Meter;
    }
}

// The texts the cases above rely on, as the fields show them.
TEST_F(MainForm, LargeHallsInFeetShowAllTheirDigits)
{
    TForm_Main &form = Start();
    Type("NEd_VenueLength", "35");
    Type("NEd_VenueWidth", "100");
    Type("NEd_VenueHeight", "999.999");
    form.Timer_Timer();
    Answer_Units(ztu_Feet, true);
    form.Execute_Options_Units();
    EXPECT_EQ(Find<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("114.829"));
    EXPECT_EQ(Find<TMVNEdit>("NEd_VenueWidth")->Text(), QStringLiteral("328.084"));
    EXPECT_EQ(Find<TMVNEdit>("NEd_VenueHeight")->Text(), QStringLiteral("3.281e3"));
    Expect_WholeValues(form);
}

// Values wider than any hall's show their leading digits, which carry the
// magnitude, in the inputs and in the results.
TEST_F(MainForm, ValuesWiderThanTheirFieldsShowTheirStart)
{
    TForm_Main &form = Start();
    Type("NEd_VenueHeight", "300e3");
    Type("NEd_StageHeight", "300e3");
    form.Timer_Timer();
    Answer_Units(ztu_Feet, true);
    form.Execute_Options_Units();
    form.Timer_Timer();
    form.grab();
    for (const char *name : {"NEd_VenueHeight", "NEd_StageHeight"}) {
        SCOPED_TRACE(name);
        QLineEdit &edit = *Find<TMVNEdit>(name)->Edit();
        EXPECT_EQ(edit.text(), QStringLiteral("984.252e3"));
        EXPECT_FALSE(LineEdit_ShowsWholeText(edit));
        EXPECT_TRUE(LineEdit_ShowsTextStart(edit));
    }
    for (const char *name : {"NEd_FOHz", "NEd_Top_Height"}) {
        SCOPED_TRACE(name);
        QLineEdit &edit = *Find<QLineEdit>(name);
        EXPECT_EQ(edit.text(), QStringLiteral("984251.97 ft"));
        EXPECT_FALSE(LineEdit_ShowsWholeText(edit));
        EXPECT_TRUE(LineEdit_ShowsTextStart(edit));
    }
}

} // namespace

namespace {

// A point over the character at aIndex of a line edit's text.
QPoint PointOverCharacter(QLineEdit &aEdit, int aIndex)
{
    const int y = aEdit.height() / 2;
    for (int x = 0; x < aEdit.width(); ++x)
        if (aEdit.cursorPositionAt({x, y}) > aIndex)
            return {x - 1, y};
    return {};
}

} // namespace

// A result takes the focus when clicked, as a read-only edit does: Ctrl+C
// copies what it shows selected, not the input that had the focus. Tab stops
// at each result once, so that a listener hears them all.
TEST_F(MainForm, ACopiedResultIsItsSelectedText)
{
    Start(ztu_Feet);
    QLineEdit &length = *Find<TMVNEdit>("NEd_VenueLength")->Edit();
    length.setFocus();
    length.selectAll();
    ASSERT_EQ(length.selectedText(), QStringLiteral("60"));
    QLineEdit &step = *Find<QLineEdit>("NEd_FOHstep");
    ASSERT_EQ(step.text(), QStringLiteral("9.84 ft"));
    QApplication::clipboard()->clear();

    QTest::mouseDClick(&step, Qt::LeftButton, {}, PointOverCharacter(step, 3));
    EXPECT_EQ(QApplication::focusWidget(), &step);
    const QString selected = step.selectedText();
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_TRUE(QStringLiteral("9.84").contains(selected)) << selected.toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), selected);

    // One click on another result moves the focus there as well.
    QLineEdit &qty = *Find<QLineEdit>("NEd_Top_Qty");
    QTest::mouseClick(&qty, Qt::LeftButton, {}, qty.rect().center());
    EXPECT_EQ(QApplication::focusWidget(), &qty);

    // Round the Tab chain from the length field: every result on the way, once.
    length.setFocus();
    std::set<QWidget *> results;
    for (const auto &[name, text] : Results())
        results.insert(Find<QLineEdit>(qPrintable(name)));
    ASSERT_EQ(results.size(), 15u);
    std::multiset<QWidget *> visited;
    int stops = 0;
    do {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        if (results.count(QApplication::focusWidget()))
            visited.insert(QApplication::focusWidget());
    } while (QApplication::focusWidget() != &length && ++stops < 100);
    EXPECT_EQ(QApplication::focusWidget(), &length);
    EXPECT_EQ(visited, std::multiset<QWidget *>(results.begin(), results.end()));
    EXPECT_GT(stops, 30);
}

// A listener tabs through the form: each input is heard by its caption and
// the unit its value is in, each spin button by what it does to it, and no
// stop on the way is nameless.
TEST_F(MainForm, AReaderHearsEachFieldByItsCaptionAndUnit)
{
    const struct
    {
        const char *Name, *Caption;
        bool IsAngle;
    } fields[] = {
        {"NEd_VenueLength", "Length", false},
        {"NEd_VenueWidth", "Width", false},
        {"NEd_VenueHeight", "Height", false},
        {"NEd_StageWidth", "Width", false},
        {"NEd_StageFloor", "Floor", false},
        {"NEd_StageHeight", "Height", false},
        {"NEd_AisleFront", "Front", false},
        {"NEd_AisleSide", "Side", false},
        {"NEd_AisleRear", "Rear", false},
        {"NEd_FOH_hcov", "Horiz", true},
        {"NEd_FOH_vcov", "Vert", true},
        {"NEd_SR_hcov", "Horiz", true},
        {"NEd_SR_vcov", "Vert", true},
        {"NEd_Top_f2r_cov", "Front to Back", true},
        {"NEd_Top_s2s_cov", "Left to Right", true},
    };
    for (const auto &[unit, unitName] :
         {std::pair{ztu_Meter, "Meter"}, std::pair{ztu_Feet, "Feet"}}) {
        Start(unit);
        for (const auto &f : fields) {
            TMVNEdit *field = Find<TMVNEdit>(f.Name);
            field->setFocus();
            QWidget *focused = QApplication::focusWidget();
            ASSERT_EQ(focused, field->Edit()) << f.Name;
            const QString caption = QString::fromUtf8(f.Caption);
            EXPECT_EQ(Accessible_Name(focused), caption) << f.Name;
            EXPECT_EQ(Accessible_Description(focused),
                      f.IsAngle ? QStringLiteral("Units: Degree") : QString::fromUtf8(unitName))
                << f.Name;
            EXPECT_EQ(Accessible_Text(focused, QAccessible::Value), field->Text()) << f.Name;
            EXPECT_EQ(Accessible_Name(field->UpRightButton()),
                      QStringLiteral("Increase ") + caption);
            EXPECT_EQ(Accessible_Name(field->DownLeftButton()),
                      QStringLiteral("Decrease ") + caption);
        }
    }

    QWidget *length = Find<TMVNEdit>("NEd_VenueLength")->Edit();
    length->setFocus();
    std::vector<QString> heard;
    int stops = 0;
    do {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        const QString name = Accessible_Name(focused);
        EXPECT_FALSE(name.isEmpty()) << focused->objectName().toStdString();
        if (qobject_cast<TMVNEdit *>(focused->parentWidget()))
            heard.push_back(name);
        QTest::keyClick(focused, Qt::Key_Tab);
    } while (QApplication::focusWidget() != length && ++stops < 100);
    std::vector<QString> expected;
    for (const auto &f : fields)
        expected.push_back(QString::fromUtf8(f.Caption));
    EXPECT_EQ(heard, expected);
}

// The results are named by their section and caption, each its own name;
// their value is the text they show.
TEST_F(MainForm, AReaderHearsEachResultByItsSectionAndCaption)
{
    TForm_Main &form = Start();
    const std::map<QString, QString> names = {
        {"NEd_FOHqty", "Front of House Qty"},
        {"NEd_FOHstep", "Front of House Horiz Spacing"},
        {"NEd_FOHz", "Front of House Height"},
        {"NEd_SR_FrontQty", "Surrounds Front Qty"},
        {"NEd_SR_SideQty", "Surrounds Sides Qty"},
        {"NEd_SR_RearQty", "Surrounds Rear Qty"},
        {"NEd_SR_FrontStep", "Surrounds Front Spacing"},
        {"NEd_SR_SideStep", "Surrounds Sides Spacing"},
        {"NEd_SR_RearStep", "Surrounds Rear Spacing"},
        {"NEd_SR_z", "Surrounds 1st Layer Height"},
        {"NEd_SRtop_z", "Surrounds 2nd Layer"},
        {"NEd_Top_f2r_step", "Top Surrounds F-B Spacing"},
        {"NEd_Top_s2s_step", "Top Surrounds L-R Spacing"},
        {"NEd_Top_Qty", "Top Surrounds Qty"},
        {"NEd_Top_Height", "Top Surrounds Height"},
    };
    std::set<QString> distinct;
    for (const auto &[object, text] : Results()) {
        auto *result = Find<QLineEdit>(qPrintable(object));
        const QString name = Accessible_Name(result);
        distinct.insert(name);
        EXPECT_EQ(name, names.at(object));
        EXPECT_EQ(Accessible_Text(result, QAccessible::Value), text);
    }
    EXPECT_EQ(distinct.size(), 15u);
    EXPECT_EQ(Accessible_Text(Find<QLineEdit>("NEd_SR_RearStep"), QAccessible::Value),
              QStringLiteral("3.22 m"));

    // The audience choice is named by its own title, not the group around it.
    EXPECT_EQ(Accessible_Name(form.Radio_Audience), QStringLiteral("Audience"));
    QAccessibleInterface *seated = QAccessible::queryAccessibleInterface(form.Radio_Seated);
    ASSERT_NE(seated, nullptr);
    ASSERT_NE(seated->parent(), nullptr);
    EXPECT_EQ(seated->parent()->text(QAccessible::Name), QStringLiteral("Audience"));
    EXPECT_EQ(seated->text(QAccessible::Name), QStringLiteral("Seated"));

    // The window is the application's frame, not a dialog; its keys stay.
    EXPECT_EQ(Accessible_Role(&form), QAccessible::Window);
    EXPECT_EQ(Accessible_Name(&form), form.windowTitle());

    // The 3D view says what it shows and what its keys do.
    EXPECT_EQ(Accessible_Name(form.Form_DrawGL()), QStringLiteral("3D view"));
    QWidget *view = form.Form_DrawGL()->DrawGLControl();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Accessible_Name(view), QStringLiteral("3D view of the venue"));
    for (const char *key : {"Arrow keys", "Page Up", "Page Down", "Escape", "Home", "Shift"})
        EXPECT_TRUE(Accessible_Description(view).contains(QString::fromLatin1(key))) << key;
}

// A check that fails puts the focus back into the field: the reader hears
// the error there, as an alert and in the field's description, until the
// field reads again.
TEST_F(MainForm, AFailedCheckIsSpokenInItsField)
{
    TForm_Main &form = Start();
    Type("NEd_VenueHeight", QString());
    Find<TMVNEdit>("NEd_VenueLength")->setFocus();
    AccessibleEvents events;
    form.Timer_Timer();
    QWidget *height = Find<TMVNEdit>("NEd_VenueHeight")->Edit();
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QStringLiteral("Entry is missing "));
    ASSERT_EQ(QApplication::focusWidget(), height);
    EXPECT_EQ(Accessible_Description(height), QStringLiteral("Entry is missing, Meter"));
    EXPECT_EQ(events.Count(QAccessible::Alert, height), 1);

    Type("NEd_VenueHeight", QStringLiteral("8"));
    form.Timer_Timer();
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
    EXPECT_EQ(Accessible_Description(height), QStringLiteral("Meter"));
    EXPECT_EQ(events.Count(QAccessible::Alert, height), 1);
}

// A check that brings the focus back into a field whose error was told
// tells nothing again: the field's description says it.
TEST_F(MainForm, AFocusBroughtBackIntoAFailingFieldHearsItsDescriptionAlone)
{
    TForm_Main &form = Start();
    AccessibleEvents events;
    const auto shown = [&] {
        return events.Count(QAccessible::ObjectShow, form.Notification_Error);
    };
    QWidget *width = Find<TMVNEdit>("NEd_VenueWidth")->Edit();
    Type("NEd_VenueWidth", QString());
    form.Timer_Timer();
    ASSERT_EQ(QApplication::focusWidget(), width);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(events.Count(QAccessible::Alert, width), 1);

    for (const char *elsewhere : {"NEd_VenueHeight", "NEd_FOH_vcov"}) {
        SCOPED_TRACE(elsewhere);
        Type(elsewhere, QStringLiteral("8"));
        form.Timer_Timer();
        ASSERT_EQ(QApplication::focusWidget(), width);
        EXPECT_EQ(Accessible_Description(width), QStringLiteral("Entry is missing, Meter"));
        EXPECT_EQ(shown(), 1);
        EXPECT_EQ(events.Count(QAccessible::ObjectHide, form.Notification_Error), 0);
        EXPECT_EQ(events.Count(QAccessible::Alert, width), 1);
        EXPECT_TRUE(form.Notification_Error->isVisible()) << "the error still stands";
    }
}

// Each captioned field's focused edit is labelled by its caption and takes
// the caption's access key as the key of its action, as a spin box of the
// desktop's own with a buddy label; a letter that a menu keeps opens the menu
// and is no key of the field.
TEST_F(MainForm, EachFieldIsLabelledByItsCaptionAndTakesItsKey)
{
    Start();
    const struct
    {
        const char *Field;
        const char *Caption;
        const char *Key;
    } cases[] = {
        {"NEd_VenueLength", "&Length", "Alt+L"},
        {"NEd_VenueWidth", "&Width", "Alt+W"},
        {"NEd_VenueHeight", "&Height", ""},
        {"NEd_StageWidth", "W&idth", "Alt+i"},
        {"NEd_StageFloor", "&Floor", ""},
        {"NEd_StageHeight", "H&eight", "Alt+e"},
        {"NEd_AisleFront", "&Front", ""},
        {"NEd_AisleSide", "&Side", "Alt+S"},
        {"NEd_AisleRear", "&Rear", "Alt+R"},
        {"NEd_FOH_hcov", "H&oriz", "Alt+o"},
        {"NEd_FOH_vcov", "&Vert", "Alt+V"},
        {"NEd_SR_hcov", "Hor&iz", "Alt+i"},
        {"NEd_SR_vcov", "V&ert", "Alt+e"},
        {"NEd_Top_f2r_cov", "Front to &Back", "Alt+B"},
        {"NEd_Top_s2s_cov", "Left &to Right", "Alt+t"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Field);
        TMVNEdit *field = Find<TMVNEdit>(c.Field);
        const std::vector<QObject *> labels = Accessible_LabelledBy(field->Edit());
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels.front(), field->AA_CaptionLabel());
        EXPECT_EQ(field->CaptionText(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(Accessible_KeyBinding(field->Edit()), QString::fromUtf8(c.Key));
        EXPECT_EQ(Accessible_Text(field->Edit(), QAccessible::Accelerator),
                  QString::fromUtf8(c.Key));
    }
}

// An error or a refusal reaches a screen reader where the focus stays: the
// error group's notification shows with the text while it stands and hides
// with it. A refused save, print or copy shows it again; a recomputation that
// finds it standing does not.
TEST_F(MainForm, ErrorsAndRefusalsAreNotificationsWhileTheyStand)
{
    TForm_Main &form = Start();
    TMVNotification *notification = form.Notification_Error;
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->parentWidget(), Find<QGroupBox>("Group_Error"));
    EXPECT_EQ(Accessible_Role(notification), QAccessible::Notification);
    EXPECT_FALSE(notification->isVisible());
    AccessibleEvents events;
    const auto shown = [&] { return events.Count(QAccessible::ObjectShow, notification); };
    const auto standing = [&] {
        return notification->isVisible() ? Accessible_Name(notification) : QString();
    };

    Type("NEd_VenueWidth", QString());
    form.Timer_Timer();
    EXPECT_EQ(QApplication::focusWidget(), Find<TMVNEdit>("NEd_VenueWidth")->Edit());
    EXPECT_EQ(standing(), QStringLiteral("Entry is missing"));
    EXPECT_EQ(shown(), 1);
    Keep_Picture(form.grab().toImage(), QStringLiteral("main_error_notification.png"));
    EXPECT_FALSE(form.MainFiler().Save());
    EXPECT_EQ(standing(), QStringLiteral("Entry is missing"));
    EXPECT_EQ(shown(), 2) << "the refused save says why";

    Type("NEd_VenueWidth", QStringLiteral("m"));
    form.Timer_Timer();
    EXPECT_EQ(standing(), QStringLiteral("Formatting error"));
    EXPECT_EQ(shown(), 3);
    Type("NEd_VenueWidth", QStringLiteral("20"));
    form.Timer_Timer();
    EXPECT_EQ(standing(), QString());
    EXPECT_EQ(shown(), 3);

    // A layout refused for the values read.
    Type("NEd_Top_f2r_cov", QStringLiteral("0.01"));
    Type("NEd_Top_s2s_cov", QStringLiteral("0.01"));
    form.Timer_Timer();
    Expect_RefusedAsOutOfRange();
    EXPECT_EQ(standing(), QStringLiteral("Entered values are out of range"));
    EXPECT_EQ(shown(), 4);
    form.Timer_Timer();
    EXPECT_EQ(shown(), 4) << "a refusal that stands is not told again by a recomputation";
    form.Execute_Print();
    EXPECT_EQ(shown(), 5) << "the refused print says why";
    form.Execute_CopyToClipboard();
    EXPECT_EQ(shown(), 6) << "the refused copy says why";
    EXPECT_EQ(standing(), QStringLiteral("Entered values are out of range"));

    Type("NEd_Top_f2r_cov", QStringLiteral("90"));
    Type("NEd_Top_s2s_cov", QStringLiteral("90"));
    form.Timer_Timer();
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
    EXPECT_EQ(standing(), QString());
    EXPECT_EQ(shown(), 6);
}

namespace {

// Double-clicks the word at aIndex of a result, as the user selects it.
QString Select_WordIn(QLineEdit &aResult, int aIndex)
{
    QTest::mouseDClick(&aResult, Qt::LeftButton, {}, PointOverCharacter(aResult, aIndex));
    return aResult.selectedText();
}

} // namespace

// The recomputation writes a result only where its text changes: what the
// user selected in a result that kept its text is copied by Ctrl+C however
// late it comes, whether leaving a field, typing or spinning started it.
TEST_F(MainForm, ASelectionInAResultOutlivesTheRecomputation)
{
    TForm_Main &form = Start();
    QLineEdit &step = *Find<QLineEdit>("NEd_FOHstep");
    ASSERT_EQ(step.text(), QStringLiteral("3 m"));
    const struct
    {
        const char *Name;
        std::function<void()> Start;
    } cases[] = {
        {"leaving the length field", [] {}},
        {"typing", [this] { Type("NEd_AisleRear", QStringLiteral("0.7")); }},
        {"spinning",
         [this] {
             QWidget *rear = Find<TMVNEdit>("NEd_AisleRear")->Edit();
             rear->setFocus();
             QTest::keyClick(rear, Qt::Key_Up);
         }},
    };
    for (const auto &c : cases) {
        Find<TMVNEdit>("NEd_VenueLength")->Edit()->setFocus();
        c.Start();
        const QString rearStep = Find<QLineEdit>("NEd_SR_RearStep")->text();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        ASSERT_EQ(Select_WordIn(step, 0), QStringLiteral("3")) << c.Name;
        ASSERT_EQ(QApplication::focusWidget(), &step);
        ASSERT_TRUE(form.Timer()->isActive()) << c.Name;
        QTRY_VERIFY_WITH_TIMEOUT(!form.Timer()->isActive(), 3000);
        QTest::qWait(50); // nothing after the recomputation clears the selection
        if (c.Name != std::string("leaving the length field")) {
            EXPECT_NE(Find<QLineEdit>("NEd_SR_RearStep")->text(), rearStep)
                << c.Name << ": the layout was computed anew";
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("3")) << c.Name;
    }
    // With ORYX_PICTURES set to a folder, the form with the selection kept.
    const QString folder = qEnvironmentVariable("ORYX_PICTURES");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(form.grab().save(folder + QStringLiteral("/main_selected_result.png")));
    }
}

// Ctrl+A in a number field selects its text, so that what is typed next
// replaces it.
TEST_F(MainForm, CtrlASelectsAFieldsText)
{
    Start();
    Type("NEd_VenueLength", QStringLiteral("77"));
    QLineEdit &length = *Find<TMVNEdit>("NEd_VenueLength")->Edit();
    Find<TMVNEdit>("NEd_VenueWidth")->setFocus();
    QTest::mouseClick(&length, Qt::LeftButton, {}, length.rect().center());
    ASSERT_EQ(QApplication::focusWidget(), &length);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    EXPECT_EQ(length.text(), QStringLiteral("5"));
}
