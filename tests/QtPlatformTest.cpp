/*
 * Tests the Qt side of toolkit: the error box's text rules, RunHandler turning escaping exceptions
 * into an error box, the real question, information and error boxes, the ProgressView widget
 * drawing a ProgressBar, and Edit with FileNameText. The QtPlatform fixture checks after each test
 * that no top-level window remains once deferred deletions have run. BoxAnswerer answers a real
 * modal box from a timer that polls for the active modal widget; each one lives in its own block
 * so its timer stops before the next box. ProgressViewShown shows a real view and measures its
 * fill against the bar's position.
 */
#include "platform/Exceptions.h"
#include "tests/support/ScriptedDesktop.h"
#include "toolkit/shell/ErrorBox.h"
#include "toolkit/widgets/Edit.h"
#include "toolkit/widgets/ProgressView.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <random>

using namespace testing_support;
using toolkit::MessageKind;

namespace {

class QtPlatform : public ::testing::Test {
protected:
    void TearDown() override {
        // Widgets released with deleteLater are only gone once DeferredDelete events are
        // delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "a window was left behind";
    }
};

TEST(ErrorBoxRules, AFullStopFollowsAMessageThatEndsInACharacterAboveIt) {
    // A full stop is added only when the last character is above '.' in value: ',' '-' '!' and
    // blank lie below it and get none, while '/' '0' and a high byte do. An empty message stays
    // empty.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"File not found", "File not found."},
        {"Ends in a full stop.", "Ends in a full stop."},
        {"Ends in a comma,", "Ends in a comma,"},
        {"Ends in a blank ", "Ends in a blank "},
        {"Ends in a bang!", "Ends in a bang!"},
        {"Ends in a hyphen-", "Ends in a hyphen-"},
        {"Ends in a slash/", "Ends in a slash/."},
        {"Ends in a digit 0", "Ends in a digit 0."},
        {"Ends in \xe9", "Ends in \xe9."},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(toolkit::ErrorBoxText(message), shown) << '"' << message << '"';
}

TEST(ErrorBoxRules, TheCaptionIsTheProgramFileNameCutAtItsFirstFullStop) {
    // The name is cut at its first full stop after the directory part (the "a.b" directory is not
    // cut), then capitalised with the rest in lower case; a name starting with a full stop gives
    // an empty title.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/Talvoren", "Talvoren"},
        {"/opt/TALVOREN.EXE", "Talvoren"},
        {"/home/a.b/talvoren.bin.old", "talvoren"},
        {"relative/MyTool", "Mytool"},
        {"Talvoren", "Talvoren"},
        {"/x/.hidden", ""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(toolkit::TitleFromProgramFile(path), title) << path;
}

TEST(ErrorBoxRules, AnEscapingErrorEndsTheHandlerAndIsShown) {
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { throw platform::EInOutError(2); }, "File not found."},
        {[] { throw platform::EInvalidOperation("TProgressBar property out of range"); },
         "TProgressBar property out of range."},
        {[] { throw std::bad_alloc(); }, "Out of memory."},
    };
    for (const auto& [raiser, shown] : cases) {
        const std::function<void()>& raise = raiser;
        ScriptedDesktop desktop;
        // Sends the boxes to the scripted desktop for this scope.
        toolkit::DesktopOverride answering(desktop);
        bool afterTheError = false;
        toolkit::RunHandler([&] {
            raise();
            afterTheError = true;
        });
        // The throw ends the handler, so the line after it never runs.
        EXPECT_FALSE(afterTheError);
        EXPECT_EQ(desktop.messages, std::vector{ErrorBox(shown)});
    }
}

// Runs `answer` on the modal message box as soon as it shows.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<void(QMessageBox&)> answer) : answer_(std::move(answer)) {
        // While the modal box's own event loop runs, the timer finds the box; stopping it first
        // makes the answer run only once.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                timer_.stop();
                answer_(*box);
            }
        });
        timer_.start(5);
    }

private:
    std::function<void(QMessageBox&)> answer_;
    QTimer timer_;
};

