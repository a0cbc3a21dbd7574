/*
 * Implements the desktop with Qt: application-modal message boxes centred on the screen, file
 * dialogs, and the system's default opener. Names are converted with EncodeFileName and
 * DecodeFileName wherever they cross into or out of Qt.
 */
#include "toolkit/shell/QtDesktop.h"

#include "toolkit/widgets/Texts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>

namespace toolkit {

namespace {

// A message box that stands in the middle of the screen, not over the
// window that happens to be active.
class CentredMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        CentreOnScreen(*this);
    }
};

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Error:
        break;
    }
    // Error, and any value the switch does not name, gives the critical icon.
    return QMessageBox::Critical;
}

}  // namespace

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window.frameGeometry().size();
    // Centres the frame against the whole screen geometry. Example: a screen 1920 wide at x 0 and
    // a frame 400 wide give x = 760.
    window.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

bool QtDesktop::ShowMessage(const MessageRequest& request) {
    CentredMessageBox box(IconOf(request.kind), QString::fromLocal8Bit(request.caption),
                          QString::fromLocal8Bit(request.text), QMessageBox::NoButton);
    box.setWindowModality(Qt::ApplicationModal);
    if (request.kind == MessageKind::Confirmation) {
        QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        // No is also the escape button, so any way of closing the box other than Yes returns
        // false.
        return box.clickedButton() == yes;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    // Only a confirmation can answer false; every other kind returns true once the box is closed.
    return true;
}

std::optional<std::string> QtDesktop::ChooseFile(FileDialogKind kind, const std::string& offered) {
    QFileDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    if (kind == FileDialogKind::Open) {
        // A typed name of a file that does not exist is accepted as well.
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog does not ask before an existing file is overwritten.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!offered.empty())
        dialog.selectFile(DecodeFileName(offered));
    // Cancelling, or accepting with no file selected, gives no name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return EncodeFileName(dialog.selectedFiles().constFirst());
}

void QtDesktop::OpenDocument(const std::string& fileName) {
    // No shell and no command line: the desktop's opener gets a file URL.
    const QString path = QDir::current().absoluteFilePath(DecodeFileName(fileName));
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace toolkit
