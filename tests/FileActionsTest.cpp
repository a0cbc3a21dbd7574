// The Encrypt and Decrypt buttons, pressed in the window with the desktop's
// boxes and dialogs answered by the test.

#include "engine/UnitAlgorithm.h"
#include "tests/support/FaultDevices.h"
#include "tests/support/ReferenceCipher.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowFixture.h"

#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sys/stat.h>

using namespace testing_support;

namespace {

// Presses the window's Encrypt and Decrypt buttons against a scripted desktop and checks what each
// press shows and leaves behind. Rows of ActionRun feed the parameterized ActionRuns fixture:
// SetUp writes the input (plain bytes, or their reference encryption for decrypting), picks it
// with Browse, clicks the mode and fills every key field. Press scripts the save dialog and the
// answers, then presses; four Expect methods compare the transcript, bar, pad count, files,
// viewer, status line and key fields with the row. FullRoad encrypts then decrypts files around
// block boundaries, and two plain tests pin the pad arithmetic and byte-counted key lengths.
const std::string kOfferEncrypted = "Do you want to see the encrypted file now?";
const std::string kOfferDecrypted = "Do you want to see the decrypted file now?";

// What one run showed, in order: the save dialog or a box with its text.
struct Shown {
    // Each value maps to one transcript line, so a list of Shown can be compared directly with the
    // desktop's transcript.
    enum What { SaveDialog, Info, Question, Error } what;
    std::string text = {};

    std::string Line() const {
        switch (what) {
        case SaveDialog: return Describe(toolkit::FileDialogKind::Save);
        case Info: return Describe(Information(text));
        case Question: return Describe(Confirmation(text));
        // Error leaves the switch and reaches the final return, so every enum value yields a line
        // without a default label.
        case Error: break;
        }
        return Describe(ErrorBox(text));
    }
};

class FileActions : public WindowFixture {
protected:
    QLineEdit* Field(const char* name) { return Control<QLineEdit>(name); }
    // The text is decoded as UTF-8, so the bytes a test passes are the bytes the window holds.
    void Type(const char* field, const std::string& utf8) { Field(field)->setText(QString::fromUtf8(utf8)); }
    std::string TextOf(const char* field) { return Field(field)->text().toUtf8().toStdString(); }
    QTabWidget* Pages() { return Control<QTabWidget>("PageControl1"); }

    // Picks a file with Browse, as a user starts; forgets what that showed.
    void Browse(const std::string& file) {
        // The open dialog will answer with this one file; the click is expected to take it.
        desktop.files = {file};
        Click("BitBtn1");
        // Clears what Browse showed so the later transcript checks see only the press; scripted
        // files and answers are not touched.
        Forget();
    }
    void Forget() {
        desktop.messages.clear();
        desktop.fileDialogs.clear();
        desktop.transcript.clear();
    }
    // Turns an expected sequence into the same wording the desktop records, in the same order.
    std::vector<std::string> Lines(const std::vector<Shown>& shown) {
        std::vector<std::string> lines;
        for (const Shown& each : shown)
            lines.push_back(each.Line());
        return lines;
    }

    // Types the key (and, to encrypt, the vector) on its page and presses
    // its button; the test has scripted the dialog and the answers.
    void PressEncrypt(const std::string& key, const std::string& initialVector) {
        // Switches to the page first so the button pressed is the one on the visible page.
        Pages()->setCurrentIndex(0);
        Type("Edit2", key);
        Type("Edit5", initialVector);
        Click("BitBtn3");
    }
    void PressDecrypt(const std::string& key) {
        // Only the decryption key is typed; the encryption page's fields keep whatever SetUp put
        // there.
        Pages()->setCurrentIndex(1);
        Type("Edit3", key);
        Click("BitBtn4");
    }

