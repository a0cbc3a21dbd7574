// talvoren-bench view FILE: times the real main window, drawn off-screen,
// loading a file into its viewer through LoadFileIntoViewer until the first
// screen is painted, then jumping and paging through the text; prints the
// times and the program's peak memory.

#include "bench/BenchCommands.h"

#include "engine/UnitAlgorithm.h"
#include "toolkit/shell/Application.h"
#include "toolkit/viewer/Viewer.h"
#include "ui/UnitAbout.h"
#include "ui/UnitInterface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

double PeakMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// Counts the paints of the viewer and notes when the first one that shows
// text ended. The paint runs inside the filter so that its end is seen;
// the loader's last progress step may already paint the whole window.
class PaintWatcher final : public QObject {
public:
    explicit PaintWatcher(const toolkit::Viewer& viewer) : viewer_(viewer) {}

    int paints = 0;
    std::optional<Clock::time_point> firstWithText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || inside_)
            return QObject::eventFilter(watched, event);
        inside_ = true;
        QCoreApplication::sendEvent(watched, event);
        inside_ = false;
        ++paints;
        if (!firstWithText && (viewer_.LineCount() > 1 || !viewer_.LineText(0).isEmpty()))
            firstWithText = Clock::now();
        return true;
    }

private:
    const toolkit::Viewer& viewer_;
    bool inside_ = false;
};

// Runs the event loop until the viewer has painted since `before` paints;
// false when nothing was painted within a few seconds.
bool WaitForPaint(const PaintWatcher& watcher, int before) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (watcher.paints == before) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The time from an action to the end of the viewer's next paint, in seconds.
double TimeToPaint(const PaintWatcher& watcher, const std::function<void()>& action) {
    const int before = watcher.paints;
    const Clock::time_point start = Clock::now();
    action();
    WaitForPaint(watcher, before);
    return Seconds(Clock::now() - start);
}

void SendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&widget, &release);
}

int Measure(const std::string& file, TForm1& form) {
    auto* viewer = form.findChild<toolkit::Viewer*>(QStringLiteral("RichEdit1"));
    if (!viewer) {
        std::fprintf(stderr, "The window has no viewer\n");
        return 1;
    }
    PaintWatcher watcher(*viewer);
    viewer->viewport()->installEventFilter(&watcher);
    QCoreApplication::processEvents();

    std::error_code error;
    const auto bytes = static_cast<double>(std::filesystem::file_size(file, error));
    if (error) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.message().c_str());
        return 1;
    }

    const Clock::time_point start = Clock::now();
    try {
        LoadFileIntoViewer(file);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "The load failed: %s\n", failure.what());
        return 1;
    }
    const Clock::time_point loaded = Clock::now();
    const Clock::time_point deadline = loaded + std::chrono::seconds(10);
    while (!watcher.firstWithText && bytes > 0 && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!watcher.firstWithText && bytes > 0) {
        std::fprintf(stderr, "The viewer never painted the text\n");
        return 1;
    }
    const Clock::time_point painted = watcher.firstWithText.value_or(loaded);
    const double peak = PeakMiB();

    std::printf("view %s: %.0f bytes, %d lines in the viewer\n", file.c_str(), bytes, viewer->LineCount());
    std::printf("  load (LoadFileIntoViewer returns)  %9.3f s\n", Seconds(loaded - start));
    std::printf("  wall time, start to first paint    %9.3f s\n", Seconds(painted - start));
    std::printf("  peak memory of the program         %9.1f MiB (%.2f x the file)\n", peak,
                bytes > 0 ? peak * 1024 * 1024 / bytes : 0.0);

    // The viewer's own share: the same text handed over again, to the paint.
    std::string text = viewer->Text();
    TimeToPaint(watcher, [&] { viewer->Clear(); });
    const double handover = TimeToPaint(watcher, [&] { viewer->SetText(std::move(text)); });
    std::printf("  viewer alone, text set to painted  %9.3f s\n", handover);

    QScrollBar* bar = viewer->verticalScrollBar();
    const std::pair<const char*, std::function<void()>> jumps[] = {
        {"scroll bar to the middle", [&] { bar->setValue(bar->maximum() / 2); }},
        {"scroll bar to the end", [&] { bar->setValue(bar->maximum()); }},
        {"scroll bar to a third", [&] { bar->setValue(bar->maximum() / 3); }},
        {"Ctrl+End", [&] { SendKey(*viewer, Qt::Key_End, Qt::ControlModifier); }},
        {"Ctrl+Home", [&] { SendKey(*viewer, Qt::Key_Home, Qt::ControlModifier); }},
    };
    for (const auto& [name, jump] : jumps)
        std::printf("  %-33s %9.2f ms\n", name, 1000 * TimeToPaint(watcher, jump));

    TimeToPaint(watcher, [&] { bar->setValue(bar->maximum() / 2); });
    constexpr int kPages = 200;
    double slowest = 0;
    double total = 0;
    for (int i = 0; i < kPages; ++i) {
        const double page = TimeToPaint(watcher, [&] { SendKey(*viewer, Qt::Key_PageDown, Qt::ShiftModifier); });
        slowest = std::max(slowest, page);
        total += page;
    }
    std::printf("  Shift+PageDown from the middle     %9.2f ms each, %.2f ms the slowest of %d\n",
                1000 * total / kPages, 1000 * slowest, kPages);

    // Last, since the copy holds the whole text once more, as UTF-16.
    const double copy = TimeToPaint(watcher, [&] {
        SendKey(*viewer, Qt::Key_A, Qt::ControlModifier);
        SendKey(*viewer, Qt::Key_C, Qt::ControlModifier);
    });
    std::printf("  Ctrl+A, Ctrl+C (all of it copied)  %9.3f s\n", copy);
    return 0;
}

int ViewCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1)
        throw bench::UsageError{"view takes one file"};
    const std::string& file = arguments.front();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "talvoren-bench";
    char* argv[] = {name, nullptr};
    QApplication qt(argc, argv);

    toolkit::Application application;
    application.Initialize();
    auto* form = application.CreateForm<TForm1>();
    application.CreateForm<TAboutBox>();
    application.ShowMainForm();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (!(form->windowHandle() && form->windowHandle()->isExposed()) && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    return Measure(file, *form);
}

const bench::CommandRegistration kView({"view", "FILE", ViewCommand});

}  // namespace
