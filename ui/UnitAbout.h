#pragma once

// The About box: one instance, created hidden at start, shown without
// waiting. Closing it only hides it; it keeps the place it was left at.

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    // Becomes AboutBox; hidden until shown.
    TAboutBox();
    ~TAboutBox() override;
    TAboutBox(const TAboutBox&) = delete;
    TAboutBox& operator=(const TAboutBox&) = delete;

    // Makes the box visible and active, or brings it to the front when it is
    // shown already, and returns at once. The first showing centres it on
    // the screen; later ones keep its last place.
    void Show();

    void OKButtonClick(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui::TAboutBox> ui_;
    bool placed_ = false;
};

extern TAboutBox* AboutBox;
