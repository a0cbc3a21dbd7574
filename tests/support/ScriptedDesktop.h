#pragma once

// A desktop whose boxes and dialogs are answered by the test: it records
// every request, answers questions and file dialogs from queues, and fails
// the test on a request nobody scripted or an answer left unused.

#include "toolkit/shell/Desktop.h"
#include "toolkit/shell/ErrorBox.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

// One line for a box or a dialog, as the transcript holds it.
inline std::string Describe(const toolkit::MessageRequest& request) {
    static const char* const kinds[] = {"Information", "Confirmation", "Error"};
    return std::string(kinds[static_cast<int>(request.kind)]) + " box \"" + request.caption + "\": \"" +
           request.text + "\"";
}
inline std::string Describe(toolkit::FileDialogKind kind) {
    return kind == toolkit::FileDialogKind::Open ? "Open dialog" : "Save dialog";
}

class ScriptedDesktop final : public toolkit::Desktop {
public:
    using MessageKind = toolkit::MessageKind;
    using MessageRequest = toolkit::MessageRequest;
    using FileDialogKind = toolkit::FileDialogKind;

    struct FileDialogRequest {
        FileDialogKind kind;
        std::string offered;
        bool operator==(const FileDialogRequest&) const = default;
    };

    ~ScriptedDesktop() override {
        EXPECT_TRUE(answers.empty()) << answers.size() << " answer(s) to questions never asked";
        EXPECT_TRUE(files.empty()) << files.size() << " file dialog answer(s) never used";
    }

    bool ShowMessage(const MessageRequest& request) override {
        messages.push_back(request);
        transcript.push_back(Describe(request));
        if (request.kind != MessageKind::Confirmation)
            return true;
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted question: " << request.text;
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    std::optional<std::string> ChooseFile(FileDialogKind kind, const std::string& offered) override {
        fileDialogs.push_back({kind, offered});
        transcript.push_back(Describe(kind));
        if (files.empty()) {
            ADD_FAILURE() << "unscripted file dialog";
            return std::nullopt;
        }
        auto chosen = files.front();
        files.pop_front();
        return chosen;
    }

    void OpenDocument(const std::string& fileName) override { opened.push_back(fileName); }

    // Answers, in the order they will be asked for.
    std::deque<bool> answers;                       // Yes (true) or No to confirmations
    std::deque<std::optional<std::string>> files;   // a confirmed name, or nullopt to cancel

    // What the program asked, in order.
    std::vector<MessageRequest> messages;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<std::string> opened;
    // Boxes and dialogs together, in the order they were shown.
    std::vector<std::string> transcript;
};

// The boxes as the program shows them.
inline toolkit::MessageRequest Information(const std::string& text) {
    return {toolkit::MessageKind::Information, "Information", text};
}
inline toolkit::MessageRequest Confirmation(const std::string& text) {
    return {toolkit::MessageKind::Confirmation, "Confirm", text};
}
inline toolkit::MessageRequest ErrorBox(const std::string& text) {
    return {toolkit::MessageKind::Error, toolkit::ApplicationTitle(), text};
}

}  // namespace testing_support

namespace toolkit {

inline void PrintTo(const MessageRequest& request, std::ostream* out) { *out << testing_support::Describe(request); }

}  // namespace toolkit
