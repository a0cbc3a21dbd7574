/*
 * Tests the main window through WindowFixture, which supplies form, about, desktop and application
 * along with helpers such as Control, Click, Drawn and PlaceIn. The MainWindow fixture adds
 * shortcuts for the window-state progress bar, the page control and a control's place in form
 * coordinates. It also maps named controls by the named control they stand on, and gives each test
 * a temporary directory. Tests click the pictures that pick a mode or open About, then check state
 * through the form's accessors, the Qt widgets and the rendered image. desktop.files feeds file
 * dialog answers in order, and desktop.messages records every box the window shows.
 */
#include "engine/UnitAlgorithm.h"
#include "platform/Exceptions.h"
#include "tests/support/Drawing.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowFixture.h"
#include "toolkit/viewer/Viewer.h"
#include "toolkit/widgets/Captions.h"
#include "toolkit/widgets/Image.h"
#include "toolkit/widgets/ProgressView.h"
#include "ui/Pictures.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <map>

using namespace testing_support;

namespace {

class MainWindow : public WindowFixture {
protected:
    // Returns the window-state model, so Min, Max and Position are the model's values rather than
    // what the widget draws.
    windowstate::ProgressBar& Bar() { return form->ProgressBar1(); }
    QTabWidget* Pages() { return Control<QTabWidget>("PageControl1"); }
    // Gives the control's rectangle in form coordinates, so controls on different panels can be
    // compared directly.
    QRect Place(const char* name) { return PlaceIn(*form, *Control(name)); }

    // The controls a layout names, each with the named controls that stand
    // directly on it; Qt's own parts of a control are left out.
    std::map<QWidget*, std::vector<QWidget*>> NamedControlsByParent() {
        std::map<QWidget*, std::vector<QWidget*>> byParent;
        for (QWidget* control : form->findChildren<QWidget*>()) {
            const QString name = control->objectName();
            // Unnamed widgets and Qt's own children, whose names start with "qt_", are not layout
            // controls.
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
                continue;
            QWidget* parent = control->parentWidget();
            // Climbs past Qt's internal containers, such as a tab widget's stacked widget, so a
            // page's controls are keyed by the nearest named ancestor or by the form; the loop
            // stops at form.
            while (parent != form && parent->objectName().startsWith(QLatin1String("qt_")))
                parent = parent->parentWidget();
            byParent[parent].push_back(control);
        }
        return byParent;
    }

