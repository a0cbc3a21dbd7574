#include "Captions.h"
#include "Exceptions.h"
#include "ProgressView.h"
#include "TestFiles.h"
#include "UnitAlgorithm.h"
#include "Viewer.h"
#include "WindowFixture.h"

#include <QPushButton>
#include <QTabWidget>

using namespace testing_support;

namespace {

class MainWindow : public WindowFixture {
protected:
    windowstate::ProgressBar& Bar() { return form->ProgressBar1(); }
    TempDir dir;
};

TEST_F(MainWindow, StartsAsTheUserFirstSeesIt) {
    EXPECT_EQ(Form1, static_cast<SharedWindow*>(form));
    EXPECT_EQ(form->windowTitle(), "Talvoren");
    EXPECT_EQ(form->size(), QSize(788, 589));
    EXPECT_EQ(form->pos(), QPoint(131, 51));

    EXPECT_EQ(form->StaticText3Caption(), kStartTitle);
    EXPECT_TRUE(Control("Image6")->isVisible());
    EXPECT_FALSE(Control("Image7")->isVisible());
    EXPECT_FALSE(Control("Image8")->isVisible());
    EXPECT_TRUE(Control("Panel10")->isVisible());
    EXPECT_FALSE(Control("Panel10")->isEnabled());
    EXPECT_FALSE(Control("PageControl1")->isVisible());
    EXPECT_FALSE(Control("StaticText8")->isHidden());
    EXPECT_FALSE(Control("Edit5")->isHidden());
    EXPECT_EQ(Control<QTabWidget>("PageControl1")->currentWidget(), Control("TabSheet1"));

    for (const char* edit : {"Edit1", "Edit2", "Edit3", "Edit5"})
        EXPECT_TRUE(Control<QLineEdit>(edit)->text().isEmpty()) << edit;
    EXPECT_EQ(form->Edit1().Text(), "");
    EXPECT_EQ(form->RichEdit1().Text(), "");
    EXPECT_EQ(form->Label3().Text(), "");
    EXPECT_EQ(Bar().Min(), 0);
    EXPECT_EQ(Bar().Max(), 100);
    EXPECT_EQ(Bar().Position(), 0);
    EXPECT_FALSE(about->isVisible());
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
    EXPECT_EQ(Control<QLineEdit>("Edit2")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Control<QLineEdit>("Edit3")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Control<QLineEdit>("Edit5")->echoMode(), QLineEdit::Normal);
}

TEST_F(MainWindow, ResizingMovesNoControl) {
    const char* names[] = {"Panel2", "Panel3", "Panel4", "RichEdit1", "ProgressBar1", "Panel10", "PageControl1"};
    std::vector<QRect> before;
    for (const char* name : names)
        before.push_back(Control(name)->geometry());
    for (QSize size : {QSize(300, 200), QSize(1200, 900)}) {
        form->resize(size);
        QCoreApplication::processEvents();
        for (std::size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(Control(names[i])->geometry(), before[i]) << names[i];
    }
}

TEST_F(MainWindow, TabVisitsTheFieldsOfTheFilePanelAndTheShownKeyPage) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto tabFrom = [](QWidget* start) {
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    QWidget* pages = Control<QTabWidget>("PageControl1")->focusProxy();
    if (!pages)
        pages = Control("PageControl1");

    // At start the key pages are out of reach.
    EXPECT_EQ(tabFrom(Control("BitBtn1")), Control("Edit1"));
    EXPECT_EQ(tabFrom(Control("Edit1")), Control("RichEdit1"));
    EXPECT_EQ(tabFrom(Control("RichEdit1")), Control("BitBtn1"));

    Click("Image3");
    EXPECT_EQ(tabFrom(Control("Edit1")), pages);
    EXPECT_EQ(tabFrom(Control("Edit2")), Control("BitBtn3"));
    EXPECT_EQ(tabFrom(Control("BitBtn3")), Control("Edit5"));
    EXPECT_EQ(tabFrom(Control("Edit5")), Control("RichEdit1"));

    Click("Image2");
    EXPECT_EQ(tabFrom(Control("BitBtn3")), Control("RichEdit1"));

    Control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    EXPECT_EQ(tabFrom(pages), Control("Edit3"));
    EXPECT_EQ(tabFrom(Control("Edit3")), Control("BitBtn4"));
    EXPECT_EQ(tabFrom(Control("BitBtn4")), Control("RichEdit1"));
}

TEST_F(MainWindow, BrowseShowsThePickedFileAndOffersItAgain) {
    const std::string bytes = std::string("caf\xe9\0\r\nend.", 10);
    WriteBytes(dir.File("picked"), bytes);
    desktop.files = {dir.File("picked"), std::nullopt};

    Click("BitBtn1");

    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(form->Edit1().Text(), dir.File("picked"));
    EXPECT_EQ(Control<QLineEdit>("Edit1")->text().toStdString(), dir.File("picked"));
    EXPECT_EQ(form->RichEdit1().Text(), std::string("caf\xe9.\r\nend.", 10));
    EXPECT_EQ(Control<toolkit::Viewer>("RichEdit1")->LineText(0), QStringLiteral(u"café."));
    EXPECT_EQ(form->Label3().Text(), "10 Bytes read");
    EXPECT_EQ(Control<toolkit::Label>("Label3")->text(), "10 Bytes read");
    EXPECT_EQ(LoadedSize, 10);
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
    const std::vector<ScriptedDesktop::FileDialogRequest> asked = {{Kind::Open, ""}, {Kind::Open, dir.File("picked")}};
    EXPECT_EQ(desktop.fileDialogs, asked);
}

TEST_F(MainWindow, BrowseForAMissingFileEndsInTheErrorBoxAndTheWindowGoesOn) {
    WriteBytes(dir.File("present"), "abc");
    desktop.files = {dir.File("present"), dir.File("missing"), dir.File("present")};
    Click("BitBtn1");

    Click("BitBtn1");
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0], ErrorBox("TProgressBar property out of range."));
    EXPECT_EQ(form->Edit1().Text(), dir.File("missing"));
    EXPECT_EQ(LoadedSize, -1);
    EXPECT_EQ(form->RichEdit1().Text(), "");
    EXPECT_EQ(form->Label3().Text(), "");
    EXPECT_EQ(Bar().Max(), 3);

    Click("BitBtn1");
    EXPECT_EQ(form->RichEdit1().Text(), "abc");
    EXPECT_EQ(form->Label3().Text(), "3 Bytes read");
    EXPECT_EQ(desktop.messages.size(), 1u);
}

TEST_F(MainWindow, ClosingTheMainWindowEndsTheProgramWithoutAQuestion) {
    Click("Image1");
    ASSERT_TRUE(about->isVisible());

    form->close();

    EXPECT_TRUE(application->Terminated());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(MainWindow, ClosingTheAboutBoxKeepsTheProgramRunning) {
    Click("Image1");
    about->close();
    EXPECT_FALSE(application->Terminated());
    EXPECT_TRUE(form->isVisible());
}

}  // namespace