    // Base-class member, so it is built before any derived fixture member that names files inside
    // it.
    TempDir dir;
};

// ---- One run of either action, from the press to what it leaves ----------

enum class Action { Encrypt, Decrypt };
// LoadedFile keeps what Browse put in the file-name field; the other two overwrite it after the
// load.
enum class Named { LoadedFile, Nothing, MissingFile };  // the file-name field at the press
// NewFile and ExistingFile both answer with the same output path; ExistingFile also writes old
// bytes there first.
enum class Chosen { NewFile, ExistingFile, Cancel, TheInput, LinkToTheInput, FullDevice, PipeWithAReader };
// NotChecked skips the output check, used where the write is expected to fail.
enum class Left { NoFile, EmptyFile, OldBytes, Result, ResultThroughThePipe, TheInputIntact, NotChecked };
// NotChecked skips the bar check for a run whose bar position is left undecided by the table.
enum class Bar { AtZero, AtMax, NotChecked };
// AsLoaded means the status line still reads what the load left.
enum class Status { AsLoaded, Cleared, Finished, OutputShown };

struct ActionRun {
    const char* name;
    Action action;
    const char* mode;  // the picture clicked: Image2 for ECB, Image3 for CBC
    std::string key;
    std::string initialVector = {};  // typed on the encryption page
    Named named = Named::LoadedFile;
    Chosen chosen = Chosen::NewFile;
    // Answers to the view question, consumed by the run; the last one decides whether the output
    // is shown.
    std::deque<bool> answers = {};
    std::optional<std::int32_t> loadedSize = {};  // forced after the load