struct SeenBox {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton, escapeButton;
    Qt::WindowModality modality = Qt::NonModal;
    // Stays -1 until Look measures the box.
    int offCentre = -1;
};

SeenBox Look(QMessageBox& box) {
    SeenBox seen{box.windowTitle(), box.text(), box.icon(), {}, {}, {}, box.windowModality(), -1};
    for (QAbstractButton* button : box.buttons())
        seen.buttons << button->text();
    if (box.defaultButton())
        seen.defaultButton = box.defaultButton()->text();
    if (box.escapeButton())
        seen.escapeButton = box.escapeButton()->text();
    // Manhattan distance between the centre of the box's frame and the centre of its screen.
    seen.offCentre = (box.frameGeometry().center() - box.screen()->geometry().center()).manhattanLength();
    return seen;
}

TEST_F(QtPlatform, TheRealQuestionBoxesLookAndAnswerAsTheUserExpects) {
    SeenBox seen;
    bool yes = false;
    {
        BoxAnswerer enter([&](QMessageBox& box) {
            seen = Look(box);
            // Return takes the default button, so the answer is Yes.
            QTest::keyClick(&box, Qt::Key_Return);
        });
        yes = toolkit::AskConfirmation("Do you really want to exit now?");
    }
    EXPECT_TRUE(yes);
    EXPECT_EQ(seen.caption, "Confirm");
    EXPECT_EQ(seen.text, "Do you really want to exit now?");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons.size(), 2);
    EXPECT_EQ(seen.defaultButton, "&Yes");
    EXPECT_EQ(seen.escapeButton, "&No");
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_LE(seen.offCentre, 2);

    {
        // Escape takes the escape button, No, so the answer is false.
        BoxAnswerer escape([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        yes = toolkit::AskConfirmation("Do you really want to exit now?");
    }
    EXPECT_FALSE(yes);

    {
        BoxAnswerer escape([&](QMessageBox& box) {
            seen = Look(box);
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        // With OK as the only button, it is both default and escape, so Escape closes the box.
        toolkit::ShowInformation("Exiting the application.");
    }
    EXPECT_EQ(seen.caption, "Information");
    EXPECT_EQ(seen.text, "Exiting the application.");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(seen.defaultButton, "OK");
    EXPECT_EQ(seen.escapeButton, "OK");
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
}

TEST_F(QtPlatform, TheRealErrorBoxShowsTheMessageUnderTheProgramTitle) {
    SeenBox seen;
    {
        BoxAnswerer ok([&](QMessageBox& box) {
            seen = Look(box);
            QTest::keyClick(&box, Qt::Key_Return);
        });
        toolkit::RunHandler([] { throw platform::EInOutError(2); });
    }
    EXPECT_EQ(seen.caption.toStdString(), toolkit::ApplicationTitle());
    // By the caption rule, the test program's own file name becomes "Qtplatformtest".
    EXPECT_EQ(seen.caption, "Qtplatformtest");
    EXPECT_EQ(seen.text, "File not found.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
}

// Counts the times a widget is painted.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Counts paint events but never filters them out.
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

class ProgressViewShown : public QtPlatform {
protected:
    void SetUp() override {
        // The view is sized and shown, and the test waits for it to be exposed so it can actually
        // paint.
        view->resize(553, 22);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override {
        // The view is destroyed before the base teardown checks for leftover windows.
        view.reset();
        QtPlatform::TearDown();
    }

    // The filled width when the bar is full.
    int Full() {
        // The position is restored after reading the full width, so the caller's state is
        // unchanged.
        const auto position = bar.Position();
        bar.SetPosition(bar.Max());
        const int full = view->FilledWidth();
        bar.SetPosition(position);
        return full;
    }

    std::unique_ptr<toolkit::ProgressView> view = std::make_unique<toolkit::ProgressView>();
    // Declared after view, so it is initialised from the view that already exists.
    windowstate::ProgressBar& bar = view->Bar();
};

TEST_F(ProgressViewShown, AlwaysShowsThePositionInProportionToTheRange) {
    // A fixed seed gives the same sequence on every run.
    std::mt19937 random(3);
    for (std::int32_t max : {1, 7, 549, 1000, 1'000'003, std::numeric_limits<std::int32_t>::max()}) {
        bar.SetMax(max);
        const std::int64_t full = Full();
        ASSERT_GT(full, 500);
        // The range reaches 10 beyond each end, so clamping is exercised too.
        std::uniform_int_distribution<std::int64_t> anywhere(-10, std::int64_t{max} + 10);
        std::int64_t stepping = 0;
        for (int i = 0; i < 3000; ++i) {
            // Jumps anywhere, and steps of 100 as a file transform makes.
            const std::int64_t position = i % 2 ? anywhere(random) : (stepping += 100);
            bar.SetPosition(position);
            // The fill must be the floor of full * position / max, computed in 64 bits.
            EXPECT_EQ(view->FilledWidth(), full * bar.Position() / max) << "max " << max << ", position " << position;
        }
    }
}

TEST_F(ProgressViewShown, RedrawsOnlyWhenTheFillGrows) {
    bar.SetMax(1'000'000);
    bar.SetPosition(0);
    const int full = Full();
    PaintCounter counter(*view);
    for (std::int32_t i = 0; i <= 1'000'000; ++i)
        bar.SetPosition(i);
    // Painted while the loop ran, without the event loop's help.
    EXPECT_GT(counter.paints, 0);
    // At most one paint per pixel of fill plus one: the view repaints only when the fill grows.
    EXPECT_LE(counter.paints, full + 1);
    EXPECT_EQ(view->FilledWidth(), full);
}

TEST_F(ProgressViewShown, AnEmptyRangeShowsAnEmptyBarThatStaysStill) {
    bar.SetPosition(100);
    bar.SetMax(0);
    bar.SetPosition(5);
    EXPECT_EQ(view->FilledWidth(), 0);
    PaintCounter counter(*view);
    // Running the event loop for 150 ms brings out any pending repaint; none may come.
    QTest::qWait(150);
    EXPECT_EQ(counter.paints, 0);

    // A refused maximum leaves the bar as it was drawn.
    bar.SetMax(10);
    bar.SetPosition(5);
    const int half = view->FilledWidth();
    // The refused maximum must not redraw the bar.
    EXPECT_THROW(bar.SetMax(-1), platform::EInvalidOperation);
    EXPECT_EQ(view->FilledWidth(), half);
}

TEST_F(QtPlatform, EditsHoldAtMostQtsUsualLimit) {
    toolkit::Edit edit;
    // toolkit::Edit keeps 32,767 characters, Qt's usual QLineEdit limit.
    edit.setText(QString(100'000, QLatin1Char('k')));
    EXPECT_EQ(edit.text().size(), 32'767);
}

TEST_F(QtPlatform, AFileNameIsReadBackByteForByteUntilTheUserChangesIt) {
    toolkit::Edit edit;
    toolkit::FileNameText name(edit);
    // The bytes cannot be represented in the system encoding, so the edit's text alone could not
    // give them back.
    const std::string bytes = "/tmp/caf\xe9-\xff\xfe.bin";  // not valid in the system's encoding
    name.SetText(bytes);
    // Until the user edits, Text returns the exact bytes given to SetText.
    EXPECT_EQ(name.Text(), bytes);
    EXPECT_FALSE(edit.text().isEmpty());

    // Moves the cursor to the end so the typed letter is appended.
    edit.end(false);
    QTest::keyClicks(&edit, "x");
    const std::string typed = name.Text();
    // After typing, the name is read from the edit's contents, so the original bytes are no longer
    // returned.
    EXPECT_NE(typed, bytes);
    EXPECT_EQ(typed.back(), 'x');

    name.SetText("/tmp/plain");
    EXPECT_EQ(edit.text(), "/tmp/plain");
    EXPECT_EQ(name.Text(), "/tmp/plain");
}

}  // namespace
