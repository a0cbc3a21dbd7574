#include "ui/UnitInterface.h"

#include "engine/UnitAlgorithm.h"
#include "platform/FileSystem.h"
#include "toolkit/shell/ErrorBox.h"
#include "toolkit/widgets/Fonts.h"
#include "ui/Pictures.h"
#include "ui/UnitAbout.h"
#include "ui_UnitInterface.h"

#include <QShowEvent>

#include <cstdint>

using toolkit::Bind;
using toolkit::Image;

namespace {

// The words in which the two twin actions differ.
struct ActionTexts {
    std::string_view outputIsInput;
    std::string_view noInput;
    std::string_view offerToView;
    std::string_view opening;
};

constexpr ActionTexts kEncryptTexts{
    "Output file must differ from the file to be encrypted",
    "File to be encrypted?",
    "Do you want to see the encrypted file now?",
    "Opening the encrypted file",
};

constexpr ActionTexts kDecryptTexts{
    "Output file must differ from the file to be decrypted",
    "File to be decrypted?",
    "Do you want to see the decrypted file now?",
    "Opening the decrypted file",
};

constexpr std::size_t kShortestKey = 8;

void Inform(std::string_view text) { toolkit::ShowInformation(std::string(text)); }

// A key or vector as the engine's 8-bit string: the field's UTF-8 bytes, so
// that no character typed is lost. Lengths count these bytes, which is what
// the blocks and the file format are made of.
std::string FieldBytes(const QLineEdit& field) { return field.text().toUtf8().toStdString(); }

// The key tests both actions start with; false when the run ends.
bool KeyAccepted(const std::string& key) {
    if (key.empty()) {
        Inform("Key?");
        return false;
    }
    if (key.size() < kShortestKey) {
        Inform(kKeyLengthMessage);
        return false;
    }
    if (key.size() > static_cast<std::size_t>(kBlockBufferSize)) {
        Inform(engine::kKeyTooLongMessage);
        return false;
    }
    return true;
}

// Zero bytes that complete the last block of the loaded file, in signed
// 32-bit arithmetic where % keeps the sign of the size: a failed load (-1)
// gives k + 1, never written: the engine refuses that size before it opens
// a file.
std::int32_t PadCountFor(std::int32_t size, std::int32_t k) {
    const std::int32_t pad = k - size % k;
    return pad == k ? 0 : pad;
}

// Asks for the output file and makes sure it exists, then wants a file to
// work on; false when the run ends.
bool OutputReady(toolkit::FileDialog& saveDialog, const std::string& input, const ActionTexts& texts) {
    if (!saveDialog.Execute())
        return false;
    const std::string& output = saveDialog.FileName();
    // Writing the output truncates it first: the input would be lost.
    if (platform::SameExistingFile(output, input)) {
        Inform(texts.outputIsInput);
        return false;
    }
    // Only where nothing stands under the name: an existing pipe or device
    // is not opened here, or its reader would see the end before the run.
    if (!platform::AnythingExists(output))
        platform::FileCreateEmpty(output);
    if (input.empty()) {
        Inform(texts.noInput);
        return false;
    }
    return true;
}

void OfferToView(const std::string& output, const ActionTexts& texts) {
    if (!toolkit::AskConfirmation(std::string(texts.offerToView)))
        return;
    Inform(texts.opening);
    LoadFileIntoViewer(output);
}

}  // namespace