    // The expected transcript; an entry for SaveDialog also makes Press script the dialog's
    // answer.
    std::vector<Shown> shown;
    Bar bar;
    // Compared with kPadBefore when empty, so a run that stops before padding must leave the value
    // untouched.
    std::optional<std::int32_t> padCount;  // nothing: as before the run
    Left output;
    Status status;
    // True where an error ends the run; otherwise the run's own key fields must be empty
    // afterwards.
    bool keysKept = false;
};

// Lets gtest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const ActionRun& run, std::ostream* out) { *out << run.name; }

constexpr std::int32_t kPlainSize = 43;  // pad 5 for 8 and 16 bytes, 17 for 20
// Set before each press; it lies above every pad this file expects (at most 21), so an unchanged
// value stands out.
constexpr std::int32_t kPadBefore = 99;
constexpr std::string_view kCbcPicture = "Image3";

// Lengths chosen to sit on and just outside the accepted range of 8 to 20.
const std::string k7 = KeyOfLength(7);
const std::string k8 = KeyOfLength(8);
const std::string k16 = KeyOfLength(16);
const std::string k20 = KeyOfLength(20);
const std::string k21 = KeyOfLength(21);
// Eight spaces: exactly the minimum length, so acceptance shows blanks count toward it.
const std::string kBlanks = "        ";

using S = Shown;

// With a 43-byte input the padCount column reads 5 for 8- and 16-byte keys and 17 for a 20-byte
// key; decrypt rows leave it empty.
const ActionRun kRuns[] = {
    // Encrypt: the key, then in CBC mode the vector, are refused before the dialog.
    {.name = "EncryptEmptyKey", .action = Action::Encrypt, .mode = "Image2", .key = "", .initialVector = "abc",
     .shown = {{S::Info, "Key?"}}, .bar = Bar::AtZero, .padCount = {}, .output = Left::NoFile,
     .status = Status::AsLoaded},
    {.name = "EncryptSevenCharacters", .action = Action::Encrypt, .mode = "Image3", .key = k7,
     .initialVector = k7, .shown = {{S::Info, "Key length must be 8 character or more"}}, .bar = Bar::AtZero,
     .padCount = {}, .output = Left::NoFile, .status = Status::AsLoaded},
    {.name = "EncryptTwentyOneCharacters", .action = Action::Encrypt, .mode = "Image2", .key = k21,
     .shown = {{S::Info, "Key length must be 20 character or less"}}, .bar = Bar::AtZero, .padCount = {},
     .output = Left::NoFile, .status = Status::AsLoaded},
    {.name = "EncryptCbcVectorOneShorter", .action = Action::Encrypt, .mode = "Image3", .key = k8,
     .initialVector = k7, .shown = {{S::Info, "Initial Vector length must be the same as key length"}},
     .bar = Bar::AtZero, .padCount = {}, .output = Left::NoFile, .status = Status::AsLoaded},
    {.name = "EncryptCbcVectorOneLonger", .action = Action::Encrypt, .mode = "Image3", .key = k8,
     .initialVector = KeyOfLength(9), .shown = {{S::Info, "Initial Vector length must be the same as key length"}},
     .bar = Bar::AtZero, .padCount = {}, .output = Left::NoFile, .status = Status::AsLoaded},
    {.name = "EncryptCbcVectorEmpty", .action = Action::Encrypt, .mode = "Image3", .key = k8,
     .shown = {{S::Info, "Initial Vector length must be the same as key length"}}, .bar = Bar::AtZero,
     .padCount = {}, .output = Left::NoFile, .status = Status::AsLoaded},

    // Encrypt: accepted keys and what follows the dialog.
    {.name = "EncryptEightBlanksEcbAnyVectorNoToView", .action = Action::Encrypt, .mode = "Image2", .key = kBlanks,
     .initialVector = "x", .answers = {false}, .shown = {{S::SaveDialog}, {S::Question, kOfferEncrypted}},
     .bar = Bar::AtMax, .padCount = 5, .output = Left::Result, .status = Status::Finished},
    {.name = "EncryptTwentyCharactersCbcYesToView", .action = Action::Encrypt, .mode = "Image3", .key = k20,
     .initialVector = KeyOfLength(20, 3), .answers = {true},
     .shown = {{S::SaveDialog}, {S::Question, kOfferEncrypted}, {S::Info, "Opening the encrypted file"}},
     .bar = Bar::AtMax, .padCount = 17, .output = Left::Result, .status = Status::OutputShown},
    {.name = "EncryptSaveDialogCancelled", .action = Action::Encrypt, .mode = "Image2", .key = k8,
     .chosen = Chosen::Cancel, .shown = {{S::SaveDialog}}, .bar = Bar::AtZero, .padCount = 5,
     .output = Left::NoFile, .status = Status::AsLoaded},
    {.name = "EncryptNoFileNamed", .action = Action::Encrypt, .mode = "Image2", .key = k16,
     .named = Named::Nothing, .shown = {{S::SaveDialog}, {S::Info, "File to be encrypted?"}}, .bar = Bar::AtZero,
     .padCount = 5, .output = Left::EmptyFile, .status = Status::AsLoaded},
    {.name = "EncryptMissingFileNamedEcbYesShowsTheNewEmptyOutput", .action = Action::Encrypt, .mode = "Image2",
     .key = k8, .named = Named::MissingFile, .answers = {true},
     .shown = {{S::SaveDialog}, {S::Question, kOfferEncrypted}, {S::Info, "Opening the encrypted file"}},
     .bar = Bar::AtMax, .padCount = 5, .output = Left::EmptyFile, .status = Status::OutputShown},
    {.name = "EncryptMissingFileNamedCbcNoLeavesAnExistingOutput", .action = Action::Encrypt, .mode = "Image3",
     .key = k8, .initialVector = k8, .named = Named::MissingFile, .chosen = Chosen::ExistingFile,
     .answers = {false}, .shown = {{S::SaveDialog}, {S::Question, kOfferEncrypted}}, .bar = Bar::AtZero,
     .padCount = 5, .output = Left::OldBytes, .status = Status::AsLoaded},
    {.name = "EncryptOutputIsTheInput", .action = Action::Encrypt, .mode = "Image2", .key = k8,
     .chosen = Chosen::TheInput,
     .shown = {{S::SaveDialog}, {S::Info, "Output file must differ from the file to be encrypted"}},
     .bar = Bar::AtZero, .padCount = 5, .output = Left::TheInputIntact, .status = Status::AsLoaded},
    {.name = "EncryptOutputIsALinkToTheInput", .action = Action::Encrypt, .mode = "Image3", .key = k8,
     .initialVector = k8, .chosen = Chosen::LinkToTheInput,
     .shown = {{S::SaveDialog}, {S::Info, "Output file must differ from the file to be encrypted"}},
     .bar = Bar::AtZero, .padCount = 5, .output = Left::TheInputIntact, .status = Status::AsLoaded},

    // Encrypt: errors reach the error box; no question, and the keys stay.
    {.name = "EncryptWriteFails", .action = Action::Encrypt, .mode = "Image2", .key = k8,
     .chosen = Chosen::FullDevice, .shown = {{S::SaveDialog}, {S::Error, "I/O error 112."}},
     .bar = Bar::NotChecked, .padCount = 5, .output = Left::NotChecked, .status = Status::Cleared,
     .keysKept = true},
    {.name = "EncryptIntoAPipeThatAProgramReads", .action = Action::Encrypt, .mode = "Image3", .key = k16,
     .initialVector = KeyOfLength(16, 3), .chosen = Chosen::PipeWithAReader, .answers = {false},
     .shown = {{S::SaveDialog}, {S::Question, kOfferEncrypted}}, .bar = Bar::AtMax, .padCount = 5,
     .output = Left::ResultThroughThePipe, .status = Status::Finished},
    {.name = "EncryptAfterAFailedLoad", .action = Action::Encrypt, .mode = "Image2", .key = k8,
     .loadedSize = -1, .shown = {{S::SaveDialog}, {S::Error, "TProgressBar property out of range."}},
     .bar = Bar::AtZero, .padCount = 9, .output = Left::EmptyFile, .status = Status::Cleared, .keysKept = true},

    // Decrypt: the same checks on its own key, no vector, no pad count.
    {.name = "DecryptEmptyKey", .action = Action::Decrypt, .mode = "Image2", .key = "",
     .shown = {{S::Info, "Key?"}}, .bar = Bar::AtZero, .padCount = {}, .output = Left::NoFile,
     .status = Status::AsLoaded},
    {.name = "DecryptSevenCharacters", .action = Action::Decrypt, .mode = "Image3", .key = k7,
     .shown = {{S::Info, "Key length must be 8 character or more"}}, .bar = Bar::AtZero, .padCount = {},
     .output = Left::NoFile, .status = Status::AsLoaded},
    {.name = "DecryptTwentyOneCharacters", .action = Action::Decrypt, .mode = "Image2", .key = k21,
     .shown = {{S::Info, "Key length must be 20 character or less"}}, .bar = Bar::AtZero, .padCount = {},
     .output = Left::NoFile, .status = Status::AsLoaded},
    {.name = "DecryptEightBlanksEcbNoToView", .action = Action::Decrypt, .mode = "Image2", .key = kBlanks,
     .answers = {false}, .shown = {{S::SaveDialog}, {S::Question, kOfferDecrypted}}, .bar = Bar::AtMax,
     .padCount = {}, .output = Left::Result, .status = Status::Finished},
    {.name = "DecryptTwentyCharactersCbcYesToView", .action = Action::Decrypt, .mode = "Image3", .key = k20,
     .answers = {true},
     .shown = {{S::SaveDialog}, {S::Question, kOfferDecrypted}, {S::Info, "Opening the decrypted file"}},
     .bar = Bar::AtMax, .padCount = {}, .output = Left::Result, .status = Status::OutputShown},
    {.name = "DecryptSixteenCharactersCbcShowsNoProgress", .action = Action::Decrypt, .mode = "Image3", .key = k16,
     .answers = {false}, .shown = {{S::SaveDialog}, {S::Question, kOfferDecrypted}}, .bar = Bar::AtZero,
     .padCount = {}, .output = Left::Result, .status = Status::AsLoaded},
    {.name = "DecryptSaveDialogCancelled", .action = Action::Decrypt, .mode = "Image3", .key = k8,
     .chosen = Chosen::Cancel, .shown = {{S::SaveDialog}}, .bar = Bar::AtZero, .padCount = {},
     .output = Left::NoFile, .status = Status::AsLoaded},
    {.name = "DecryptNoFileNamed", .action = Action::Decrypt, .mode = "Image2", .key = k8, .named = Named::Nothing,
     .shown = {{S::SaveDialog}, {S::Info, "File to be decrypted?"}}, .bar = Bar::AtZero, .padCount = {},
     .output = Left::EmptyFile, .status = Status::AsLoaded},
    {.name = "DecryptMissingFileNamedYesShowsTheNewEmptyOutput", .action = Action::Decrypt, .mode = "Image2",
     .key = k8, .named = Named::MissingFile, .answers = {true},
     .shown = {{S::SaveDialog}, {S::Question, kOfferDecrypted}, {S::Info, "Opening the decrypted file"}},
     .bar = Bar::AtMax, .padCount = {}, .output = Left::EmptyFile, .status = Status::OutputShown},
    {.name = "DecryptOutputIsTheInput", .action = Action::Decrypt, .mode = "Image2", .key = k8,
     .chosen = Chosen::TheInput,
     .shown = {{S::SaveDialog}, {S::Info, "Output file must differ from the file to be decrypted"}},
     .bar = Bar::AtZero, .padCount = {}, .output = Left::TheInputIntact, .status = Status::AsLoaded},
    {.name = "DecryptIntoAPipeThatAProgramReads", .action = Action::Decrypt, .mode = "Image2", .key = k8,
     .chosen = Chosen::PipeWithAReader, .answers = {false},
     .shown = {{S::SaveDialog}, {S::Question, kOfferDecrypted}}, .bar = Bar::AtMax, .padCount = {},
     .output = Left::ResultThroughThePipe, .status = Status::Finished},
    {.name = "DecryptWriteFails", .action = Action::Decrypt, .mode = "Image3", .key = k8,
     .chosen = Chosen::FullDevice, .shown = {{S::SaveDialog}, {S::Error, "I/O error 112."}}, .bar = Bar::AtZero,
     .padCount = {}, .output = Left::NotChecked, .status = Status::AsLoaded, .keysKept = true},
};

// One run of the table: the files and fields as the press finds them, the
// press itself, and the checks of what the run showed and left.
class ActionRuns : public FileActions, public ::testing::WithParamInterface<ActionRun> {
protected:
    // The row is taken by reference to the parameter gtest holds for the test; encrypt and cbc are
    // fixed once from it.
    ActionRuns() : run(GetParam()), encrypt(run.action == Action::Encrypt), cbc(run.mode == kCbcPicture) {}

