/*
 * Tests the main window's side menu through the window fixture: clicking pictures moves the title
 * caption between the ECB, CBC and About states, and the tests check what each move keeps or
 * resets. The fixture's desktop stands between the form and the user. A test loads its answers
 * before a click, and afterwards reads the message boxes, the transcript and the files asked of
 * the opener. ExpectInvariants is called after each state change. It ties the page control's
 * visibility and Panel10's enabled state to the two mode titles, and requires exactly one title
 * picture to show.
 */
#include "engine/UnitAlgorithm.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowFixture.h"
#include "toolkit/widgets/Captions.h"
#include "toolkit/widgets/Image.h"

#include <QSignalSpy>
#include <QTabWidget>

#include <deque>
#include <functional>

using namespace testing_support;

namespace {

class SideMenu : public WindowFixture {
protected:
    // The invariants that hold in every state once the window shows.
    void ExpectInvariants() {
        const std::string title = form->StaticText3Caption();
        // Only the ECB and CBC titles count as a mode. On the start or About title the page
        // control must be hidden and Panel10 disabled, though Panel10 stays visible.
        const bool mode = title == kEcbTitle || title == kCbcTitle;
        EXPECT_TRUE(Control("Panel10")->isVisible());
        EXPECT_EQ(Control("PageControl1")->isVisible(), mode) << title;
        EXPECT_EQ(Control("Panel10")->isEnabled(), mode) << title;
        // Counting the three title pictures catches both cases: none shown, and two shown at once.
        int pictures = 0;
        for (const char* name : {"Image6", "Image7", "Image8"})
            pictures += Control(name)->isVisible() ? 1 : 0;
        EXPECT_EQ(pictures, 1) << title;
    }

    // Returns the typed text as std::string so it can be compared later with what the edit holds
    // after other clicks.
    std::string TypeInto(const char* edit, const char* text) {
        Control<QLineEdit>(edit)->setText(QString::fromLatin1(text));
        return text;
    }

    QTabWidget* Pages() { return Control<QTabWidget>("PageControl1"); }
};

// The steps reach each state from every other one, and also from itself twice in a row (Image3
// then Image3, Image1 then Image1). A handler that wrongly depends on the previous state would
// therefore fail here.
TEST_F(SideMenu, EachPictureLeadsToItsStateWhateverTheStateBefore) {
    struct Step {
        const char* picture;
        std::string_view title;
        const char* titlePicture;
        // About leaves StaticText8 and Edit5 as the mode before it set them: shown after CBC (row
        // four), hidden after ECB (row six).
        bool initialVector;  // shown on its page
    };
    const Step steps[] = {
        {"Image2", kEcbTitle, "Image7", false},  {"Image3", kCbcTitle, "Image8", true},
        {"Image3", kCbcTitle, "Image8", true},   {"Image1", kAboutTitle, "Image6", true},
        {"Image2", kEcbTitle, "Image7", false},  {"Image1", kAboutTitle, "Image6", false},
        {"Image1", kAboutTitle, "Image6", false}, {"Image3", kCbcTitle, "Image8", true},
        {"Image2", kEcbTitle, "Image7", false},
    };
    ExpectInvariants();
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.picture) + " to " + std::string(step.title));
        Click(step.picture);
        EXPECT_EQ(form->StaticText3Caption(), step.title);
        EXPECT_TRUE(Control(step.titlePicture)->isVisible());
        EXPECT_EQ(Control("StaticText8")->isHidden(), !step.initialVector);
        EXPECT_EQ(Control("Edit5")->isHidden(), !step.initialVector);
        ExpectInvariants();
    }
    // No picture in the sequence may raise a message box.
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(SideMenu, AboutResetsTheFilePanelButKeepsTheViewerKeysAndPage) {
    TempDir dir;
    WriteBytes(dir.File("f"), "0123456789");
    LoadFileIntoViewer(dir.File("f"));
    Click("Image2");
    const std::string key = TypeInto("Edit2", "encryption key");
    const std::string decryptionKey = TypeInto("Edit3", "decryption key");
    const std::string vector = TypeInto("Edit5", "initial vector");
    Pages()->setCurrentIndex(1);
    // PadCount is set to a value no click would choose, so a reset by About would show.
    PadCount = 7;

    Click("Image1");

    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(form->Edit1().Text(), "");
    EXPECT_EQ(form->Label3().Text(), "");
    // The position drops to 0 but the maximum keeps the ten-byte file's size, and the viewer still
    // holds the file's text.
    EXPECT_EQ(form->ProgressBar1().Position(), 0);
    EXPECT_EQ(form->ProgressBar1().Max(), 10);
    EXPECT_EQ(form->RichEdit1().Text(), "0123456789");
    EXPECT_EQ(LoadedSize, 10);
    EXPECT_EQ(PadCount, 7);

    // The mode pictures bring the pages back as they were left.
    for (const char* mode : {"Image3", "Image2", "Image3"}) {
        Click(mode);
        EXPECT_EQ(Control<QLineEdit>("Edit2")->text().toStdString(), key);
        EXPECT_EQ(Control<QLineEdit>("Edit3")->text().toStdString(), decryptionKey);
        EXPECT_EQ(Control<QLineEdit>("Edit5")->text().toStdString(), vector);
        EXPECT_EQ(Pages()->currentIndex(), 1);
        // Switching modes while About shows leaves it open.
        EXPECT_TRUE(about->isVisible()) << "a mode picture closed the About box";
    }
}

