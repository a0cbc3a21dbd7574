#include "ui/UnitAbout.h"

#include "toolkit/shell/ErrorBox.h"
#include "toolkit/shell/QtDesktop.h"
#include "toolkit/widgets/Colours.h"
#include "toolkit/widgets/Fonts.h"
#include "ui/Pictures.h"
#include "ui_UnitAbout.h"

#include <QKeyEvent>

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox() : ui_(std::make_unique<Ui::TAboutBox>()) {
    AboutBox = this;
    ui_->setupUi(this);
    toolkit::UseStandInFonts(*this);
    // A window of its own beside the main window, not kept above it; a fixed
    // frame with a close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui_->Image1->setPicture(pictures::IconOf(pictures::Icon::Program));
    toolkit::Bind(ui_->OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

TAboutBox::~TAboutBox() {
    if (AboutBox == this)
        AboutBox = nullptr;
}

void TAboutBox::Show() {
    show();
    // Only once shown does the box know its frame, which centring counts in.
    if (!placed_) {
        toolkit::CentreOnScreen(*this);
        placed_ = true;
    }
    raise();
    activateWindow();
}

void TAboutBox::OKButtonClick(QObject*) { close(); }

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // No button of the box answers Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::paintEvent(QPaintEvent*) { toolkit::PaintBackground(*this, toolkit::Colour::BtnShadow); }