    // The file to work on, plain bytes or what encrypting them gave, picked
    // with Browse; the mode chosen; every key field holding a text.
    void SetUp() override {
        FileActions::SetUp();
        // Only a key the window will accept gets a real reference encryption; a refused key never
        // reaches the cipher.
        const bool keyFits = run.key.size() >= 8 && run.key.size() <= 20;
        const std::string vector = cbc && keyFits ? KeyOfLength(run.key.size(), 3) : "";
        // Encrypt runs and refused keys work on plain bytes; decrypt runs get plain encrypted with
        // the run's key, and in CBC with a vector built by KeyOfLength with 3.
        inputBytes = encrypt || !keyFits ? plain : ReferenceEncrypt(plain, run.key, cbc ? &vector : nullptr);
        WriteBytes(input, inputBytes);
        // Made for every run so LinkToTheInput can name it; other rows leave it unused.
        std::filesystem::create_symlink(input, dir.File("link"));
        if (run.chosen == Chosen::ExistingFile)
            WriteBytes(output, kOldBytes);
        if (run.chosen == Chosen::PipeWithAReader) {
            // The pipe must exist before the press, since the save dialog will answer with its
            // path.
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
        }

        Browse(input);
        // Captured after the load so AsLoaded runs can compare the status line with it.
        loadedStatus = form->Label3().Text();
        Click(run.mode);
        // Read after the mode click; the press must leave this caption as the mode set it.
        title = form->StaticText3Caption();
        // Both pages hold texts; the run may touch only those of its own page.
        Type("Edit2", "the encryption key");
        Type("Edit5", "the vector");
        Type("Edit3", "the decryption key");
        if (run.named == Named::Nothing)
            Type("Edit1", "");
        if (run.named == Named::MissingFile)
            Type("Edit1", dir.File("missing"));
        // Forcing a size such as -1 stands in the place of a load that failed.
        if (run.loadedSize)
            LoadedSize = *run.loadedSize;
        // Set last so that neither Browse nor the mode click can overwrite the value the run is
        // checked against.
        PadCount = kPadBefore;
        // Snapshots of the viewer's state as the press finds it, compared when the answer is not
        // yes.
        named = form->Edit1().Text();
        loadedSize = LoadedSize;
    }