TEST_F(SideMenu, ModePicturesTouchNothingOfTheFilePanel) {
    TempDir dir;
    WriteBytes(dir.File("f"), "abc");
    LoadFileIntoViewer(dir.File("f"));
    for (const char* mode : {"Image2", "Image3"}) {
        Click(mode);
        EXPECT_EQ(form->Edit1().Text(), dir.File("f"));
        EXPECT_EQ(form->Label3().Text(), "3 Bytes read");
        EXPECT_EQ(form->RichEdit1().Text(), "abc");
        EXPECT_EQ(form->ProgressBar1().Position(), 3);
    }
}

TEST_F(SideMenu, ExitAsksAndEndsOnlyOnYes) {
    // Each answer is taken by one confirmation. Here false declines it, so the window, the
    // application and the start title all stay.
    desktop.answers = {false};
    Click("Image4");
    EXPECT_EQ(desktop.messages, std::vector{Confirmation("Do you really want to exit now?")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(application->Terminated());
    EXPECT_EQ(form->StaticText3Caption(), kStartTitle);

    // The second attempt starts from the About state, so exiting is tried from a state other than
    // the start.
    Click("Image1");
    desktop.messages.clear();
    desktop.answers = {true};
    Click("Image4");
    // Answering yes shows the confirmation and then the information box, in that order.
    const std::vector expected = {Confirmation("Do you really want to exit now?"),
                                  Information("Exiting the application.")};
    EXPECT_EQ(desktop.messages, expected);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(application->Terminated());
}

TEST_F(SideMenu, InfoAsksTheOpenerForTheHelpFileAndChangesNothing) {
    Click("Image2");
    Click("Image9");
    // The info picture hands the help file's name to the opener instead of showing any box.
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"TalvorenHelp.chm"});
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(form->StaticText3Caption(), kEcbTitle);
    ExpectInvariants();
}

TEST_F(SideMenu, HelpPicturesRemindOfTheKeyLengthOnBothPagesInBothModes) {
    for (const char* mode : {"Image2", "Image3"}) {
        Click(mode);
        const std::string title = form->StaticText3Caption();
        for (int page : {0, 1}) {
            Pages()->setCurrentIndex(page);
            desktop.messages.clear();
            // Page 0 has Image10 and page 1 has Image11; each is clicked on its own page, and the
            // click must not change the page or the title.
            Click(page == 0 ? "Image10" : "Image11");
            EXPECT_EQ(desktop.messages, std::vector{Information("Key length must be 8 character or more")});
            EXPECT_EQ(form->StaticText3Caption(), title);
            EXPECT_EQ(Pages()->currentIndex(), page);
        }
    }
}

// The second press of a double-click is a double-click, not a click: the
// picture's handler runs once, for the first press and release.
TEST_F(SideMenu, ADoubleClickOnAPictureRunsItsHandlerOnce) {
    struct Picture {
        const char* name;
        const char* mode;  // the mode picture that shows its key page, if any
        int page;
        std::deque<bool> answers;
        std::vector<std::string> shown;  // the boxes of one run
        std::vector<std::string> opened;
        std::string_view title;  // the title caption after it
    };
    const std::string keyLength = Describe(Information("Key length must be 8 character or more"));
    // Image4's answer is false so the application stays running. Image11 sits on page 1, so its
    // row selects that page first.
    const Picture pictures[] = {
        {"Image1", nullptr, 0, {}, {}, {}, kAboutTitle},
        {"Image2", nullptr, 0, {}, {}, {}, kEcbTitle},
        {"Image3", nullptr, 0, {}, {}, {}, kCbcTitle},
        {"Image4", "Image2", 0, {false}, {Describe(Confirmation("Do you really want to exit now?"))}, {}, kEcbTitle},
        {"Image9", "Image3", 0, {}, {}, {"TalvorenHelp.chm"}, kCbcTitle},
        {"Image10", "Image2", 0, {}, {keyLength}, {}, kEcbTitle},
        {"Image11", "Image3", 1, {}, {keyLength}, {}, kCbcTitle},
    };
    // Press, release, double-click, release: as a widget receives them, and
    // as the window system delivers two quick clicks to the window.
    const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
        {"widget events",
         [](QWidget* picture) {
             // Sends a whole click, then the double-click and its release, in the order the
             // comment above gives.
             QTest::mouseClick(picture, Qt::LeftButton);
             QTest::mouseDClick(picture, Qt::LeftButton);
             QTest::mouseRelease(picture, Qt::LeftButton);
         }},
        {"window events",
         [this](QWidget* picture) {
             // Window events take a point in the form's coordinates, so the picture's centre is
             // mapped to the form.
             QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {},
                                picture->mapTo(form, picture->rect().center()));
         }},
    };
    for (const auto& [way, doubleClick] : ways) {
        for (const Picture& picture : pictures) {
            SCOPED_TRACE(std::string(picture.name) + ", " + way);
            if (picture.mode) {
                Click(picture.mode);
                Pages()->setCurrentIndex(picture.page);
            }
            // Cleared for each picture so the expectations cover only this double-click.
            desktop.transcript.clear();
            desktop.opened.clear();
            desktop.answers = picture.answers;
            auto* image = Control<toolkit::Image>(picture.name);
            ASSERT_TRUE(image->isVisible());
            // The spy counts emissions of clicked. A count of one shows the double-click press did
            // not emit a second time.
            QSignalSpy clicks(image, &toolkit::Image::clicked);

            doubleClick(image);

            EXPECT_EQ(clicks.count(), 1);
            EXPECT_EQ(desktop.transcript, picture.shown);
            EXPECT_EQ(desktop.opened, picture.opened);
            EXPECT_EQ(form->StaticText3Caption(), picture.title);
            // Holds for Image4 as well, because its confirmation is answered no.
            EXPECT_FALSE(application->Terminated());
            ExpectInvariants();
        }
        // Closes the About box that Image1 opened before the next way begins.
        about->close();
    }
}

}  // namespace
