/*
 * Tests the about box that a click on Image1 opens: its size, place and focus, its drawing and
 * layout, and that it stays single and keeps its place across closes. It also checks that the main
 * window still answers while the box shows. Each test starts from SetUp, which has already clicked
 * Image1 and waited until the box is the active window.
 */
#include "tests/support/Drawing.h"
#include "tests/support/WindowFixture.h"
#include "toolkit/widgets/Captions.h"
#include "toolkit/widgets/Image.h"
#include "ui/Pictures.h"

#include <QPushButton>
#include <QScreen>

using namespace testing_support;

namespace {

class AboutBoxShown : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        Click("Image1");
        ASSERT_TRUE(about->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    }

    QPushButton* OK() { return about->findChild<QPushButton*>(QStringLiteral("OKButton")); }

    // Counts every top-level widget that is a TAboutBox, so a click that made a second box would
    // show up as 2.
    int AboutBoxes() const {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            count += qobject_cast<TAboutBox*>(window) ? 1 : 0;
        return count;
    }
};

TEST_F(AboutBoxShown, ShowsCentredWithTheFocusOnOK) {
    EXPECT_EQ(AboutBox, about);
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->size(), QSize(298, 213));
    // The frame's centre may lie at most 2 pixels, summed over both axes, from the screen's
    // centre.
    const QPoint offset = about->frameGeometry().center() - about->screen()->geometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
    // A resize request must leave the size at 298 by 213; the message states what went wrong when
    // it does not.
    about->resize(400, 300);
    EXPECT_EQ(about->size(), QSize(298, 213)) << "the box can be resized";
    EXPECT_EQ(QApplication::focusWidget(), OK());
    EXPECT_TRUE(OK()->isDefault());
    // The only control that takes the focus keeps it.
    QTest::keyClick(about, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), OK());

    auto caption = [this](const char* name) {
        return about->findChild<toolkit::Label*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(caption("StaticText1"), "  T A L V O R E N  ");
    EXPECT_EQ(caption("Label1"), "version betha");
    EXPECT_EQ(OK()->text(), "OK");
}

TEST_F(AboutBoxShown, DrawsTheProgramIconWithItsTextsInsideThePanel) {
    const QImage drawn = Drawn(*about);
    auto* picture = about->findChild<toolkit::Image*>(QStringLiteral("Image1"));
    const QRect square(PlaceIn(*about, *picture).topLeft(), QSize(toolkit::Image::kIconSize, toolkit::Image::kIconSize));
    // The pixel just past the square's bottom-right corner is the background the expected icon is
    // composed over for the comparison.
    const QColor behind = drawn.pixel(square.bottomRight() + QPoint(1, 1));
    EXPECT_LE(Difference(drawn.copy(square), IconOver(pictures::IconOf(pictures::Icon::Program), behind)), 2);

    // The title and the lines of text stand inside the panel, beside the
    // picture's frame and clear of one another.
    auto* panel = about->findChild<QWidget*>(QStringLiteral("Panel1"));
    // Panel2 joins the texts in the pairwise check, where each pair, i before j, is tested once
    // for overlap.
    std::vector<QWidget*> placed = {about->findChild<QWidget*>(QStringLiteral("Panel2"))};
    for (const char* name : {"StaticText1", "Label1", "Label2", "Label3", "Label4", "Label5"}) {
        auto* text = about->findChild<toolkit::Label*>(QString::fromLatin1(name));
        EXPECT_FALSE(text->text().isEmpty()) << name;
        placed.push_back(text);
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const std::string name = placed[i]->objectName().toStdString();
        EXPECT_TRUE(panel->rect().contains(placed[i]->geometry())) << name;
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i]->geometry().intersects(placed[j]->geometry()))
                << name << " overlaps " << placed[j]->objectName().toStdString();
    }
    EXPECT_TRUE(about->rect().contains(OK()->geometry()));
    EXPECT_FALSE(panel->geometry().intersects(OK()->geometry()));
}

TEST_F(AboutBoxShown, ASecondClickMakesNoSecondBoxAndLeavesItWhereItIs) {
    // Moving the box away from where it first appeared shows that the second click neither moves
    // it nor makes it again.
    const QPoint moved(60, 70);
    about->move(moved);
    Click("Image1");
    EXPECT_EQ(AboutBoxes(), 1);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->pos(), moved);
}

TEST_F(AboutBoxShown, EscapeLeavesItOpen) {
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_TRUE(about->isVisible());
}

TEST_F(AboutBoxShown, EveryWayOfClosingHidesItWhereItWasLeft) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"OK clicked", [this] { QTest::mouseClick(OK(), Qt::LeftButton); }},
        {"Enter", [this] { QTest::keyClick(about, Qt::Key_Return); }},
        {"Space on OK", [this] { QTest::keyClick(OK(), Qt::Key_Space); }},
        {"close box", [this] { about->close(); }},
    };
    // The place shifts by (17, 11) after each way of closing, so a box that reopened at a stale
    // position would fail the next round.
    QPoint place(100, 120);
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        about->move(place);
        close();
        EXPECT_FALSE(about->isVisible());
        // Closing the box must not end the application.
        EXPECT_FALSE(application->Terminated());

        Click("Image1");
        ASSERT_TRUE(QTest::qWaitForWindowActive(about));
        EXPECT_EQ(about->pos(), place);
        EXPECT_EQ(AboutBoxes(), 1);
        place += QPoint(17, 11);
    }
}

TEST_F(AboutBoxShown, TheMainWindowStaysUsable) {
    // Image2 is clicked with the box still open; the main form's caption changing to kEcbTitle
    // shows that the form still takes input.
    Click("Image2");
    EXPECT_EQ(form->StaticText3Caption(), kEcbTitle);
    EXPECT_TRUE(about->isVisible());
}

}  // namespace