    // What the save dialog answers.
    std::optional<std::string> ChosenOutput() const {
        switch (run.chosen) {
        case Chosen::NewFile:
        case Chosen::ExistingFile: return output;
        // Cancel gives no path, which the desktop treats as the dialog being cancelled.
        case Chosen::Cancel: break;
        case Chosen::TheInput: return input;
        case Chosen::LinkToTheInput: return dir.File("link");
        // Writes to this Linux device fail for lack of space, so the run meets a write error.
        case Chosen::FullDevice: return "/dev/full";
        case Chosen::PipeWithAReader: return pipe;
        }
        return std::nullopt;
    }

    void Press() {
        const bool dialogShown = std::any_of(run.shown.begin(), run.shown.end(),
                                             [](const Shown& each) { return each.what == Shown::SaveDialog; });
        // Rows without the dialog leave files empty, so an unexpected dialog finds no scripted
        // answer.
        if (dialogShown)
            desktop.files = {ChosenOutput()};
        desktop.answers = run.answers;
        if (run.chosen == Chosen::PipeWithAReader) {
            // Both watchers are in place before the press so the run's open and write of the pipe
            // are seen.
            writingOpens.emplace(pipe);
            reader.emplace(pipe);
        }
        if (encrypt)
            PressEncrypt(run.key, run.initialVector);
        else
            PressDecrypt(run.key);
    }

