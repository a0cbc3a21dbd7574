#pragma once

// The program as it starts: the application object, the main window and the
// hidden About box, with the main window shown and a scripted desktop. Each
// test must end with every window gone.

#include "tests/support/ScriptedDesktop.h"
#include "toolkit/shell/Application.h"
#include "ui/UnitAbout.h"
#include "ui/UnitInterface.h"
#include "windowstate/SharedState.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace testing_support {

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LoadedSize = 0;
        PadCount = 0;
        application.emplace();
        application->Initialize();
        form = application->CreateForm<TForm1>();
        about = application->CreateForm<TAboutBox>();
        application->ShowMainForm();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }

    void TearDown() override {
        application.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "a window outlived the program";
        EXPECT_EQ(Form1, nullptr);
        EXPECT_EQ(AboutBox, nullptr);
    }

    // A control of the main window by its name.
    template <class Widget = QWidget>
    Widget* Control(const char* name) const {
        auto* widget = form->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void Click(const char* name) { QTest::mouseClick(Control(name), Qt::LeftButton); }

    ScriptedDesktop desktop;
    toolkit::DesktopOverride answering{desktop};
    std::optional<toolkit::Application> application;
    TForm1* form = nullptr;
    TAboutBox* about = nullptr;
};

}  // namespace testing_support
