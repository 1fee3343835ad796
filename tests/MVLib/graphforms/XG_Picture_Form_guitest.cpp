// The picture window on small real graphs: its defaults and menus, loading a
// copy of a curve or contour graph, sizing in both modes, the check states,
// the save names and formats, the settings and the window stream, exports
// read back at their size, a print to a PDF file, and how the window lets go
// of a graph.

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_IniFile.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_IniFiles.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "MVLib/graphforms/KI_Print_Picture_Form.h"
#include "MVLib/graphviews/XG_Curves_Legends.h"
#include "MVLib/graphforms/XG_Dialog_Utils.h"
#include "MVLib/graphviews/XG_DragObjs.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphforms/XG_Picture_Form.h"
#include "MVLib/graphforms/XG_Picture_Utils.h"
#include "platform/P_MessageBox.h"
#include "platform/P_Printer.h"
#include "platform/P_PrinterDevice.h"
#include "support/ContourDialogGraph.h"
#include "support/DialogGraphs.h"
#include "support/PictureSandbox.h"
#include "support/StreamBytes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using dialoggraphs::TCurveGraph;

namespace {

// The first bytes of each file format.
QByteArray FileMagic(TSavePicFormatTypes aFormat)
{
    // The enumerator names do not tell what is in the file: an spf_WMF file holds SVG and so
    // starts as XML, and an spf_EMF file holds PDF. The filter list checked in SaveNamesAndFormats
    // shows the same pairing.
    switch (aFormat) {
    case spf_WMF:
        return "<?xml";
    case spf_EMF:
        return "%PDF";
    case spf_PNG:
        // The hex escape ends at the P, which is no hex digit. A letter from A to F in that place
        // would be read as part of the escape.
        return "\x89PNG";
    case spf_JPG:
        return "\xFF\xD8";
    case spf_BMP:
        return "BM";
    }
    // A value without a case gives an empty array, and QByteArray::startsWith accepts an empty
    // prefix for any content. A new format therefore needs its own case here, or its check would
    // pass on every file.
    return {};
}

// A file that cannot be opened reads as empty, so a missing export shows up in the caller's check
// of the content and not here.
QByteArray Read_File(const QString &aName)
{
    QFile f(aName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The share of pixels that are not white.
double InkShare(const QImage &aImage)
{
    // An image that could not be read has no pixels. Returning 0 avoids dividing zero by zero and
    // makes the callers' "more ink than" checks fail.
    if (aImage.isNull())
        return 0;
    // Grey values from 230 to 255 count as paper, so faint shades near white are not ink either. A
    // 100 x 50 image with 100 darker pixels gives 100 / 5000 = 0.02, which just misses the limit
    // the export tests set.
    int64_t ink = 0;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            if (qGray(aImage.pixel(x, y)) < 230)
                ++ink;
    // The width is made a double before the multiplication, so the pixel count is not formed in
    // int.
    return double(ink) / (double(aImage.width()) * aImage.height());
}

// The page of a one-page PDF file as an image, when a renderer is installed.
std::optional<QImage> Pdf_Page(const QString &aPdf, const QString &aOut, int aDpi)
{
    // The page is looked at with an outside program. Without it the function returns no value, and
    // each caller decides whether to leave out the check or to skip the test.
    const QString renderer = QStandardPaths::findExecutable("pdftoppm");
    if (renderer.isEmpty())
        return std::nullopt;
    QProcess run;
    // With -singlefile the program adds no page number to the output name, and with -gray it
    // writes the .pgm format, which is why the image is read from aOut + ".pgm".
    run.start(renderer, {"-r", QString::number(aDpi), "-gray", "-singlefile", aPdf, aOut});
    // No start and no end within 30 seconds both give no value. A renderer that ends without
    // writing the page is different: the optional then holds a null image, and the caller's ink
    // check fails instead of being left out.
    if (!run.waitForFinished(30000))
        return std::nullopt;
    return QImage(aOut + ".pgm");
}

// The graph's whole stream as bytes, so that two states of a graph can be compared without naming
// its fields.
QByteArray GraphBytes(const TKGraph_Base &aGraph)
{
    return streambytes::Written([&](TKStreamer &S) { aGraph.StreamWriter(S); });
}

// The size of a picture read back, in pixels at the margin resolution.
struct TReadSize
{
    QSizeF Size;     // NaN when the picture could not be read
    QString ViewBox; // SVG only
};

// Takes the size from the root element, which must give width, height and viewBox in this order,
// with both sizes in millimetres. The result is in pixels at the margin resolution: at 96 dpi a
// width of 90 mm gives 90 * 96 / 25.4 = 340.16. Without a match the size is NaN and aViewBox stays
// as it was.
QSizeF Svg_Pixels(const QByteArray &aSvg, QString *aViewBox)
{
    static const QRegularExpression root(
        R"re(<svg[^>]*width="([0-9.]+)mm"[^>]*height="([0-9.]+)mm"[^>]*viewBox="([^"]+)")re");
    const QRegularExpressionMatch m = root.match(QString::fromUtf8(aSvg));
    if (!m.hasMatch())
        return {std::nan(""), std::nan("")};
    // Runs of blanks and line breaks become single spaces, so the text can be compared with one
    // built as "0 0 width height".
    if (aViewBox != nullptr)
        *aViewBox = m.captured(3).simplified();
    const double perMM = Get_MarginDPI() / 25.4;
    return {m.captured(1).toDouble() * perMM, m.captured(2).toDouble() * perMM};
}

// Takes the first MediaBox of the file, whose four numbers are the left, bottom, right and top
// edges in points of 1/72 inch. The differences are used, so the box need not start at zero. At 96
// dpi a box 255 points wide gives 255 * 96 / 72 = 340 pixels.
QSizeF Pdf_Pixels(const QByteArray &aPdf)
{
    static const QRegularExpression box(
        R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
    // A PDF is partly binary. Latin-1 turns each byte into one character, so nothing in the data
    // can upset the decoding before the match.
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(aPdf));
    if (!m.hasMatch())
        return {std::nan(""), std::nan("")};
    const double perPt = Get_MarginDPI() / 72.0;
    return {(m.captured(3).toDouble() - m.captured(1).toDouble()) * perPt,
            (m.captured(4).toDouble() - m.captured(2).toDouble()) * perPt};
}

// An unread image gives NaN and not a size of zero. A difference with NaN is never within a
// tolerance, so EXPECT_NEAR fails however wide the tolerance is.
QSizeF Image_Pixels(const QImage &aImage)
{
    if (aImage.isNull())
        return {std::nan(""), std::nan("")};
    return QSizeF(aImage.size());
}

// What the window shows of the picture: the graph's outer frame and the
// legend strip under it.
TWHRec Shown_Size(const TForm_Picture &W)
{
    // The legend strip is a separate control under the graph, so its height is added to the outer
    // frame. isHidden is asked and not isVisible, because several tests load a graph without
    // showing the window, and then every child counts as not visible.
    TWHRec size = W.GraphBase()->OuterRectSize();
    if (!W.DrawLegends()->isHidden())
        size.H += W.DrawLegends()->height();
    return size;
}

// The fixture puts its own answers in the place of whatever would wait for a user: message boxes
// are collected as texts and answered with Ok, and the save dialog is answered by Answer_Save.
// TearDown takes these hooks out again, since they point into the fixture object, which lasts for
// one test.
class PictureForm : public PictureSandbox
{
protected:
    void SetUp() override
    {
        PictureSandbox::SetUp();
        // A fixed resolution makes the pixel sizes the same on every screen. The numbers in the
        // tests, such as 37795 pixels for 10 m, hold for 96 dpi.
        Set_MarginDPI(96);
        // The display in use before is kept so that TearDown can put it back; the new one writes
        // into this fixture and must not outlive it.
        FOldDisplay = Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            FBoxes.append(aRequest.Text);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the sandbox are still in place, because it
        // writes its settings when it is deleted. A test that made no window passes a null pointer
        // here, which delete accepts.
        delete Form_Picture();
        // The runner set by Answer_Save holds a pointer to this fixture, so it is replaced by an
        // empty one before the fixture ends.
        Set_FileDialogRunner({});
        Set_MessageBoxDisplay(FOldDisplay);
        // The print test registers a printer that its own body owns. The pointer is cleared so
        // that no later test finds it.
        Set_CurrentPrinter(nullptr);
        // TheExportCommandOfAGraphOpensTheWindow starts by checking that the export command opens
        // nothing before Install_PictureForm has run. Clearing the registration keeps that true in
        // whatever order the tests run.
        Register_ExportAsPicture(nullptr);
        PictureSandbox::TearDown();
    }

    // Makes the window on the first call. The tests call this repeatedly and count on getting the
    // same window back, with the style they set through Pic() still in it; after the window is
    // deleted, the next call makes a new one.
    TForm_Picture &Window()
    {
        Create_PictureForm();
        return *Form_Picture();
    }
    // A reference into the window's own style, not a copy. Values set through it before Load_Graph
    // are the ones the loaded graph is sized and drawn by.
    TGraphCopyPicRec &Pic() { return Window().StyleManager_Get_StylePic().FPic; }

    // The save dialog answers with aName in the filter of aFormat.
    void Answer_Save(const QString &aName, TSavePicFormatTypes aFormat)
    {
        // The name and the format are captured by value, because the runner is called later, when
        // the window opens its dialog and this method has long returned.
        Set_FileDialogRunner([this, aName, aFormat](TMVFileDialogWindow &aDialog) {
            // What the dialog offers is recorded before the answer is put in, so these fields hold
            // the window's own proposal and not the test's choice.
            FFilters = aDialog.nameFilters();
            FShownFilter = aDialog.selectedNameFilter();
            FShownFolder = aDialog.directory().absolutePath();
            // The format's ordinal is used as the index into the filters. The dialog must
            // therefore list them in the order of the enumeration: SVG, PDF, PNG, JPG, BMP.
            aDialog.selectNameFilter(FFilters.value(aFormat));
            aDialog.selectFile(aName);
            return int(QDialog::Accepted);
        });
    }

    // The expected pixels come from the same conversion the program offers, so the tests need not
    // repeat its rounding: 80 mm at 96 dpi is 302.36 before it becomes a whole pixel.
    static int PxOf(double aMillimetres) { return MarginToPixels(mu_Millimeter, aMillimetres); }

    TMessageBoxDisplay FOldDisplay;
    // The texts of all message boxes shown during the test, in order. A test in which nothing
    // should go wrong checks that the list is still empty.
    QStringList FBoxes;
    QStringList FFilters;
    QString FShownFilter, FShownFolder;
};

// ---------------------------------------------------------------------------
// What the user sees first

TEST_F(PictureForm, StartsEmptyWithTheDefaultStyle)
{
    TForm_Picture &W = Window();
    EXPECT_EQ(W.windowTitle(), "Export as picture");
    EXPECT_EQ(W.HelpContext(), 1280);
    EXPECT_EQ(W.Panel_Controls->width(), 292);
    EXPECT_EQ(W.SavePicFormatType(), spf_JPG);
    EXPECT_EQ(W.RecentFolder(), Get_MyDocumentsFolder());
    // ID 0 stands for no graph loaded. GraphBase still gives a graph then, the empty curve graph,
    // so callers need no null check in this state.
    EXPECT_EQ(W.ActiveGraph_ID(), 0);
    EXPECT_EQ(W.GraphBase(), W.Graph_Curves());
    EXPECT_EQ(W.StyleManager_Get_StylePic().FStylename, "Default");
    // The expected record is filled by the program's own initialiser, so a changed default does
    // not have to be repeated here.
    TGraphCopyPicRec init;
    Init_GraphCopyPicRec(init);
    EXPECT_EQ(Pic(), init);
    EXPECT_EQ(W.NEd_GraphWidth->Text(), "100");
    EXPECT_EQ(W.NEd_GraphHeight->Text(), "100");
    EXPECT_EQ(W.Radio_SizingMode->Items(), (QStringList{"Graph area", "Outer frame"}));
    EXPECT_EQ(W.Radio_SizingMode->ItemIndex(), 0);

    struct TBox
    {
        QCheckBox *Box;
        const char *Caption;
        const char *Hint;
        bool Checked;
    };
    for (const TBox &b : {TBox{W.Check_DrawLegends, "Legends",
                               "Render curve legends as part of the picture", false},
                          TBox{W.Check_ShowNames, "Formula names",
                               "Show curve names used for formula-calculation", false},
                          TBox{W.Check_OnlyLegends, "Only text",
                               "Show only legend text - no curve names, no hints", false},
                          TBox{W.Check_ProcWin, "Process window",
                               "Outline of process window visible on copy", false},
                          TBox{W.Check_ShowHeader, "Header", "Show header", true},
                          TBox{W.Check_Marker, "Marker", "Show marker", false},
                          TBox{W.Check_Projection, "Projection marker", "", false}}) {
        EXPECT_EQ(b.Box->text(), b.Caption);
        EXPECT_EQ(b.Box->toolTip(), b.Hint);
        EXPECT_EQ(b.Box->isChecked(), b.Checked) << b.Caption;
    }
    auto items = [](const QComboBox *c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    };
    EXPECT_EQ(items(W.Combo_CopyFormat),
              (QStringList{"WMF - Vector, Windows Metafile", "PNG - Bitmap compressed",
                           "JPG - Bitmap compressed", "BMP - Bitmap"}));
    // The box's index is compared with the enumerator itself, so the entries must keep the order
    // of the copy formats.
    EXPECT_EQ(W.Combo_CopyFormat->currentIndex(), int(cpf_JPG));
    EXPECT_EQ(items(W.Combo_PixelFormat),
              (QStringList{"Device", "1 bit", "4 bit", "8 bit", "15 bit", "16 bit", "24 bit",
                           "32 bit", "b/w"}));
    EXPECT_EQ(W.Group_Include->title(), "&Include in export");
    EXPECT_EQ(W.Group_CopyFormat->title(), "&Format for copy to clipboard");
    EXPECT_EQ(W.Group_Buttons->title(), "Export the picture");
    EXPECT_EQ(W.Button_CopyPic->text(), "&Copy pic");
    EXPECT_EQ(W.Button_SavePic->text(), "&Save...");
    EXPECT_EQ(W.Button_PrintPic->text(), "&Print...");
    W.show();
    EXPECT_EQ(W.Label_Units->text(), "Units: Millimeter");
}

TEST_F(PictureForm, ActionsAndMenus)
{
    TActions_Picture &A = Window().Actions();
    struct TRow
    {
        QAction *Action;
        const char *Caption;
        const char *Hint;
        const char *Key;
    };
    for (const TRow &r :
         {TRow{A.Action_CopyPic, "&Copy pic", "Copy picture to clipboard", "Ctrl+Shift+C"},
          TRow{A.Action_PrintPic, "&Print...", "Print picture", "Ctrl+Shift+P"},
          TRow{A.Action_SavePic, "&Save...", "", "Ctrl+Shift+S"},
          TRow{A.Action_FormClose, "Close", "", ""},
          TRow{A.Action_SwapControls, "&Swap controls", "Size and settings", ""},
          TRow{A.Action_Styles_Picture, "&Style Picture...",
               "Get settings from style for Copy as Picture", ""},
          TRow{A.Action_Styles_Graph, "&Style Graph...", "Get settings from styles for Graph", ""},
          TRow{A.Action_Help, "Help", "", ""}}) {
        EXPECT_EQ(r.Action->text(), r.Caption);
        EXPECT_EQ(r.Action->statusTip(), r.Hint) << r.Caption;
        // An empty key text gives an empty key sequence, so the rows with "" check that the action
        // has no shortcut at all.
        EXPECT_EQ(r.Action->shortcut(), QKeySequence(r.Key)) << r.Caption;
    }
    // The style commands would do nothing here: not offered.
    EXPECT_FALSE(A.Action_Styles_Picture->isVisible());
    EXPECT_FALSE(A.Action_Styles_Graph->isVisible());
    // 8 picture actions and one of each of the 19 command actions.
    EXPECT_EQ(A.ActionList().size(), 27u);

    // Turns a menu into a list of texts: "-" for a separator, the title for a submenu, and for an
    // item the part before the tab. An item "&Copy" followed by a tab and its key is thus listed
    // as "&Copy", and the lists do not depend on how the platform writes keys.
    auto texts = [](const QMenu *m) {
        QStringList l;
        for (const QAction *a : m->actions())
            l << (a->isSeparator() ? "-"
                  : a->menu()      ? a->menu()->title()
                                   : a->text().section('\t', 0, 0));
        return l;
    };
    EXPECT_EQ(texts(A.PopMenu_Main),
              (QStringList{"&Style Picture...", "&Style Graph...", "-", "&Copy pic", "&Save...",
                           "&Print...", "-", "&Swap controls", "Help", "Close"}));
    // The first 13 entries are compared, up to the separator after the two submenus; what comes
    // after them is not checked here.
    EXPECT_EQ(texts(A.PopMenu_Graph).mid(0, 13),
              (QStringList{"&Range...", "&Layout...", "&Style Graph...", "-", "&Process window...",
                           "Edit &legends...", "&Copy", "&Paste", "&Properties...", "-", "Marker",
                           "Annotations", "-"}));
    EXPECT_EQ(texts(A.PopMenu_Graph_Marker).mid(0, 3),
              (QStringList{"&Marker...", "-", "&Edit marker..."}));
    EXPECT_EQ(texts(A.PopMenu_Graph_Annot).mid(0, 3),
              (QStringList{"&Annotation...", "-", "&Edit annotation..."}));
    EXPECT_EQ(A.MenuItem("PopMenu_Graph_AnnotEdit")->toolTip(), "Edit annotation");
    EXPECT_EQ(texts(A.PopMenu_Curves).size(), 24);

    // The submenus' items carry their tags and leave the keys to the curve items.
    for (const char *sub : {"Marker", "Annot"})
        for (const char *cmd : {"Copy", "Cut", "Duplicate", "Delete", "SelectAll", "ShowHide"}) {
            // The names are put together from the submenu and the command, such as
            // PopMenu_Graph_MarkerCopy, which gives 2 x 6 = 12 items.
            QAction *item = A.MenuItem(QString("PopMenu_Graph_%1%2").arg(sub, cmd));
            ASSERT_NE(item, nullptr) << sub << cmd;
            // The tag tells a shared command which kind of item to act on: 100 for markers, 101
            // for annotations. The same command in the curve menu carries 0.
            EXPECT_EQ(item->data().toInt(), QString(sub) == "Marker" ? 100 : 101);
            EXPECT_FALSE(item->text().contains('\t')) << item->text().toStdString();
        }
    EXPECT_EQ(A.MenuItem("PopMenu_Graph_MarkerEdit")->data().toInt(), 100);
    EXPECT_EQ(A.MenuItem("PopMenu_Curves_Copy")->data().toInt(), 0);
    // The key is compared in the platform's own spelling, since the menu shows it that way and it
    // is not "Ctrl+C" everywhere.
    EXPECT_TRUE(A.MenuItem("PopMenu_Curves_Copy")
                    ->text()
                    .endsWith(QKeySequence("Ctrl+C").toString(QKeySequence::NativeText)));
    // An own caption stays when the action's changes.
    qobject_cast<QAction *>(A.MenuItem("PopMenu_Graph_MarkerEdit")->parent())->setText("&Other...");
    EXPECT_EQ(A.MenuItem("PopMenu_Graph_MarkerEdit")->text(), "&Edit marker...");
    EXPECT_EQ(A.MenuItem("PopMenu_Graph_MarkerCopy")->text(), "&Copy");
}

TEST_F(PictureForm, TheSubmenuItemsActOnTheItemsTheirTagsName)
{
    TCurveGraph source(1);
    Show_GraphInPictureForm(source.G.get());
    TForm_Picture &W = *Form_Picture();
    TKGraph_Curves *G = W.Graph_Curves();
    G->New_Marker(mt_Line, {3, 0});
    G->New_Marker(mt_Line, {6, 0});
    G->Execute_Annot_New(nullptr);
    // The new annotation is deselected so that its state says something later: it must stay
    // unselected when the markers are selected, and become selected by its own command.
    G->Annot(0)->Set_Selected(false);
    W.activateWindow();
    G->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // The commands are to run with the graph holding the focus. The assertion ends the test here
    // if the window system did not grant it, instead of letting the checks below fail for a reason
    // hard to find.
    ASSERT_EQ(QApplication::focusWidget(), G);

    W.Actions().MenuItem("PopMenu_Graph_MarkerSelectAll")->trigger();
    EXPECT_TRUE(G->Marker(0)->Selected() && G->Marker(1)->Selected());
    EXPECT_FALSE(G->Annot(0)->Selected());
    W.Actions().MenuItem("PopMenu_Graph_AnnotSelectAll")->trigger();
    EXPECT_TRUE(G->Annot(0)->Selected());
    // Markers and the annotation are all selected at this point. That the annotation survives
    // shows that the deletion goes by the item's tag and not by the selection alone.
    W.Actions().MenuItem("PopMenu_Graph_MarkerDelete")->trigger();
    EXPECT_EQ(G->MarkerList().Count(), 0);
    EXPECT_EQ(G->AnnotList().Count(), 1);

    // Closing hides the window and keeps the object, so references to it stay valid and it can be
    // shown again.
    W.Actions().Action_FormClose->trigger();
    EXPECT_FALSE(W.isVisible());
    EXPECT_EQ(Form_Picture(), &W);
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(PictureForm, LoadsACopyOfACurveGraphAndLeavesTheSourceAlone)
{
    TCurveGraph source(3);
    // The blanks around the caption are there on purpose: the window title and HeaderStr must both
    // come out without them.
    source.G->OnGraphCaptionGet = [](TSender, QString &S) { S = "  Venue response  "; };
    // The source's stream is taken before and after the load. Equal bytes show that loading, which
    // sizes and restyles the window's graph, did not touch the source.
    const QByteArray before = GraphBytes(*source.G);
    Show_GraphInPictureForm(source.G.get());
    TForm_Picture &W = *Form_Picture();
    EXPECT_TRUE(W.isVisible());
    EXPECT_EQ(W.windowTitle(), "Export as picture [Venue response]");
    EXPECT_EQ(W.HeaderStr(), "Venue response");
    // ActiveGraph_ID names the source graph. The window's own graph keeps a different ID, as
    // checked below, so the two must not be mixed up when asking which graph is shown.
    EXPECT_EQ(W.ActiveGraph_ID(), source.G->ID());
    EXPECT_EQ(W.GraphBase(), W.Graph_Curves());
    EXPECT_TRUE(W.Graph_Curves()->isVisibleTo(&W));
    EXPECT_FALSE(W.Graph_Contour()->isVisibleTo(&W));
    EXPECT_TRUE(W.ListBox_Legends()->isVisibleTo(&W));
    EXPECT_EQ(W.Graph_Curves()->NumLegends(false), 3);
    EXPECT_NE(W.Graph_Curves()->ID(), source.G->ID());
    EXPECT_EQ(GraphBytes(*source.G), before);
    EXPECT_TRUE(FBoxes.isEmpty());
}

TEST_F(PictureForm, LoadsAContourGraphWithItsLevelLegendAndProcessWindow)
{
    auto source = dialoggraphs::Make_ContourGraph();
    TIsoGridRec iso = source->Get_yIsoGrid();
    // The grid is changed on the source so that the comparison after the load tests a value that
    // this test has set itself.
    iso.yLin_xLin = 2.5;
    source->Set_yIsoGrid(iso);
    // The legend switch is set in the style before the load, because Load_Graph takes the style as
    // it stands; the contour graph's level legend depends on it.
    Pic().DoItems.include(dxp_DrawLegends);
    Window().Load_Graph(source.get());
    TForm_Picture &W = Window();
    EXPECT_EQ(W.GraphBase(), W.Graph_Contour());
    // The window itself was never shown in this test. isVisibleTo tells whether the graph would
    // appear together with the window, where isVisible would be false for both graphs.
    EXPECT_TRUE(W.Graph_Contour()->isVisibleTo(&W));
    EXPECT_FALSE(W.Graph_Curves()->isVisibleTo(&W));
    EXPECT_FALSE(W.ListBox_Legends()->isVisibleTo(&W));
    EXPECT_TRUE(W.Graph_Contour()->ShowContourLevelLegend());
    EXPECT_TRUE(W.Graph_Contour()->Get_ProcWinEnabled());
    EXPECT_EQ(W.Graph_Contour()->Get_yIsoGrid(), iso);
    // Contour graphs offer the projection marker, not the curve texts.
    EXPECT_TRUE(W.Check_Projection->isEnabled());
    EXPECT_FALSE(W.Check_OnlyLegends->isEnabled());
    EXPECT_FALSE(W.Check_ShowNames->isEnabled());
}

TEST_F(PictureForm, AFailedLoadIsReportedAndLeavesTheWindowEmpty)
{
    // A good graph is loaded first, so that the failed load has legends and values to clear away;
    // otherwise the checks for an empty window would pass without proving anything.
    TCurveGraph good(2);
    Show_GraphInPictureForm(good.G.get());
    ASSERT_EQ(Form_Picture()->Graph_Curves()->NumLegends(false), 2);
    // A graph without the curve graph's blocks cannot be read as one.
    TKGraph_Base plain;
    Show_GraphInPictureForm(&plain);
    TForm_Picture &W = *Form_Picture();
    ASSERT_EQ(FBoxes.size(), 1);
    EXPECT_TRUE(FBoxes[0].startsWith("The graph could not be loaded."));
    // After the failure the window is back in its starting state: no source ID, the curve graph as
    // the current one, without content and not shown. The earlier graph does not stay on display.
    EXPECT_EQ(W.ActiveGraph_ID(), 0);
    EXPECT_EQ(W.GraphBase(), W.Graph_Curves());
    EXPECT_EQ(W.Graph_Curves()->NumLegends(false), 0);
    EXPECT_FALSE(W.Graph_Curves()->HasValues());
    EXPECT_FALSE(W.Graph_Curves()->isVisibleTo(&W));
}

TEST_F(PictureForm, TheExportCommandOfAGraphOpensTheWindow)
{
    TCurveGraph source(1);
    // Before the window is installed the command has nobody to serve it and must do nothing,
    // without creating the window.
    source.G->Execute_ExportAsPicture();
    EXPECT_EQ(Form_Picture(), nullptr);
    Install_PictureForm();
    source.G->Execute_ExportAsPicture();
    ASSERT_NE(Form_Picture(), nullptr);
    EXPECT_TRUE(Form_Picture()->isVisible());
    EXPECT_EQ(Form_Picture()->ActiveGraph_ID(), source.G->ID());
}

TEST_F(PictureForm, TheSourceGoingResetsTheWindow)
{
    // Held by a pointer so that the test can destroy the source while the window still shows its
    // copy.
    auto source = std::make_unique<TCurveGraph>(2);
    TCurveGraph other(1);
    Show_GraphInPictureForm(source->G.get());
    TForm_Picture &W = *Form_Picture();
    // Another graph going changes nothing.
    {
        // Destroyed at the closing brace. The window must compare the ID of a vanishing graph with
        // that of its source, and not reset for every graph that goes.
        TKGraph_Base passing;
    }
    EXPECT_TRUE(W.isVisible());
    EXPECT_EQ(W.ActiveGraph_ID(), source->G->ID());
    // With the source gone the window hides, forgets its ID and empties its copy, although the
    // copy could live on by itself.
    source.reset();
    EXPECT_FALSE(W.isVisible());
    EXPECT_EQ(W.ActiveGraph_ID(), 0);
    EXPECT_EQ(W.Graph_Curves()->NumLegends(false), 0);
    // Closing only hides.
    Show_GraphInPictureForm(other.G.get());
    W.close();
    EXPECT_EQ(Form_Picture(), &W);
    // A closed window keeps the graph it had loaded, so the source's ID is still known while the
    // window is hidden.
    EXPECT_EQ(W.ActiveGraph_ID(), other.G->ID());
}

TEST_F(PictureForm, ADroppedGraphIsLoadedUnlessItIsTheOneShown)
{
    TCurveGraph first(1), second(2);
    Show_GraphInPictureForm(first.G.get());
    TForm_Picture &W = *Form_Picture();
    // This drag starts from the window's own graph, which is a copy of the source with another ID.
    // Dropping it on itself must be refused.
    TGraphDragObj ownDrag(W.GraphBase());
    TGraphDragObj secondDrag(second.G.get());
    EXPECT_FALSE(W.Accepts_GraphDrag(&ownDrag));
    EXPECT_TRUE(W.Accepts_GraphDrag(&secondDrag));

    auto drop = [&](TGraphDragObj &aObj) {
        auto *mime = new TDragObjMimeData(&aObj);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(W.Graph_Curves(), &enter);
        // The drop is sent even when the enter event was refused, so the ID check after a refused
        // drag also shows that the drop handler ignores it by itself.
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(W.Graph_Curves(), &dropped);
        const bool accepted = enter.isAccepted();
        // Neither event owns the mime data, and both refer to it. It is freed here, after both
        // have been delivered and the answer has been read.
        delete mime;
        return accepted;
    };
    EXPECT_FALSE(drop(ownDrag));
    EXPECT_EQ(W.ActiveGraph_ID(), first.G->ID());
    EXPECT_TRUE(drop(secondDrag));
    EXPECT_EQ(W.ActiveGraph_ID(), second.G->ID());
    EXPECT_EQ(W.Graph_Curves()->NumLegends(false), 2);
}

TEST_F(PictureForm, AMinimisedWindowIsRestoredWithoutReloading)
{
    TCurveGraph first(1), second(2);
    Show_GraphInPictureForm(first.G.get());
    TForm_Picture &W = *Form_Picture();
    W.showMinimized();
    ASSERT_TRUE(W.isMinimized());
    // A call that finds the window minimised brings it back and leaves the first graph in it. It
    // takes another call, on the restored window, to load the second one.
    Show_GraphInPictureForm(second.G.get());
    EXPECT_FALSE(W.isMinimized());
    EXPECT_EQ(W.ActiveGraph_ID(), first.G->ID());
    Show_GraphInPictureForm(second.G.get());
    EXPECT_EQ(W.ActiveGraph_ID(), second.G->ID());
}

// ---------------------------------------------------------------------------
// Sizing and the check boxes

TEST_F(PictureForm, TheStyleSizesTheGraphAreaOrTheOuterFrame)
{
    TCurveGraph source(2);
    // With gsz_Window the graph has no aspect ratio to keep, so width and height can both be the
    // size asked for.
    source.G->StyleLayout().FGrid.SizingType = gsz_Window;
    Pic().GraphWidth = 80;
    Pic().GraphHeight = 50;
    Window().Load_Graph(source.G.get());
    TForm_Picture &W = Window();
    EXPECT_EQ(W.GraphBase()->GraphRectSize(), (TWHRec{PxOf(80), PxOf(50)}));
    EXPECT_EQ(W.NEd_GraphWidth->GetZahl(), 80);

    // The style keeps its 80 x 50 mm and changes what they measure: from here on it is the whole
    // frame with its scales, and the graph area inside gets smaller.
    W.Radio_SizingMode->Button(1)->click();
    EXPECT_EQ(Pic().SizingMode, gsm_OuterFrame);
    EXPECT_EQ(W.GraphBase()->OuterRectSize(), (TWHRec{PxOf(80), PxOf(50)}));
    EXPECT_EQ(W.GraphBase()->SizingMode(), gsm_OuterFrame);
    EXPECT_EQ(W.GraphBase()->SizingSet(), (TDirSet{dtRight, dtBottom}));

    // A style without a size takes the source's size on screen.
    Pic().GraphWidth = 0;
    // The window is still in outer-frame mode, so the 300 x 200 pixels on screen become the outer
    // frame. One pixel is allowed for the way through millimetres.
    source.G->resize(300, 200);
    W.Load_Graph(source.G.get());
    EXPECT_NEAR(W.GraphBase()->OuterRectSize().W, 300, 1);
    EXPECT_NEAR(W.GraphBase()->OuterRectSize().H, 200, 1);
}

TEST_F(PictureForm, DraggingAnEdgeSizesTheGraphTheStyleAndTheEdits)
{
    TCurveGraph source(1);
    source.G->StyleLayout().FGrid.SizingType = gsz_Window;
    Window().Load_Graph(source.G.get());
    TKGraph_Base *G = Window().GraphBase();
    ASSERT_TRUE(G->HasSizing());
    // Graph area: the dragged width is the graph area's.
    G->OnOuterSizing(G, gsd_Horiz, false, {350, G->GraphRectHeight()});
    EXPECT_NEAR(G->GraphRectSize().W, 350, 1);
    // The style is filled from the size the graph really took, not from the 350 pixels asked for,
    // and the edit follows the style. The style, the edit and the graph must agree after a drag.
    EXPECT_NEAR(Pic().GraphWidth, PixelsToMargin(mu_Millimeter, G->GraphRectSize().W), 1e-9);
    EXPECT_NEAR(Window().NEd_GraphWidth->GetZahl(), Pic().GraphWidth, 1e-3);

    // Outer frame: the dragged height is the frame's; a drag below the snap
    // step stops there.
    Window().Radio_SizingMode->Button(1)->click();
    G->OnOuterSizing(G, gsd_Vert, false, {G->OuterRectWidth(), 240});
    EXPECT_EQ(G->OuterRectSize().H, 240);
    EXPECT_NEAR(Window().NEd_GraphHeight->GetZahl(), PixelsToMargin(mu_Millimeter, 240), 1e-3);
    G->OnOuterSizing(G, gsd_Vert, false, {G->OuterRectWidth(), 2});
    EXPECT_EQ(G->OuterRectSize().H, 10);
}

TEST_F(PictureForm, TypingAWidthOnAGraphWithAnAspectRatioChangesTheHeightEdit)
{
    TCurveGraph source(1);
    source.G->StyleLayout().FGrid.SizingType = gsz_AspectRatio;
    Window().Load_Graph(source.G.get());
    TForm_Picture &W = Window();
    ASSERT_TRUE(W.GraphBase()->Get_AspectRatioEnabled());
    // Height divided by width, read before any sizing, so the sizes reached below are measured
    // against the ratio the graph came with.
    const double ratio = W.GraphBase()->Get_AspectRatio();
    W.NEd_GraphWidth->SetNumber(60.0);
    // Putting a number into the edit does not size the graph; the handler of the Return key does.
    // The tests call the two in this order to act as the user would.
    W.NEd_GraphSize_OnReturnPressed(W.NEd_GraphWidth);
    EXPECT_EQ(W.NEd_GraphWidth->Text(), "60");
    const TWHRec area = W.GraphBase()->GraphRectSize();
    EXPECT_NEAR(area.W, PxOf(60), 1);
    EXPECT_NEAR(W.NEd_GraphHeight->GetZahl(), PixelsToMargin(mu_Millimeter, area.H), 1e-9);
    // The ratio is height to width.
    EXPECT_NEAR(double(area.H) / area.W, ratio, 0.02);
    EXPECT_NEAR(Pic().GraphHeight, PixelsToMargin(mu_Millimeter, area.H), 1e-9);

    // A spin of the height sizes the width.
    W.NEd_GraphSize_OnSpinValue(W.NEd_GraphHeight, 30);
    EXPECT_NEAR(W.GraphBase()->GraphRectSize().H, PxOf(30), 1);
    // The width is the height divided by the ratio. The 0.6 mm leave room for rounding: one pixel
    // at 96 dpi is already 0.26 mm, and the edit's value is rounded as well.
    EXPECT_NEAR(W.NEd_GraphWidth->GetZahl(), 30 / ratio, 0.6);

    // A typed text that is no number changes nothing.
    const TWHRec kept = W.GraphBase()->OuterRectSize();
    // The text overload puts in something that cannot be read as a number. The handler must leave
    // the graph alone and not take it as zero.
    W.NEd_GraphWidth->SetNumber(QString("abc"));
    W.NEd_GraphSize_OnReturnPressed(W.NEd_GraphWidth);
    EXPECT_EQ(W.GraphBase()->OuterRectSize(), kept);
}

TEST_F(PictureForm, TheCheckBoxesFillTheStyleAndEnableEachOther)
{
    TCurveGraph source(2);
    Window().Load_Graph(source.G.get());
    TForm_Picture &W = Window();
    EXPECT_TRUE(W.Check_OnlyLegends->isEnabled());
    EXPECT_TRUE(W.Check_ShowNames->isEnabled());
    EXPECT_FALSE(W.Check_Projection->isEnabled());

    // With text alone there are no curve names to show, so this box switches the other one off as
    // well.
    W.Check_OnlyLegends->click();
    EXPECT_TRUE(Pic().DoItems.contains(dxp_OnlyLegends));
    EXPECT_FALSE(W.Check_ShowNames->isEnabled());
    EXPECT_TRUE(W.Graph_Curves()->ShowOnlyLegends());

    struct TRow
    {
        QCheckBox *Box;
        TGraphDoExtPaintTypes Item;
    };
    for (const TRow &r :
         {TRow{W.Check_Marker, dxp_Marker}, TRow{W.Check_ProcWin, dxp_ProcWin},
          TRow{W.Check_ShowHeader, dxp_ShowHeader}, TRow{W.Check_DrawLegends, dxp_DrawLegends}}) {
        // The state before the click is noted and the opposite expected, so the loop does not
        // depend on the defaults. The header starts checked and is switched off here, while the
        // other three are switched on.
        const bool was = Pic().DoItems.contains(r.Item);
        r.Box->click();
        EXPECT_NE(Pic().DoItems.contains(r.Item), was) << r.Box->text().toStdString();
    }
    // Legends drawn: the strip shows under the graph with its width.
    ASSERT_TRUE(Pic().DoItems.contains(dxp_DrawLegends));
    TDrawLegendsControl *strip = W.DrawLegends();
    EXPECT_TRUE(strip->isVisibleTo(&W));
    // QRect::bottom() is the last row inside the rectangle, top + height - 1. One more is the
    // first row below it, so the strip touches the graph without a gap or an overlap.
    EXPECT_EQ(strip->geometry().top(), W.GraphBase()->geometry().bottom() + 1);
    EXPECT_EQ(strip->width(), W.GraphBase()->width());
    EXPECT_GT(strip->height(), 0);
    // The header follows its box.
    EXPECT_EQ(W.GraphBase()->Get_Has_Header(), Pic().DoItems.contains(dxp_ShowHeader));

    W.Combo_PixelFormat->setCurrentIndex(3);
    W.Combo_CopyFormat->setCurrentIndex(1);
    // An index set from code does not count as a user's choice for Qt, so the handler is run by
    // hand before the style is checked. Index 3 must arrive as pf8bit and index 1 as cpf_PNG.
    W.Radio_SizingMode_Click();
    EXPECT_EQ(Pic().Bmp_PixelFormat, pf8bit);
    EXPECT_EQ(Pic().CopyFormat, cpf_PNG);
}

TEST_F(PictureForm, TooLargeASizeIsReportedAndNothingIsMade)
{
    TCurveGraph source(1);
    Window().Load_Graph(source.G.get());
    TForm_Picture &W = Window();
    // The size is noted first, because a refused size must leave the graph as it was and not cut
    // it down to the largest one allowed.
    const TWHRec kept = W.GraphBase()->OuterRectSize();
    // 10 m on either side: 37795 pixels at 96 dpi.
    W.NEd_GraphSize_OnSpinValue(W.NEd_GraphWidth, 10000);
    ASSERT_EQ(FBoxes.size(), 1);
    EXPECT_TRUE(FBoxes[0].contains("too large")) << FBoxes[0].toStdString();
    EXPECT_EQ(W.GraphBase()->OuterRectSize(), kept);

    // A size that reached the style another way is refused by every export.
    FBoxes.clear();
    // Writing into the style goes past the edit's check. The exports therefore have to test the
    // size again, and each of the two below reports it with a box of its own.
    Pic().GraphWidth = Pic().GraphHeight = 10000;
    Answer_Save(FRoot + "/big.png", spf_PNG);
    W.Execute_SavePicture();
    EXPECT_FALSE(QFile::exists(FRoot + "/big.png"));
    Pic().CopyFormat = cpf_BMP;
    W.Execute_CopyPicture();
    ASSERT_EQ(FBoxes.size(), 2);
    EXPECT_TRUE(FBoxes[1].contains("too large"));
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(PictureForm, SaveNamesAndFormats)
{
    TCurveGraph source(2);
    Show_GraphInPictureForm(source.G.get());
    TForm_Picture &W = *Form_Picture();
    struct TRow
    {
        const char *Typed;
        TSavePicFormatTypes Filter;
        const char *Written;
        TSavePicFormatTypes Format;
    };
    // The rows hold the naming rules. A name without an extension gets the filter's; a trailing
    // dot keeps the name as typed; a known extension wins over the filter in any letter case, so
    // "plot.JPEG" with the BMP filter is a JPEG file; an unknown one such as ".dat" is kept, and
    // the filter decides the content.
    const TRow rows[] = {
        {"plot", spf_JPG, "plot.jpg", spf_JPG},     {"plot.", spf_PNG, "plot.", spf_PNG},
        {"plot.png", spf_JPG, "plot.png", spf_PNG}, {"plot.JPEG", spf_BMP, "plot.JPEG", spf_JPG},
        {"plot.svg", spf_PNG, "plot.svg", spf_WMF}, {"plot.dat", spf_BMP, "plot.dat", spf_BMP},
        {"plot", spf_EMF, "plot.pdf", spf_EMF},
    };
    int k = 0;
    for (const TRow &r : rows) {
        // Each row saves into a folder of its own. The count of files then shows that nothing was
        // written beside the expected name, and the change of the recent folder can be seen from
        // row to row.
        const QString folder = FRoot + QString("/row%1").arg(k++);
        QDir().mkpath(folder);
        // Both are read before the save, since the save replaces them and the dialog is to be
        // compared with the state it was opened in.
        const TSavePicFormatTypes shownBefore = W.SavePicFormatType();
        const QString recentBefore = W.RecentFolder();
        Answer_Save(folder + "/" + r.Typed, r.Filter);
        W.Actions().Action_SavePic->trigger();
        // The dialog opens in the last folder with the last format chosen.
        EXPECT_EQ(FShownFilter, FFilters.value(shownBefore)) << r.Typed;
        // k was already raised above, so it is 1 in the first row. That row has no earlier save
        // whose folder the dialog could open in, and the comparison starts with the second.
        if (k > 1) {
            EXPECT_EQ(FShownFolder + "/", recentBefore);
        }
        EXPECT_TRUE(Read_File(folder + "/" + r.Written).startsWith(FileMagic(r.Format))) << r.Typed;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << r.Typed;
        // The format remembered is the one written, not the filter chosen: after "plot.png" with
        // the JPG filter it is spf_PNG, and the next dialog must open with that.
        EXPECT_EQ(W.SavePicFormatType(), r.Format) << r.Typed;
        EXPECT_EQ(W.RecentFolder(), folder + "/");
    }
    EXPECT_EQ(FFilters,
              (QStringList{"SVG vector (*.svg)", "PDF vector (*.pdf)", "PNG bitmap (*.png)",
                           "JPG bitmap (*.jpg)", "BMP bitmap (*.bmp)"}));
    EXPECT_TRUE(FBoxes.isEmpty()) << FBoxes.join("|").toStdString();
    EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(PictureForm, AFailingWriterIsReportedWithTheSaveErrorBox)
{
    TCurveGraph source(1);
    Show_GraphInPictureForm(source.G.get());
    // The folder does not exist, so the writer cannot create the file. This failure belongs in
    // FErrors with the text of the save error, not among the message boxes in FBoxes.
    Answer_Save(FRoot + "/missing folder/plot.png", spf_PNG);
    Form_Picture()->Execute_SavePicture();
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].startsWith("Unable to save file")) << FErrors[0].toStdString();
    EXPECT_TRUE(FErrors[0].contains("missing folder/plot.png"));
    EXPECT_FALSE(QFile::exists(FRoot + "/missing folder/plot.png"));
}

// ---------------------------------------------------------------------------
// Exports read back

TEST_F(PictureForm, ExportsHaveTheRequestedSizeAndShowTheGraph)
{
    TCurveGraph source(3);
    source.G->StyleLayout().FGrid.SizingType = gsz_Window;
    // In this mode 90 x 60 mm is the whole frame. The legends are off by default, so no strip adds
    // to the height and the file itself must have this size.
    Pic().SizingMode = gsm_OuterFrame;
    Pic().GraphWidth = 90;
    Pic().GraphHeight = 60;
    Show_GraphInPictureForm(source.G.get());
    TForm_Picture &W = *Form_Picture();
    // About 340 x 227 pixels at 96 dpi. The bitmap must match to the pixel, while the vector files
    // are compared in millimetres with a small tolerance.
    const TWHRec px{PxOf(90), PxOf(60)};

    Answer_Save(FRoot + "/plot.png", spf_PNG);
    W.Execute_SavePicture();
    const QImage png(FRoot + "/plot.png");
    EXPECT_EQ(png.width(), px.W);
    EXPECT_EQ(png.height(), px.H);
    EXPECT_GT(InkShare(png), 0.02);

    Answer_Save(FRoot + "/plot.svg", spf_WMF);
    W.Execute_SavePicture();
    const QByteArray svg = Read_File(FRoot + "/plot.svg");
    static const QRegularExpression mm(
        QStringLiteral("width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\""));
    const QRegularExpressionMatch m = mm.match(QString::fromUtf8(svg));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_NEAR(m.captured(1).toDouble(), 90, 0.3);
    EXPECT_NEAR(m.captured(2).toDouble(), 60, 0.3);
    // Drawing the file with a renderer shows that it holds a picture; the size in the root element
    // would be right even for an empty one.
    QSvgRenderer renderer(svg);
    QImage drawn(px.W, px.H, QImage::Format_RGB32);
    // A new QImage has undefined content. It is filled with white so that the ink found afterwards
    // comes from the drawing.
    drawn.fill(Qt::white);
    QPainter p(&drawn);
    renderer.render(&p);
    // The painter is ended before the pixels are read, so that it no longer works on the image.
    p.end();
    EXPECT_GT(InkShare(drawn), 0.02);

    Answer_Save(FRoot + "/plot.pdf", spf_EMF);
    W.Execute_SavePicture();
    const QByteArray pdf = Read_File(FRoot + "/plot.pdf");
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
    const QRegularExpressionMatch b = box.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(b.hasMatch());
    // The box is in points: 255 points * 25.4 / 72 = 89.96 mm. Half a millimetre is enough for a
    // size rounded to whole points, which are 0.35 mm each.
    EXPECT_NEAR(b.captured(1).toDouble() * 25.4 / 72, 90, 0.5);
    EXPECT_NEAR(b.captured(2).toDouble() * 25.4 / 72, 60, 0.5);
    // Without a renderer this part is left out and the checks above still count. The page is drawn
    // at 96 dpi, the margin resolution, so its width compares directly with the PNG's.
    if (const auto page = Pdf_Page(FRoot + "/plot.pdf", FRoot + "/plotpage", 96)) {
        EXPECT_NEAR(page->width(), px.W, 2);
        EXPECT_GT(InkShare(*page), 0.02);
    }
}

TEST_F(PictureForm, TheCopyButtonPutsThePictureOnTheClipboard)
{
    TCurveGraph source(2);
    source.G->StyleLayout().FGrid.SizingType = gsz_Window;
    Pic().SizingMode = gsm_OuterFrame;
    Pic().GraphWidth = 70;
    Pic().GraphHeight = 40;
    Show_GraphInPictureForm(source.G.get());
    TForm_Picture &W = *Form_Picture();
    W.Combo_CopyFormat->setCurrentIndex(cpf_PNG);
    W.Radio_SizingMode_Click();
    // Emptied first, so that an image left over from an earlier test or program cannot be taken
    // for this copy.
    QApplication::clipboard()->clear();
    W.Button_CopyPic->click();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    // An assertion and not an expectation, because the pointer is used in the lines that follow.
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasFormat("image/png"));
    const QImage png = QImage::fromData(mime->data("image/png"), "PNG");
    EXPECT_EQ(png.width(), PxOf(70));
    EXPECT_EQ(png.height(), PxOf(40));
    EXPECT_GT(InkShare(png), 0.02);
    EXPECT_TRUE(FBoxes.isEmpty());
}

TEST_F(PictureForm, EveryExportHasTheSizeTheWindowShowsInBothSizingModes)
{
    // The graph keeps the style's aspect ratio: its layout does not fill the
    // outer frame, but the picture is the frame the window shows.
    TCurveGraph source(2);
    // The test is about graphs that keep their ratio. The assertion stops it if the helper graph
    // should ever come with another sizing, where frame and layout would agree anyway.
    ASSERT_EQ(source.G->StyleLayout().FGrid.SizingType, gsz_AspectRatio);
    struct TMode
    {
        TGraphSizingModeTypes Mode;
        double WidthMM, HeightMM;
        bool Legends;
    } modes[] = {{gsm_GraphArea, 70, 45, false},
                 {gsm_OuterFrame, 80, 50, false},
                 {gsm_OuterFrame, 85, 55, true}};
    // One way of exporting and reading back. Read returns the size in pixels for every format, so
    // a single loop can compare files and clipboard copies with the window.
    struct TExport
    {
        const char *Name;
        std::function<TReadSize(TKGraph_Base &G, TGraphStyle_Picture &S)> Read;
        double Tolerance; // pixels: SVG writes hundredths of a millimetre, PDF whole points
    };
    // Builds the reader for one file format. The returned function writes the file and measures it
    // straight away; it is called after this builder has returned, so it captures the format and
    // the name by value.
    const auto file = [this](TSavePicFormatTypes aFormat, const char *aName) {
        return [this, aFormat, aName](TKGraph_Base &G, TGraphStyle_Picture &S) {
            const QString name = FRoot + "/" + aName;
            SavePicture_File(aFormat, S, G, name);
            TReadSize r;
            if (aFormat == spf_WMF)
                r.Size = Svg_Pixels(Read_File(name), &r.ViewBox);
            else if (aFormat == spf_EMF)
                r.Size = Pdf_Pixels(Read_File(name));
            else
                r.Size = Image_Pixels(QImage(name));
            return r;
        };
    };
    // Builds the reader for one clipboard format. An empty aMime means the clipboard's image data
    // instead of a named format. Each call sets the copy format in the style first, so the order
    // of the rows does not matter.
    const auto copy = [](TCopyPicFormatTypes aFormat, const char *aMime) {
        return [aFormat, aMime](TKGraph_Base &G, TGraphStyle_Picture &S) {
            S.FPic.CopyFormat = aFormat;
            CopyPicture_ToClipboard(S, G);
            const QMimeData *mime = QApplication::clipboard()->mimeData();
            TReadSize r;
            if (mime == nullptr)
                r.Size = {std::nan(""), std::nan("")};
            else if (*aMime == 0)
                r.Size = Image_Pixels(qvariant_cast<QImage>(mime->imageData()));
            else if (QLatin1String(aMime) == QLatin1String(cMime_Svg))
                r.Size = Svg_Pixels(mime->data(aMime), &r.ViewBox);
            else if (QLatin1String(aMime) == QLatin1String(cMime_Pdf))
                r.Size = Pdf_Pixels(mime->data(aMime));
            else
                r.Size = Image_Pixels(QImage::fromData(mime->data(aMime)));
            return r;
        };
    };
    // The tolerances follow from the rounding at 96 dpi. A hundredth of a millimetre is 0.04
    // pixels, so 0.05 covers SVG. A point is 1.33 pixels, so rounding to whole points is off by
    // 0.67 at most and 0.7 covers PDF. The bitmaps must fit exactly. The SVG and PDF copies are
    // both read from a cpf_WMF copy, which puts both formats on the clipboard.
    const TExport exports[] = {{"PNG file", file(spf_PNG, "s.png"), 0},
                               {"JPEG file", file(spf_JPG, "s.jpg"), 0},
                               {"BMP file", file(spf_BMP, "s.bmp"), 0},
                               {"SVG file", file(spf_WMF, "s.svg"), 0.05},
                               {"PDF file", file(spf_EMF, "s.pdf"), 0.7},
                               {"PNG copy", copy(cpf_PNG, cMime_Png), 0},
                               {"JPEG copy", copy(cpf_JPG, cMime_Jpeg), 0},
                               {"bitmap copy", copy(cpf_BMP, ""), 0},
                               {"SVG copy", copy(cpf_WMF, cMime_Svg), 0.05},
                               {"PDF copy", copy(cpf_WMF, cMime_Pdf), 0.7}};
    for (const TMode &m : modes) {
        SCOPED_TRACE(testing::Message()
                     << (m.Mode == gsm_GraphArea ? "graph area " : "outer frame ") << m.WidthMM
                     << " x " << m.HeightMM << " mm" << (m.Legends ? " with legends" : ""));
        Pic().SizingMode = m.Mode;
        Pic().GraphWidth = m.WidthMM;
        Pic().GraphHeight = m.HeightMM;
        Pic().DoItems = m.Legends ? TGraphDoExtPaintSet{dxp_DrawLegends} : TGraphDoExtPaintSet{};
        // Loaded after the style is set, so that the graph is laid out anew for each mode. The
        // same source serves all three.
        Window().Load_Graph(source.G.get());
        TForm_Picture &W = Window();
        TKGraph_Base &G = *W.GraphBase();
        // The premise: the frame is the size asked for.
        if (m.Mode == gsm_OuterFrame) {
            EXPECT_EQ(G.OuterRectSize(), (TWHRec{PxOf(m.WidthMM), PxOf(m.HeightMM)}));
        }
        EXPECT_EQ(!W.DrawLegends()->isHidden(), m.Legends);
        // The expected size is what the window shows and not the millimetres asked for. In
        // graph-area mode the 70 x 45 mm leave out the scales, so the picture is larger than that.
        const TWHRec shown = Shown_Size(W);
        for (const TExport &e : exports) {
            const TReadSize r = e.Read(G, W.StyleManager_Get_StylePic());
            EXPECT_NEAR(r.Size.width(), shown.W, e.Tolerance) << e.Name;
            EXPECT_NEAR(r.Size.height(), shown.H, e.Tolerance) << e.Name;
            if (!r.ViewBox.isEmpty()) {
                // The viewBox is set for the SVG rows alone. It must be the shown size in whole
                // pixels, so that one unit in the drawing is one pixel of the window.
                EXPECT_EQ(r.ViewBox, QStringLiteral("0 0 %1 %2").arg(shown.W).arg(shown.H))
                    << e.Name;
            }
        }
    }
    EXPECT_TRUE(FBoxes.isEmpty()) << FBoxes.join('\n').toStdString();
}

// In graph-area mode the graph area is the size asked for, to the pixel, on
// the fonts the graph takes at the outer size this gives, with the header
// and the level legend beside it too. With an aspect ratio the side asked
// for is reached and the other follows; sizes asked for at load are whole
// millimetres whose pixels already have the ratio.
TEST_F(PictureForm, TheGraphAreaIsTheSizeAskedFor)
{
    // How a size is asked for: by the style at load, by typing into one of the edits, or by
    // dragging the right edge. In the last three cases the graph has already been loaded at the
    // case's width and height.
    enum TAsk
    {
        ask_Load,
        ask_TypeWidth,
        ask_TypeHeight,
        ask_DragWidth
    };
    struct TCase
    {
        bool Contour, Ratio, Legends;
        double WidthMM, HeightMM;
        TAsk Ask;
        double Value; // millimetres typed, pixels dragged
    } cases[] = {
        {false, true, false, 70, 35, ask_Load, 0},
        {false, true, true, 76, 38, ask_Load, 0},
        {false, true, false, 70, 35, ask_TypeWidth, 93},
        {false, true, true, 70, 35, ask_TypeWidth, 61},
        {false, true, false, 70, 35, ask_TypeHeight, 41},
        {false, true, false, 70, 35, ask_DragWidth, 301},
        {false, false, false, 70, 45, ask_Load, 0},
        {false, false, true, 97, 52, ask_Load, 0},
        {false, false, false, 70, 45, ask_TypeWidth, 83},
        {false, false, true, 70, 45, ask_TypeHeight, 61},
        {true, true, true, 70, 35, ask_Load, 0},
        {true, true, true, 70, 35, ask_TypeWidth, 89},
        {true, false, true, 81, 47, ask_Load, 0},
        {true, false, false, 81, 47, ask_TypeHeight, 39},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.Contour ? "contour " : "curves ") << (c.Ratio ? "ratio " : "free ")
                     << (c.Legends ? "legends " : "") << c.WidthMM << " x " << c.HeightMM
                     << " mm, ask " << int(c.Ask) << " " << c.Value);
        TCurveGraph curves(2);
        auto contour = dialoggraphs::Make_ContourGraph();
        // The cast makes both branches of the conditional a TKGraph_Base lvalue, so source refers
        // to the graph itself and nothing is copied.
        TKGraph_Base &source = c.Contour ? static_cast<TKGraph_Base &>(*contour) : *curves.G;
        source.StyleLayout().FGrid.SizingType = c.Ratio ? gsz_AspectRatio : gsz_Window;
        Pic().SizingMode = gsm_GraphArea;
        Pic().GraphWidth = c.WidthMM;
        Pic().GraphHeight = c.HeightMM;
        Pic().DoItems = c.Legends ? TGraphDoExtPaintSet{dxp_DrawLegends, dxp_ShowHeader}
                                  : TGraphDoExtPaintSet{};
        Window().Load_Graph(&source);
        TForm_Picture &W = Window();
        TKGraph_Base &G = *W.GraphBase();
        // The two assertions hold the premises: the ratio is on just where the case says so, and
        // the font sizes are dynamic. With such fonts the room beside the graph area changes with
        // the outer size, which is what makes an exact area hard to reach.
        ASSERT_EQ(G.Get_AspectRatioEnabled(), c.Ratio);
        ASSERT_TRUE(G.StyleLayout().FFont.SizeGraphDyn);
        const double ratio = G.Get_AspectRatio();

        TWHRec asked{PxOf(c.WidthMM), PxOf(c.HeightMM)};
        // After a load both sides are expected. Typing or dragging one side replaces that side in
        // asked; with a ratio the other side follows and is no longer compared, and without one it
        // must still be the size loaded.
        bool byWidth = true, byHeight = true; // which sides are asked for
        switch (c.Ask) {
        case ask_Load:
            break;
        case ask_TypeWidth:
            W.NEd_GraphWidth->SetNumber(c.Value);
            W.NEd_GraphSize_OnReturnPressed(W.NEd_GraphWidth);
            asked.W = PxOf(c.Value);
            byHeight = !c.Ratio;
            break;
        case ask_TypeHeight:
            W.NEd_GraphHeight->SetNumber(c.Value);
            W.NEd_GraphSize_OnReturnPressed(W.NEd_GraphHeight);
            asked.H = PxOf(c.Value);
            byWidth = !c.Ratio;
            break;
        case ask_DragWidth:
            // The drag passes pixels, so the value is taken as it is, without a conversion from
            // millimetres.
            G.OnOuterSizing(&G, gsd_Horiz, false, {int32_t(c.Value), G.GraphRectHeight()});
            asked.W = int32_t(c.Value);
            byHeight = !c.Ratio;
            break;
        }
        const TWHRec area = G.GraphRectSize();
        if (byWidth) {
            EXPECT_EQ(area.W, asked.W);
        }
        if (byHeight) {
            EXPECT_EQ(area.H, asked.H);
        }
        if (c.Ratio) {
            // The side that follows can be a whole pixel only, and half a pixel is the most that
            // rounding it leaves. A larger difference would mean that the ratio was applied to
            // some other size.
            EXPECT_LE(std::abs(area.H - ratio * area.W), 0.5);
        }
        // The layout fills the frame: nothing left over to centre.
        EXPECT_EQ(Rect_Size(G.GraphRects().Env), G.OuterRectSize());

        // The edits show what was asked for and what followed from it.
        const double shownW = W.NEd_GraphWidth->GetZahl(), shownH = W.NEd_GraphHeight->GetZahl();
        // The edit must show exactly the number that was typed or loaded. It must not jump to a
        // neighbouring value because the graph took whole pixels.
        if (c.Ask == ask_Load || c.Ask == ask_TypeWidth) {
            EXPECT_EQ(shownW, c.Ask == ask_Load ? c.WidthMM : c.Value);
        }
        if (c.Ask == ask_Load || c.Ask == ask_TypeHeight) {
            EXPECT_EQ(shownH, c.Ask == ask_Load ? c.HeightMM : c.Value);
        }
        // Together with the checks above this needs a conversion that rounds. 93 mm is about 351.5
        // pixels, which no whole pixel meets, and yet the pixels taken must read as 93 again.
        EXPECT_EQ(shownW, PixelsToMargin(mu_Millimeter, area.W));
        EXPECT_EQ(shownH, PixelsToMargin(mu_Millimeter, area.H));
        EXPECT_EQ(Pic().GraphWidth, shownW);
        EXPECT_EQ(Pic().GraphHeight, shownH);

        // The picture is what the window shows.
        const QString name = FRoot + "/area.png";
        SavePicture_File(spf_PNG, W.StyleManager_Get_StylePic(), G, name);
        const TWHRec shown = Shown_Size(W);
        EXPECT_EQ(QImage(name).size(), QSize(shown.W, shown.H));
        // Ends the case with no source before curves and contour are destroyed at the end of the
        // loop body, so the next case does not begin with a source that has just gone.
        Window().Load_Graph(nullptr);
    }
    EXPECT_TRUE(FBoxes.isEmpty()) << FBoxes.join('\n').toStdString();
}

TEST_F(PictureForm, APrintToAPdfFileHoldsThePicture)
{
    TPrinterCaps caps;
    // 4960 x 7016 dots at 600 dpi make a page of about 210 x 297 mm. The printable size equals the
    // physical one, so this printer has no unprintable border.
    caps.LogPixelsX = caps.LogPixelsY = 600;
    caps.PhysicalWidth = caps.HorzRes = 4960;
    caps.PhysicalHeight = caps.VertRes = 7016;
    auto printer = std::make_unique<TFakePrinter>(caps, FRoot + "/print.pdf");
    Set_CurrentPrinter(printer.get());
    TCurveGraph source(2);
    Show_GraphInPictureForm(source.G.get());
    bool printed = false;
    // The print command opens a modal window and does not return until that is closed. The timer
    // is therefore set beforehand and fires inside the window's own event loop. If another window
    // or none is modal at that moment, printed stays false and the test fails.
    QTimer::singleShot(0, [&] {
        if (auto *form = qobject_cast<TForm_PicturePrint *>(QApplication::activeModalWidget())) {
            form->Button_Print->click();
            // The result is read directly after the click, while the form is certain to be the one
            // found above.
            printed = form->PrintResult() == prt_Printed;
        }
    });
    Form_Picture()->Actions().Action_PrintPic->trigger();
    EXPECT_TRUE(printed);
    const QByteArray pdf = Read_File(FRoot + "/print.pdf");
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const auto page = Pdf_Page(FRoot + "/print.pdf", FRoot + "/printpage", 60);
    // The checks on the file itself have been made by now. What is skipped without a renderer is
    // the look at the drawn page.
    if (!page)
        GTEST_SKIP() << "no PDF renderer to look at the page";
    // The limit is far lower than for the exports, because the picture need not fill the page and
    // the paper around it counts as well.
    EXPECT_GT(InkShare(*page), 0.002);
}

// ---------------------------------------------------------------------------
// Settings and the window stream

TEST_F(PictureForm, SettingsAreReadAtCreationAndWrittenAtTheEnd)
{
    {
        // The inner block ends the life of this settings object before the window is created and
        // reads the values.
        const auto ini = Get_ProgramIniFile();
        ini->WriteBool("Export as Picture", "CtrlRightSide", true);
        // 7 lies outside the save formats. The window must fall back to spf_JPG, and it is this
        // corrected value that it writes at the end.
        ini->WriteInteger("Graphs", "CopyPicSavePicFormat", 7);
        ini->WriteString("Graphs", "CopyPicFolder", FRoot + "/pictures/");
    }
    TForm_Picture &W = Window();
    EXPECT_TRUE(W.ControlsRightSide());
    EXPECT_EQ(W.SavePicFormatType(), spf_JPG);
    EXPECT_EQ(W.RecentFolder(), FRoot + "/pictures/");
    W.show();
    EXPECT_GT(W.Panel_Controls->x(), W.ScrollBox->x());
    W.Actions().Action_SwapControls->trigger();
    // The new order of the controls shows in their positions once the posted layout events have
    // run.
    QApplication::processEvents();
    EXPECT_LT(W.Panel_Controls->x(), W.ScrollBox->x());
    // The settings are written when the window is destroyed, so it is deleted before they are read
    // back. The swap made above must arrive as false.
    delete Form_Picture();

    const auto ini = Get_ProgramIniFile();
    EXPECT_FALSE(ini->ReadBool("Export as Picture", "CtrlRightSide", true));
    EXPECT_EQ(ini->ReadInteger("Graphs", "CopyPicSavePicFormat", -1), int(spf_JPG));
    EXPECT_EQ(ini->ReadString("Export as Picture", "PicStylename", ""), "Default");
    EXPECT_EQ(ini->ReadString("Graphs", "CopyPicFolder", ""), FRoot + "/pictures/");

    ini->WriteInteger("Graphs", "CopyPicSavePicFormat", 2);
    EXPECT_EQ(Window().SavePicFormatType(), spf_PNG);
}

// The window's block, field by field, as the stream lays it out.
QByteArray WindowBlock(int32_t aVersion, int32_t aFormat, const QString &aFolder,
                       const TGraphStyle_Picture &aStyle, const QString &aName)
{
    // Writes the fields by hand in the order the window uses. The stream test compares the result
    // byte by byte, so a changed order or a new field in the window's writer has to be repeated
    // here, under a new version.
    return streambytes::Written([&](TKStreamer &S) {
        S.WriteBegin(aVersion);
        S.WriteInt(aFormat);
        S.WriteInt(0);
        S.WriteString(aFolder);
        aStyle.StreamWriter(S);
        // A block of version 1 ends after the style. The last two fields belong to version 2, and
        // the name in them is the one that counts when the block is read.
        if (aVersion >= 2) {
            S.WriteInt(0);
            S.WriteString(aName);
        }
        S.WriteEnd();
    });
}

TEST_F(PictureForm, TheWindowStreamIsTheBlockOfVersion2AndReadsVersion1)
{
    TForm_Picture &W = Window();
    Answer_Save(FRoot + "/plot.bmp", spf_BMP);
    TCurveGraph source(1);
    W.Load_Graph(source.G.get());
    // The save puts a known format and folder into the window, so the block written next holds
    // values that differ from the defaults.
    W.Execute_SavePicture();
    const QByteArray written = streambytes::Written([&](TKStreamer &S) { W.StreamWriter(S); });
    EXPECT_EQ(written,
              WindowBlock(2, spf_BMP, FRoot + "/", W.StyleManager_Get_StylePic(), "Default"));

    // Version 1: no style name; the fields are taken, the format checked.
    TGraphStyle_Picture style("Stored");
    style.Init_Base();
    style.FPic.GraphWidth = 42;
    style.FPic.CopyFormat = cpf_BMP;
    auto S = streambytes::Reader(WindowBlock(1, spf_PNG, "/old/folder/", style, QString()));
    W.StreamReader(*S);
    EXPECT_EQ(W.SavePicFormatType(), spf_PNG);
    EXPECT_EQ(W.RecentFolder(), "/old/folder/");
    EXPECT_EQ(Pic().GraphWidth, 42);
    EXPECT_EQ(Pic().CopyFormat, cpf_BMP);
    // Without a name in the block the style keeps the name it was stored with.
    EXPECT_EQ(W.StyleManager_Get_StylePic().FStylename, "Stored");

    // Version 2: the name replaces the style's; a format outside its
    // enumeration gives the default.
    S = streambytes::Reader(WindowBlock(2, 9, "/f/", style, "Named"));
    W.StreamReader(*S);
    EXPECT_EQ(W.SavePicFormatType(), spf_JPG);
    EXPECT_EQ(W.StyleManager_Get_StylePic().FStylename, "Named");

    // A broken block changes nothing.
    QByteArray broken = WindowBlock(2, spf_BMP, "/broken/", style, "Broken");
    // Cutting bytes off the end leaves the first fields readable. The folder "/broken/" could be
    // read, and yet it must not reach the window: the reader has to get through the whole block
    // before it takes over anything.
    broken.chop(6);
    S = streambytes::Reader(broken);
    EXPECT_THROW(W.StreamReader(*S), EMVException);
    EXPECT_EQ(W.RecentFolder(), "/f/");
    EXPECT_EQ(W.StyleManager_Get_StylePic().FStylename, "Named");
}

TEST_F(PictureForm, StoredFormatsOutsideTheirEnumerationsGiveTheDefaults)
{
    TGraphStyle_Picture style("S");
    style.Init_Base();
    style.FPic.CopyFormat = cpf_PNG;
    style.FPic.Bmp_PixelFormat = pf24bit;
    // The reference block that the changed ones are compared with. It holds valid formats, so each
    // difference comes from the one field changed.
    const QByteArray plain = WindowBlock(2, spf_PNG, "/f/", style, "");
    // Where each format's ordinal lies: the first byte that changes with it.
    auto offsetOf = [&](auto aChange) {
        TGraphStyle_Picture changed("S");
        changed.Assign(style, false);
        aChange(changed.FPic);
        const QByteArray other = WindowBlock(2, spf_PNG, "/f/", changed, "");
        qsizetype i = 0;
        while (i < plain.size() && plain[i] == other[i])
            ++i;
        return i;
    };
    const qsizetype copyAt = offsetOf([](TGraphCopyPicRec &P) { P.CopyFormat = cpf_BMP; });
    const qsizetype pixelAt = offsetOf([](TGraphCopyPicRec &P) { P.Bmp_PixelFormat = pf32bit; });
    ASSERT_LT(copyAt, plain.size());
    ASSERT_LT(pixelAt, plain.size());
    QByteArray odd = plain;
    // Both values lie outside their enumerations. They go straight into the bytes, because the
    // style's own fields are to hold valid enumerators.
    odd[copyAt] = 17;
    odd[pixelAt] = 23;
    TForm_Picture &W = Window();
    // The window starts with formats that are neither the stored ones nor the defaults. If the
    // reader merely skipped a bad value, cpf_BMP and pf4bit would remain and the checks would show
    // it.
    Pic().CopyFormat = cpf_BMP;
    Pic().Bmp_PixelFormat = pf4bit;
    auto S = streambytes::Reader(odd);
    W.StreamReader(*S);
    EXPECT_EQ(Pic().CopyFormat, cpf_JPG);
    EXPECT_EQ(Pic().Bmp_PixelFormat, pfDevice);
    // A bad format inside the style does not spoil the block: the fields around it are still
    // taken.
    EXPECT_EQ(W.SavePicFormatType(), spf_PNG);
}

} // namespace
