#pragma once

// The application object: it owns the program's windows, the first of which
// is the main window, and runs the event loop until that window closes,
// whatever other window is still shown.

#include <QObject>

#include <memory>
#include <vector>

class QWidget;

namespace toolkit {

class Application final : public QObject {
public:
    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Nothing to prepare: no start-up hook is installed.
    void Initialize() {}

    // Creates a window, hidden. The form's constructor sets its global.
    template <class Form>
    Form* CreateForm() {
        auto form = std::make_unique<Form>();
        Form* created = form.get();
        Adopt(std::move(form));
        return created;
    }

    QWidget* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Shows the main window, then runs the event loop until Terminate.
    void Run();
    void ShowMainForm();

    void Terminate();
    bool Terminated() const { return terminated_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Adopt(std::unique_ptr<QWidget> form);

    std::vector<std::unique_ptr<QWidget>> forms_;
    bool running_ = false;
    bool terminated_ = false;
};

}  // namespace toolkit