    // The dialog and boxes in their order, every scripted answer taken, the
    // bar and the pad count.
    void ExpectWhatWasShown() {
        EXPECT_EQ(desktop.transcript, Lines(run.shown));
        // An answer left over means the run asked fewer questions than the row scripted.
        EXPECT_TRUE(desktop.answers.empty()) << "a question was not asked";
        EXPECT_TRUE(desktop.files.empty()) << "the save dialog was not shown";
        auto& bar = form->ProgressBar1();
        if (run.bar == Bar::AtZero) {
            EXPECT_EQ(bar.Position(), 0);
        } else if (run.bar == Bar::AtMax) {
            EXPECT_EQ(bar.Position(), bar.Max());
        }
        // A row with no pad count expects kPadBefore, that is, the run did not touch it.
        EXPECT_EQ(PadCount, run.padCount.value_or(kPadBefore));
    }

    // What the output holds, and the input intact.
    void ExpectWhatTheFilesHold() {
        const auto result = [&] {
            // Encrypt rows expect the reference encryption with the vector as typed (none in ECB);
            // decrypt rows expect the original plain bytes.
            return encrypt ? ReferenceEncrypt(plain, run.key, cbc ? &run.initialVector : nullptr) : plain;
        };
        switch (run.output) {
        case Left::NoFile: EXPECT_FALSE(std::filesystem::exists(output)); break;
        case Left::EmptyFile: EXPECT_EQ(ReadBytes(output), ""); break;
        case Left::OldBytes: EXPECT_EQ(ReadBytes(output), kOldBytes); break;
        case Left::Result: EXPECT_EQ(ReadBytes(output), result()); break;
        case Left::ResultThroughThePipe:
            // Making sure the output exists did not open it: a reader then
            // sees the end, and may leave before the run opens it.
            EXPECT_EQ(writingOpens->Closed(), 1) << "opened for writing other than by the run";
            EXPECT_EQ(reader->Taken(), result());
            break;
        case Left::TheInputIntact:
            EXPECT_FALSE(std::filesystem::exists(output));
            EXPECT_EQ(ReadBytes(input), inputBytes);
            break;
        case Left::NotChecked: break;
        }
        // Every row, whatever its output, must leave the input file byte for byte as SetUp wrote
        // it.
        EXPECT_EQ(ReadBytes(input), inputBytes);
    }

    // Yes shows the output; anything else leaves the viewer's file as it
    // was. The status line as the run left it.
    void ExpectTheViewerAndTheStatus() {
        // Only a final yes loads the output into the viewer; no answers or a no leave it as found.
        const bool shown = !run.answers.empty() && run.answers.back();
        EXPECT_EQ(form->Edit1().Text(), shown ? output : named);
        // On yes the loaded size becomes the output's size, matching the "Bytes read" status
        // checked below.
        EXPECT_EQ(LoadedSize, shown ? static_cast<std::int32_t>(ReadBytes(output).size()) : loadedSize);
        switch (run.status) {
        case Status::AsLoaded: EXPECT_EQ(form->Label3().Text(), loadedStatus); break;
        case Status::Cleared: EXPECT_EQ(form->Label3().Text(), ""); break;
        case Status::Finished:
            EXPECT_EQ(form->Label3().Text(), encrypt ? "Finished Encrypted" : "Finished Decrypted");
            break;
        case Status::OutputShown:
            // The count comes from the output file as it sits on disk, so an empty output reads 0.
            EXPECT_EQ(form->Label3().Text(), std::to_string(ReadBytes(output).size()) + " Bytes read");
            break;
        }
    }