    // Holds the files that Browse tests hand to the scripted desktop.
    TempDir dir;
};

TEST_F(MainWindow, StartsAsTheUserFirstSeesIt) {
    // The global Form1 must point at the same window the fixture built.
    EXPECT_EQ(Form1, static_cast<windowstate::SharedWindow*>(form));
    EXPECT_EQ(form->windowTitle(), "Talvoren");
    EXPECT_EQ(form->size(), QSize(788, 589));
    EXPECT_EQ(form->pos(), QPoint(131, 51));

    EXPECT_EQ(form->StaticText3Caption(), kStartTitle);
    EXPECT_TRUE(Control("Image6")->isVisible());
    EXPECT_FALSE(Control("Image7")->isVisible());
    EXPECT_FALSE(Control("Image8")->isVisible());
    EXPECT_TRUE(Control("Panel10")->isVisible());
    // The key panel is shown but disabled until a mode picture is clicked.
    EXPECT_FALSE(Control("Panel10")->isEnabled());
    EXPECT_FALSE(Control("PageControl1")->isVisible());
    // isHidden checks only the widget's own flag; isVisible would be false here because the page
    // control holding these widgets is hidden.
    EXPECT_FALSE(Control("StaticText8")->isHidden());
    EXPECT_FALSE(Control("Edit5")->isHidden());
    EXPECT_EQ(Control<QTabWidget>("PageControl1")->currentWidget(), Control("TabSheet1"));

    for (const char* edit : {"Edit1", "Edit2", "Edit3", "Edit5"})
        EXPECT_TRUE(Control<QLineEdit>(edit)->text().isEmpty()) << edit;
    // These accessors read the window-state model, which is kept separately from the QLineEdit
    // texts checked just above.
    EXPECT_EQ(form->Edit1().Text(), "");
    EXPECT_EQ(form->RichEdit1().Text(), "");
    EXPECT_EQ(form->Label3().Text(), "");
    EXPECT_EQ(Bar().Min(), 0);
    EXPECT_EQ(Bar().Max(), 100);
    EXPECT_EQ(Bar().Position(), 0);
    EXPECT_FALSE(about->isVisible());

    // As drawn: the key panel holds no page, the status line nothing.
    const QImage drawn = Drawn(*form);
    // Trims a 2-pixel border so the panel's bevel does not count as drawing inside it.
    EXPECT_TRUE(Plain(drawn, Place("Panel10").adjusted(2, 2, -2, -2)));
    const QRect status = Place("Panel3").adjusted(2, 2, -2, -2);
    // Moves the right edge to bar.left - 1; e.g. status.right 780 and bar.left 600 give an
    // adjustment of -181, so the band ends at 599, just before the progress bar.
    EXPECT_TRUE(Plain(drawn, status.adjusted(0, 0, Place("ProgressBar1").left() - status.right() - 1, 0)));
}

TEST_F(MainWindow, CaptionsAndHintsReadAsDesigned) {
    const std::pair<const char*, const char*> captions[] = {
        {"StaticText1", " File to be Encrypted / Decrypted "},
        {"StaticText2", " MENU  "},
        {"StaticText4", "  Key  "},
        {"StaticText5", "  Key  "},
        {"StaticText8", " Initial Vector "},
        {"Label1", "Encrypt"},
        {"Label2", "Decrypt"},
    };
    // Captions must match exactly, including their leading and trailing blanks.
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(Control<toolkit::Label>(name)->text(), caption) << name;
    EXPECT_EQ(Control<QPushButton>("BitBtn1")->text(), "Browse");
    EXPECT_EQ(Control<QPushButton>("BitBtn3")->text(), "Encrypt");
    EXPECT_EQ(Control<QPushButton>("BitBtn4")->text(), "Decrypt");
    auto* pages = Control<QTabWidget>("PageControl1");
    EXPECT_EQ(pages->tabText(0), "Encyption");
    EXPECT_EQ(pages->tabText(1), "Decryption");

    struct Picture {
        const char* name;
        const char* hint;
        Qt::CursorShape cursor;
    };
    // Image10 and Image11 show the help cursor but carry no hint.
    const Picture pictures[] = {
        {"Image1", "About", Qt::PointingHandCursor}, {"Image2", "ECB", Qt::PointingHandCursor},
        {"Image3", "CBC", Qt::PointingHandCursor},   {"Image4", "Exit", Qt::PointingHandCursor},
        {"Image9", "Info", Qt::WhatsThisCursor},     {"Image10", "", Qt::WhatsThisCursor},
        {"Image11", "", Qt::WhatsThisCursor},
    };
    for (const auto& picture : pictures) {
        EXPECT_EQ(Control(picture.name)->toolTip(), picture.hint) << picture.name;
        EXPECT_EQ(Control(picture.name)->cursor().shape(), picture.cursor) << picture.name;
    }

    // The keys never show in clear; the initial vector does.
    Click("Image3");
    // Each field is paired with the page it stands on, and that page is made current before typing
    // into it.
    const std::pair<const char*, int> fields[] = {{"Edit2", 0}, {"Edit5", 0}, {"Edit3", 1}};
    for (const auto& [name, page] : fields) {
        Pages()->setCurrentIndex(page);
        auto* field = Control<QLineEdit>(name);
        QTest::keyClicks(field, "secretkey");
        EXPECT_EQ(field->text(), "secretkey") << name;
        const QString shown = field->displayText();
        // A masked field shows one mask character per letter, so nine letters give nine
        // characters.
        EXPECT_EQ(shown.size(), 9) << name;
        if (field == Control("Edit5")) {
            EXPECT_EQ(shown, "secretkey");
        } else {
            // "secretky" holds every distinct letter of the key, so no letter of it may appear in
            // a masked field.
            for (QChar letter : QStringLiteral("secretky"))
                EXPECT_FALSE(shown.contains(letter)) << name << " shows " << shown.toStdString();
        }
    }
}

TEST_F(MainWindow, DrawsEachPictureWhereItsControlStands) {
    using pictures::Icon;
    struct Step {
        const char* click;  // none: as the window starts
        int page;
        std::vector<std::pair<const char*, Icon>> shown;
    };
    // Each step lists only the pictures visible after it; the last step returns to About, whose
    // title picture is Image6 again.
    const Step steps[] = {
        {nullptr,
         0,
         {{"Image5", Icon::Program},
          {"Image1", Icon::About},
          {"Image2", Icon::Ecb},
          {"Image3", Icon::Cbc},
          {"Image9", Icon::Info},
          {"Image4", Icon::Exit},
          {"Image6", Icon::About}}},
        {"Image2", 0, {{"Image7", Icon::Ecb}, {"Image10", Icon::Info}}},
        {"Image3", 1, {{"Image8", Icon::Cbc}, {"Image11", Icon::Info}}},
        {"Image1", 0, {{"Image6", Icon::About}}},
    };
    for (const Step& step : steps) {
        if (step.click)
            Click(step.click);
        // The step's page is made current before the window is drawn.
        Pages()->setCurrentIndex(step.page);
        const QImage drawn = Drawn(*form);
        for (const auto& [name, icon] : step.shown) {
            SCOPED_TRACE(std::string(step.click ? step.click : "start") + ": " + name);
            // Unstretched from the control's top-left corner, over its
            // parent's colour, which shows just past the icon.
            const QRect place = Place(name);
            // The icon is drawn unstretched, so only the kIconSize square at the control's corner
            // is compared.
            const QRect square(place.topLeft(), QSize(toolkit::Image::kIconSize, toolkit::Image::kIconSize));
            // The pixel just diagonally past the icon's square is the parent's colour the icon was
            // blended over.
            const QColor behind = drawn.pixel(square.bottomRight() + QPoint(1, 1));
            // A difference of up to 2 allows for small rounding in the blending.
            EXPECT_LE(Difference(drawn.copy(square), IconOver(pictures::IconOf(icon), behind)), 2);
        }
    }
}

TEST_F(MainWindow, StatusTextsStandWholeLeftOfTheProgressBar) {
    // The texts are the longest the status line shows.
    auto* status = Control<toolkit::Label>("Label3");
    const QRect bar = Place("ProgressBar1");
    for (const char* text : {"Finished Encrypted", "Finished Decrypted", "1000000 Bytes read"}) {
        SCOPED_TRACE(text);
        form->Label3().SetText(text);
        const QRect line = Place("Label3");
        // The label's box itself must end before the bar.
        EXPECT_LT(line.right(), bar.left());

        // Measured in the font the window draws it in.
        const int inkEnd = line.left() + InkWidth(QString::fromLatin1(text), status->font());
        EXPECT_LE(inkEnd, bar.left());

        // As drawn: the whole text shows, up to its last letter.
        const QImage drawn = Drawn(*form);
        // The panel colour is sampled 4 pixels inside Panel3's corner, past its border.
        const QRgb panel = drawn.pixel(Place("Panel3").topLeft() + QPoint(4, 4));
        // The band covers the label's rows from its left edge up to the bar.
        const QRect band(line.left(), line.top(), bar.left() - line.left(), line.height());
        // RightmostInk gives the last column that differs from the panel; adding 1 makes it an end
        // coordinate like inkEnd, within one pixel.
        EXPECT_NEAR(RightmostInk(drawn, band, panel) + 1, inkEnd, 1);
    }
}

TEST_F(MainWindow, NoControlOverlapsAnotherOrLeavesItsParentInAnyState) {
    const char* pictures[] = {nullptr, "Image2", "Image3", "Image1"};
    // Covers the start state and the ECB, CBC and About modes, each on both pages.
    for (const char* picture : pictures) {
        if (picture)
            Click(picture);
        // The longest status text makes Label3 as wide as it gets.
        form->Label3().SetText("1000000 Bytes read");
        for (int page : {0, 1}) {
            Pages()->setCurrentIndex(page);
            SCOPED_TRACE(std::string(picture ? picture : "start") + ", page " + std::to_string(page));
            for (const auto& [parent, all] : NamedControlsByParent()) {
                // Pictures aside: the program icon and the caption below it
                // share a row of pixels in the layout.
                std::vector<std::pair<QWidget*, QRect>> shown;
                // Only visible controls count, placed in their parent's coordinates, so hidden
                // pages and pictures are left out.
                for (QWidget* control : all)
                    if (control->isVisible() && !qobject_cast<toolkit::Image*>(control))
                        shown.emplace_back(control, PlaceIn(*parent, *control));
                for (std::size_t i = 0; i < shown.size(); ++i) {
                    const auto& [control, place] = shown[i];
                    const std::string name = control->objectName().toStdString();
                    // The parent's rect starts at the origin, so contains() requires the whole
                    // place to lie inside the parent.
                    EXPECT_TRUE(parent->rect().contains(place)) << name << " leaves its parent";
                    // Starting j past i checks each pair once.
                    for (std::size_t j = i + 1; j < shown.size(); ++j)
                        EXPECT_FALSE(place.intersects(shown[j].second))
                            << name << " overlaps " << shown[j].first->objectName().toStdString();
                }
            }
            // The title caption ends before the title picture.
            for (const char* title : {"Image6", "Image7", "Image8"}) {
                // Only the title picture shown in the current mode is checked against the caption,
                // whose text changes with the mode.
                if (Control(title)->isVisible()) {
                    EXPECT_LT(Place("StaticText3").right(), Place(title).left()) << form->StaticText3Caption();
                }
            }
        }
    }
}

// The captions size themselves in the fonts drawn in place of the ones the
// layout names; within these margins they take the room the layout gives.
TEST_F(MainWindow, SelfSizingCaptionsTakeAboutTheRoomOfTheLayout) {
    Click("Image1");  // the title caption as laid out; the status line empty
    // Sizes as the layout gives them; widths may differ by 5 pixels and heights by 4. Label3's 3
    // by 13 is the empty status line.
    const std::pair<const char*, QSize> captions[] = {
        {"StaticText2", {69, 27}}, {"StaticText3", {119, 30}}, {"StaticText1", {214, 22}},
        {"StaticText4", {42, 22}}, {"StaticText5", {42, 22}},  {"StaticText8", {94, 22}},
        {"Label1", {40, 15}},      {"Label2", {41, 15}},       {"Label3", {3, 13}},
    };
    for (const auto& [name, laidOut] : captions) {
        const QSize size = Control(name)->size();
        EXPECT_NEAR(size.width(), laidOut.width(), 5) << name;
        EXPECT_NEAR(size.height(), laidOut.height(), 4) << name;
    }
}

TEST_F(MainWindow, ResizingMovesNoControl) {
    // Panels and large controls keep a fixed geometry instead of following the window's size.
    const char* names[] = {"Panel2", "Panel3", "Panel4", "RichEdit1", "ProgressBar1", "Panel10", "PageControl1"};
    std::vector<QRect> before;
    for (const char* name : names)
        before.push_back(Control(name)->geometry());
    for (QSize size : {QSize(300, 200), QSize(1200, 900)}) {
        form->resize(size);
        // Delivers the pending resize and layout events before geometry is read back.
        QCoreApplication::processEvents();
        for (std::size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(Control(names[i])->geometry(), before[i]) << names[i];
    }
}

TEST_F(MainWindow, TabVisitsTheFieldsOfTheFilePanelAndTheShownKeyPage) {
    form->activateWindow();
    // Focus changes only take effect in an active window, so the test stops here if activation
    // never comes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // Gives focus to start, presses Tab on whatever widget then holds focus, and returns the
    // widget that receives focus next.
    auto tabFrom = [](QWidget* start) {
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    // The tab widget may pass its focus to a proxy such as its tab bar, which is then the stop Tab
    // reaches.
    QWidget* pages = Control<QTabWidget>("PageControl1")->focusProxy();
    if (!pages)
        pages = Control("PageControl1");

    // At start the key pages are out of reach.
    EXPECT_EQ(tabFrom(Control("BitBtn1")), Control("Edit1"));
    EXPECT_EQ(tabFrom(Control("Edit1")), Control("RichEdit1"));
    EXPECT_EQ(tabFrom(Control("RichEdit1")), Control("BitBtn1"));

    // In CBC mode page 0 offers the key field, the Encrypt button and the initial vector field.
    Click("Image3");
    EXPECT_EQ(tabFrom(Control("Edit1")), pages);
    EXPECT_EQ(tabFrom(Control("Edit2")), Control("BitBtn3"));
    EXPECT_EQ(tabFrom(Control("BitBtn3")), Control("Edit5"));
    EXPECT_EQ(tabFrom(Control("Edit5")), Control("RichEdit1"));

    // In ECB mode Edit5 is no longer a stop, so Tab goes from Encrypt straight to the viewer.
    Click("Image2");
    EXPECT_EQ(tabFrom(Control("BitBtn3")), Control("RichEdit1"));

    // The Decryption page brings its own key field and Decrypt button into the order.
    Control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    EXPECT_EQ(tabFrom(pages), Control("Edit3"));
    EXPECT_EQ(tabFrom(Control("Edit3")), Control("BitBtn4"));
    EXPECT_EQ(tabFrom(Control("BitBtn4")), Control("RichEdit1"));
}

// A paste of any size leaves at most 32,767 characters in a field, so a
// masked field never lays out megabytes; a key that long is still refused.
TEST_F(MainWindow, FieldsHoldAtMost32767CharactersAndSuchAKeyIsRefused) {
    Click("Image3");
    // 100,000 characters is more than the 32,767 a field holds.
    QApplication::clipboard()->setText(QString(100'000, u'k'));
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit5"}) {
        auto* field = Control<QLineEdit>(name);
        field->paste();
        EXPECT_EQ(field->text().size(), 32'767) << name;
    }
    QApplication::clipboard()->clear();

    // Both Encrypt and Decrypt must refuse the 32,767-character key with the same box.
    const auto tooLong = Information("Key length must be 20 character or less");
    Click("BitBtn3");
    // BitBtn4 stands on the Decryption page, which must be current before it is clicked.
    Pages()->setCurrentIndex(1);
    Click("BitBtn4");
    EXPECT_EQ(desktop.messages, std::vector({tooLong, tooLong}));
}

TEST_F(MainWindow, BrowseShowsThePickedFileAndOffersItAgain) {
    // The explicit length of 10 keeps the bytes after the embedded NUL.
    const std::string bytes = std::string("caf\xe9\0\r\nend.", 10);
    WriteBytes(dir.File("picked"), bytes);
    // The first dialog picks the file; the second is cancelled.
    desktop.files = {dir.File("picked"), std::nullopt};

    Click("BitBtn1");

    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(form->Edit1().Text(), dir.File("picked"));
    EXPECT_EQ(Control<QLineEdit>("Edit1")->text().toStdString(), dir.File("picked"));
    // The viewer text keeps the bytes but shows the NUL as a full stop.
    EXPECT_EQ(form->RichEdit1().Text(), std::string("caf\xe9.\r\nend.", 10));
    // The first line ends at the CR LF pair.
    EXPECT_EQ(Control<toolkit::Viewer>("RichEdit1")->LineText(0), QStringLiteral(u"café."));
    EXPECT_EQ(form->Label3().Text(), "10 Bytes read");
    EXPECT_EQ(Control<toolkit::Label>("Label3")->text(), "10 Bytes read");
    // LoadedSize holds the byte count of the last load that succeeded.
    EXPECT_EQ(LoadedSize, 10);
    // The bar's maximum is set to the file size, and the position reaches it when reading ends.
    EXPECT_EQ(Bar().Max(), 10);
    EXPECT_EQ(Bar().Position(), 10);

    // Cancelled: the viewer and the status line are emptied, the rest of
    // the last load stays, and the next run offers the same name again.
    Click("BitBtn1");
    EXPECT_EQ(form->RichEdit1().Text(), "");
    EXPECT_EQ(Control<toolkit::Viewer>("RichEdit1")->LineCount(), 1);
    EXPECT_TRUE(Control<toolkit::Viewer>("RichEdit1")->LineText(0).isEmpty());
    EXPECT_EQ(form->Label3().Text(), "");
    EXPECT_EQ(form->Edit1().Text(), dir.File("picked"));
    EXPECT_EQ(LoadedSize, 10);
    EXPECT_EQ(Bar().Max(), 10);
    EXPECT_EQ(Bar().Position(), 10);

    using Kind = toolkit::FileDialogKind;
    // The first dialog opens with no name; the second opens with the path picked before.
    const std::vector<ScriptedDesktop::FileDialogRequest> asked = {{Kind::Open, ""}, {Kind::Open, dir.File("picked")}};
    EXPECT_EQ(desktop.fileDialogs, asked);
}

TEST_F(MainWindow, BrowseForAMissingFileEndsInTheErrorBoxAndTheWindowGoesOn) {
    WriteBytes(dir.File("present"), "abc");
    // The three dialogs answer with present, missing and present again.
    desktop.files = {dir.File("present"), dir.File("missing"), dir.File("present")};
    // The first load succeeds and sets the bar's maximum to 3.
    Click("BitBtn1");

    // Loading the missing file raises an error that ends the click handler; the error box shows
    // its text with a full stop added.
    Click("BitBtn1");
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0], ErrorBox("TProgressBar property out of range."));
    EXPECT_EQ(form->Edit1().Text(), dir.File("missing"));
    // -1 marks the failed load.
    EXPECT_EQ(LoadedSize, -1);
    EXPECT_EQ(form->RichEdit1().Text(), "");
    EXPECT_EQ(form->Label3().Text(), "");
    // The maximum from the earlier load stays, since the failure came before it was changed.
    EXPECT_EQ(Bar().Max(), 3);

    // The window still works: the third load succeeds and adds no box.
    Click("BitBtn1");
    EXPECT_EQ(form->RichEdit1().Text(), "abc");
    EXPECT_EQ(form->Label3().Text(), "3 Bytes read");
    EXPECT_EQ(desktop.messages.size(), 1u);
}

TEST_F(MainWindow, ClosingTheMainWindowEndsTheProgramWithoutAQuestion) {
    // The About box is opened first to show that closing the main window also ends the program
    // while another window is open.
    Click("Image1");
    ASSERT_TRUE(about->isVisible());

    form->close();

    EXPECT_TRUE(application->Terminated());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(MainWindow, ClosingTheAboutBoxKeepsTheProgramRunning) {
    Click("Image1");
    // Closing only the About box must neither terminate the application nor hide the main window.
    about->close();
    EXPECT_FALSE(application->Terminated());
    EXPECT_TRUE(form->isVisible());
}

}  // namespace
