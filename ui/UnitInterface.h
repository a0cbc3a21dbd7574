#pragma once

// The main window: the side menu and its modes, the file panel, the viewer,
// the status line and the progress bar. It is also the shared window state
// that the cipher engine reports into.

#include "toolkit/shell/Desktop.h"
#include "toolkit/widgets/Captions.h"
#include "toolkit/widgets/Edit.h"
#include "windowstate/SharedState.h"

#include <QWidget>

#include <memory>
#include <string>
#include <string_view>

namespace Ui {
class TForm1;
}

// The title caption holds the mode: ECB and CBC hold exactly while it reads
// their titles; the start and About titles are no mode.
inline constexpr std::string_view kStartTitle = "  T A L V O R E N  ";
inline constexpr std::string_view kAboutTitle = "  A B O U T  ";
inline constexpr std::string_view kEcbTitle = "  E L E C T R O N I C  C O D E  B O O K  ";
// "C H I P E R" is how the title has always been spelt, and the actions
// compare the caption with it byte for byte: keep it.
inline constexpr std::string_view kCbcTitle = "  C H I P E R   B L O C K   C H A I N I N G  ";

inline constexpr std::string_view kKeyLengthMessage = "Key length must be 8 character or more";
inline constexpr std::string_view kHelpFile = "TalvorenHelp.chm";

class TForm1 : public QWidget, public windowstate::SharedWindow {
    Q_OBJECT

public:
    // Becomes Form1 before its controls are built; hidden until shown.
    TForm1();
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The controls the engine reports into; the layout holds them all, with
    // the role of each.
    windowstate::TextControl& Edit1() override { return *edit1Text_; }  // file-name field
    windowstate::TextControl& RichEdit1() override;                      // viewer
    windowstate::TextControl& Label3() override { return *label3Text_; }  // status line
    windowstate::ProgressBar& ProgressBar1() override;

    // The title caption, StaticText3, whose text is the mode.
    std::string StaticText3Caption() const { return staticText3Text_->Text(); }

    toolkit::FileDialog OpenDialog1{toolkit::FileDialogKind::Open};  // Browse's
    toolkit::FileDialog SaveDialog1{toolkit::FileDialogKind::Save};  // the output of Encrypt and Decrypt

    // The handlers, each named for the control whose click it takes.
    void Image1Click(QObject* Sender);   // the About picture: the About view and box
    void Image2Click(QObject* Sender);   // the ECB picture: ECB mode
    void Image3Click(QObject* Sender);   // the CBC picture: CBC mode
    void Image4Click(QObject* Sender);   // the Exit picture: ends the program once confirmed
    void Image9Click(QObject* Sender);   // the Info picture: opens the help file
    void BitBtn1Click(QObject* Sender);  // Browse: picks a file and shows it
    void BitBtn3Click(QObject* Sender);  // the Encrypt action
    void BitBtn4Click(QObject* Sender);  // the Decrypt action
    void Image10Click(QObject* Sender);  // the encryption page's help picture: the rule for keys
    void Image11Click(QObject* Sender);  // the decryption page's help picture: the same rule
    void FormShow(QObject* Sender);      // the window's first showing: the start title

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetTitle(std::string_view title);
    void ShowTitle(std::string_view title, QWidget& picture);
    void ShowMode(std::string_view title, QWidget& picture, bool initialVector);
    // The Encrypt and Decrypt actions up to their last step, which empties
    // the key fields; a return ends the run, an error leaves the fields.
    void RunEncryption();
    void RunDecryption();

    std::unique_ptr<Ui::TForm1> ui_;
    std::unique_ptr<toolkit::FileNameText> edit1Text_;
    std::unique_ptr<toolkit::CaptionText<toolkit::Label>> label3Text_;
    std::unique_ptr<toolkit::CaptionText<toolkit::StaticText>> staticText3Text_;
};