    // The run's own key fields are emptied unless an error ended it; the
    // other page's fields, the mode and the page stay.
    void ExpectTheKeyFields() {
        const auto kept = [&](const char* field, const std::string& typed) {
            // The field name is streamed so a failure says which field broke the rule.
            EXPECT_EQ(TextOf(field), run.keysKept ? typed : "") << field;
        };
        if (encrypt) {
            kept("Edit2", run.key);
            kept("Edit5", run.initialVector);
            // The other page's placeholder must survive, showing the run touched only its own
            // page.
            EXPECT_EQ(TextOf("Edit3"), "the decryption key");
        } else {
            kept("Edit3", run.key);
            EXPECT_EQ(TextOf("Edit2"), "the encryption key");
            EXPECT_EQ(TextOf("Edit5"), "the vector");
        }
        EXPECT_EQ(form->StaticText3Caption(), title);
        // The press must not switch pages; PressEncrypt and PressDecrypt chose the page before
        // clicking.
        EXPECT_EQ(Pages()->currentIndex(), encrypt ? 0 : 1);
    }

    static inline const std::string kOldBytes = "an older file";

    const ActionRun& run;
    const bool encrypt;
    const bool cbc;
    const std::string plain = RandomBytes(kPlainSize);
    const std::string input = dir.File("input");
    const std::string output = dir.File("output");
    const std::string pipe = dir.File("pipe");
    std::optional<WritingOpens> writingOpens;
    std::optional<PipeReader> reader;
    std::string inputBytes;
    // As the press found them.
    std::string loadedStatus, title, named;
    std::int32_t loadedSize = 0;
};

TEST_P(ActionRuns, ShowAndLeaveWhatTheyShould) {
    // The order matters: the press first, then checks of the transcript, files, viewer and status,
    // and key fields.
    Press();
    ExpectWhatWasShown();
    ExpectWhatTheFilesHold();
    ExpectTheViewerAndTheStatus();
    ExpectTheKeyFields();
}

// Names come from the rows, so each must be unique and usable as a gtest name.
INSTANTIATE_TEST_SUITE_P(Table, ActionRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<ActionRun>& info) { return std::string(info.param.name); });

// ---- The whole road: pick, encrypt, view, decrypt --------------------------

class FullRoad : public FileActions, public ::testing::WithParamInterface<const char*> {};

