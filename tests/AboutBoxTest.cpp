#include "Captions.h"
#include "WindowFixture.h"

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
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    const QPoint offset = about->frameGeometry().center() - about->screen()->geometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
    EXPECT_EQ(QApplication::focusWidget(), OK());
    EXPECT_TRUE(OK()->isDefault());

    auto caption = [this](const char* name) {
        return about->findChild<toolkit::Label*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(caption("StaticText1"), "  T A L V O R E N  ");
    EXPECT_EQ(caption("Label1"), "version betha");
    EXPECT_EQ(OK()->text(), "OK");
}

TEST_F(AboutBoxShown, ASecondClickMakesNoSecondBox) {
    Click("Image1");
    EXPECT_EQ(AboutBoxes(), 1);
    EXPECT_TRUE(about->isVisible());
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
    QPoint place(100, 120);
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        about->move(place);
        close();
        EXPECT_FALSE(about->isVisible());
        EXPECT_FALSE(application->Terminated());

        Click("Image1");
        ASSERT_TRUE(QTest::qWaitForWindowActive(about));
        EXPECT_EQ(about->pos(), place);
        EXPECT_EQ(AboutBoxes(), 1);
        place += QPoint(17, 11);
    }
}

TEST_F(AboutBoxShown, TheMainWindowStaysUsable) {
    Click("Image2");
    EXPECT_EQ(form->StaticText3Caption(), kEcbTitle);
    EXPECT_TRUE(about->isVisible());
}

}  // namespace