TForm1::TForm1() : ui_(std::make_unique<Ui::TForm1>()) {
    Form1 = this;
    ui_->setupUi(this);
    toolkit::UseStandInFonts(*this);
    // The window opens at 131, 51 on the screen, where it was laid out; the
    // .ui file keeps its size only.
    move(131, 51);
    setWindowIcon(pictures::IconOf(pictures::Icon::Program));

    edit1Text_ = std::make_unique<toolkit::FileNameText>(*ui_->Edit1);
    label3Text_ = std::make_unique<toolkit::CaptionText<toolkit::Label>>(*ui_->Label3);
    staticText3Text_ = std::make_unique<toolkit::CaptionText<toolkit::StaticText>>(*ui_->StaticText3);

    for (Image* about : {ui_->Image1, ui_->Image6})
        about->setPicture(pictures::IconOf(pictures::Icon::About));
    for (Image* ecb : {ui_->Image2, ui_->Image7})
        ecb->setPicture(pictures::IconOf(pictures::Icon::Ecb));
    for (Image* cbc : {ui_->Image3, ui_->Image8})
        cbc->setPicture(pictures::IconOf(pictures::Icon::Cbc));
    for (Image* info : {ui_->Image9, ui_->Image10, ui_->Image11})
        info->setPicture(pictures::IconOf(pictures::Icon::Info));
    ui_->Image4->setPicture(pictures::IconOf(pictures::Icon::Exit));
    ui_->Image5->setPicture(pictures::IconOf(pictures::Icon::Program));
    ui_->BitBtn1->setIcon(pictures::GlyphOf(pictures::Glyph::Browse));
    ui_->BitBtn3->setIcon(pictures::GlyphOf(pictures::Glyph::KeyPage));
    ui_->BitBtn4->setIcon(pictures::GlyphOf(pictures::Glyph::KeyPage));

    Bind(ui_->Image1, &Image::clicked, this, &TForm1::Image1Click);
    Bind(ui_->Image2, &Image::clicked, this, &TForm1::Image2Click);
    Bind(ui_->Image3, &Image::clicked, this, &TForm1::Image3Click);
    Bind(ui_->Image4, &Image::clicked, this, &TForm1::Image4Click);
    Bind(ui_->Image9, &Image::clicked, this, &TForm1::Image9Click);
    Bind(ui_->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    Bind(ui_->BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    Bind(ui_->BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    Bind(ui_->Image10, &Image::clicked, this, &TForm1::Image10Click);
    Bind(ui_->Image11, &Image::clicked, this, &TForm1::Image11Click);
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

windowstate::TextControl& TForm1::RichEdit1() { return *ui_->RichEdit1; }

windowstate::ProgressBar& TForm1::ProgressBar1() { return ui_->ProgressBar1->Bar(); }

void TForm1::SetTitle(std::string_view title) { staticText3Text_->SetText(std::string(title)); }

void TForm1::showEvent(QShowEvent* event) {
    // A window restored by the desktop is no new showing.
    if (!event->spontaneous())
        toolkit::RunHandler([this] { FormShow(this); });
    QWidget::showEvent(event);
}

void TForm1::paintEvent(QPaintEvent*) { toolkit::PaintBackground(*this, toolkit::Colour::BtnShadow); }

void TForm1::FormShow(QObject*) { SetTitle(kStartTitle); }

// The title caption and, beside it, the one picture of the entry that chose it.
void TForm1::ShowTitle(std::string_view title, QWidget& picture) {
    SetTitle(title);
    for (QWidget* each : {static_cast<QWidget*>(ui_->Image6), static_cast<QWidget*>(ui_->Image7),
                          static_cast<QWidget*>(ui_->Image8)})
        each->setVisible(each == &picture);
}

// A mode: the key pages shown and usable, the initial vector only for CBC.
void TForm1::ShowMode(std::string_view title, QWidget& picture, bool initialVector) {
    ShowTitle(title, picture);
    ui_->Panel10->setVisible(true);
    ui_->Panel10->setEnabled(true);
    ui_->PageControl1->setVisible(true);
    ui_->StaticText8->setVisible(initialVector);
    ui_->Edit5->setVisible(initialVector);
}

// About: leave any mode, reset the file panel's state and show the box.
void TForm1::Image1Click(QObject*) {
    ShowTitle(kAboutTitle, *ui_->Image6);
    ProgressBar1().SetPosition(0);
    Edit1().Clear();
    Label3().Clear();
    ui_->Panel10->setEnabled(false);
    ui_->PageControl1->setVisible(false);
    AboutBox->Show();
}

void TForm1::Image2Click(QObject*) { ShowMode(kEcbTitle, *ui_->Image7, false); }

void TForm1::Image3Click(QObject*) { ShowMode(kCbcTitle, *ui_->Image8, true); }

void TForm1::Image4Click(QObject*) {
    if (!toolkit::AskConfirmation("Do you really want to exit now?"))
        return;
    toolkit::ShowInformation("Exiting the application.");
    close();
}

void TForm1::Image9Click(QObject*) { toolkit::OpenWithDefaultProgram(std::string(kHelpFile)); }

void TForm1::BitBtn1Click(QObject*) {
    RichEdit1().Clear();
    Label3().Clear();
    if (OpenDialog1.Execute())
        LoadFileIntoViewer(OpenDialog1.FileName());
}

void TForm1::BitBtn3Click(QObject*) {
    RunEncryption();
    // Also after a rejected or cancelled run: the user types them again.
    ui_->Edit2->clear();
    ui_->Edit5->clear();
}

void TForm1::RunEncryption() {
    ProgressBar1().SetPosition(0);
    const std::string key = FieldBytes(*ui_->Edit2);
    if (!KeyAccepted(key))
        return;
    const auto k = static_cast<std::int32_t>(key.size());
    const std::string initialVector = FieldBytes(*ui_->Edit5);
    if (StaticText3Caption() == kCbcTitle && initialVector.size() != key.size()) {
        Inform("Initial Vector length must be the same as key length");
        return;
    }
    PadCount = PadCountFor(LoadedSize, k);

    const std::string input = Edit1().Text();
    if (!OutputReady(SaveDialog1, input, kEncryptTexts))
        return;
    const std::string output = SaveDialog1.FileName();
    const std::string mode = StaticText3Caption();
    if (mode == kEcbTitle)
        EncryptFileECB(input, output, key);
    else if (mode == kCbcTitle)
        EncryptFileCBC(input, output, key, initialVector);
    OfferToView(output, kEncryptTexts);
}

void TForm1::BitBtn4Click(QObject*) {
    RunDecryption();
    ui_->Edit3->clear();
}

// The twin of the encryption, with no initial vector and no pad count: the
// encrypted file holds both.
void TForm1::RunDecryption() {
    ProgressBar1().SetPosition(0);
    const std::string key = FieldBytes(*ui_->Edit3);
    if (!KeyAccepted(key))
        return;

    const std::string input = Edit1().Text();
    if (!OutputReady(SaveDialog1, input, kDecryptTexts))
        return;
    const std::string output = SaveDialog1.FileName();
    const std::string mode = StaticText3Caption();
    if (mode == kEcbTitle)
        DecryptFileECB(input, output, key);
    else if (mode == kCbcTitle)
        DecryptFileCBC(input, output, key);
    OfferToView(output, kDecryptTexts);
}

void TForm1::Image10Click(QObject*) { Inform(kKeyLengthMessage); }

void TForm1::Image11Click(QObject*) { Inform(kKeyLengthMessage); }