TEST_P(FullRoad, GivesBackEveryFileByteForByte) {
    // The mode is clicked once and kept for every key length and file size.
    const bool cbc = GetParam() == kCbcPicture;
    Click(GetParam());
    for (std::size_t k : {8u, 16u, 20u}) {
        // Key and vector use different seeds so a mix-up between them shows in the result.
        const std::string key = KeyOfLength(k, static_cast<unsigned>(k));
        const std::string vector = cbc ? KeyOfLength(k, 5) : "";
        // Sizes straddle one and two blocks of k bytes, plus empty and a large file, to exercise
        // padding at each boundary.
        const std::size_t sizes[] = {0, 1, k - 1, k, k + 1, 2 * k - 1, 2 * k, 1000};
        for (std::size_t size : sizes) {
            SCOPED_TRACE("key of " + std::to_string(k) + ", file of " + std::to_string(size));
            // The seed depends on size and key length, so each file holds different bytes.
            const std::string plain = RandomBytes(size, static_cast<unsigned>(size + k));
            const std::string name = dir.File(std::to_string(k) + "-" + std::to_string(size));
            WriteBytes(name, plain);
            Browse(name);

            desktop.files = {name + ".enc"};
            // Yes loads the encrypted file into the viewer, which is what the following Decrypt
            // press reads.
            desktop.answers = {true};
            PressEncrypt(key, vector);
            EXPECT_EQ(desktop.transcript, Lines({{Shown::SaveDialog},
                                                 {Shown::Question, kOfferEncrypted},
                                                 {Shown::Info, "Opening the encrypted file"}}));
            // The window's output must equal the reference cipher's, not just round-trip with
            // itself.
            EXPECT_EQ(ReadBytes(name + ".enc"), ReferenceEncrypt(plain, key, cbc ? &vector : nullptr));
            EXPECT_EQ(form->Edit1().Text(), name + ".enc");
            Forget();

            desktop.files = {name + ".back"};
            // No keeps the viewer on the encrypted file; the decrypted bytes are checked on disk.
            desktop.answers = {false};
            PressDecrypt(key);
            EXPECT_EQ(desktop.transcript, Lines({{Shown::SaveDialog}, {Shown::Question, kOfferDecrypted}}));
            EXPECT_EQ(ReadBytes(name + ".back"), plain);
            Forget();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FullRoad, ::testing::Values("Image2", "Image3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names read Ecb or Cbc instead of the picture names.
                             return std::string(info.param) == "Image2" ? "Ecb" : "Cbc";
                         });

// ---- Details of the Encrypt action ------------------------------------------

TEST_F(FileActions, PadCountFollowsTheLoadedSizeInSigned32BitArithmetic) {
    struct Case {
        std::int32_t loadedSize;
        std::size_t k;
        std::int32_t padCount;
    };
    // Each expected pad is k minus the size's remainder by k, with 0 for whole blocks; signed
    // arithmetic makes -1 leave remainder -1, giving 8+1=9 and 20+1=21.
    const Case cases[] = {{0, 8, 0}, {16, 8, 0}, {10, 8, 6}, {7, 8, 1}, {21, 20, 19}, {-1, 8, 9}, {-1, 20, 21}};
    // No file is browsed; the forced LoadedSize alone drives the pad count.
    Click("Image2");
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.loadedSize) + ", key of " + std::to_string(c.k));
        LoadedSize = c.loadedSize;
        // Cancelling the save dialog ends the run after the pad count is set, so only that value
        // changes.
        desktop.files = {std::nullopt};
        PressEncrypt(KeyOfLength(c.k), "");
        EXPECT_EQ(PadCount, c.padCount);
        // The run reads the loaded size but must not change it.
        EXPECT_EQ(LoadedSize, c.loadedSize);
    }
}

// Keys and vectors are the bytes of what was typed, so characters beyond
// Latin-1 keep their full weight and lengths count bytes.
TEST_F(FileActions, KeysAndVectorsAreTheBytesOfWhatWasTyped) {
    // Four characters but eight bytes, so the 8-byte minimum is met only when length counts bytes.
    const std::string key = "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87";   // four Cyrillic letters, 8 bytes
    const std::string vector = "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F";  // four German letters, 8 bytes
    const std::string plain = RandomBytes(30);
    WriteBytes(dir.File("plain"), plain);
    Browse(dir.File("plain"));
    Click("Image3");

    desktop.files = {dir.File("enc")};
    // Yes loads the encrypted file into the viewer so the Decrypt press below works on it.
    desktop.answers = {true};
    PressEncrypt(key, vector);
    EXPECT_EQ(ReadBytes(dir.File("enc")), ReferenceEncrypt(plain, key, &vector));
    desktop.files = {dir.File("back")};
    desktop.answers = {false};
    PressDecrypt(key);
    EXPECT_EQ(ReadBytes(dir.File("back")), plain);
    Forget();

    // Eleven characters, 21 bytes: too long for a block.
    std::string eleven;
    // Ten two-byte characters plus one ASCII letter: 11 characters, 21 bytes, one past the 20-byte
    // limit.
    for (int i = 0; i < 10; ++i)
        eleven += "\xC3\xA4";
    // Files and answers are left empty, so the key must be refused before any dialog or question.
    PressEncrypt(eleven + "x", "");
    EXPECT_EQ(desktop.transcript, Lines({{Shown::Info, "Key length must be 20 character or less"}}));
}

}  // namespace
