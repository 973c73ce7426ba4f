// The one way logic reaches the user: message boxes, file dialogs, the error-bar
// line and beeps. The program installs a Qt implementation at start-up; tests
// install a RecordingUi. Logic never opens a window itself.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Message-box styles and answers keep the classic numbering, so code written
// against them reads as the behaviour it copies.
namespace mb {
inline constexpr int OKOnly = 0;
inline constexpr int OKCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;

inline constexpr int IdOK = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdAbort = 3;
inline constexpr int IdRetry = 4;
inline constexpr int IdIgnore = 5;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;
}  // namespace mb

inline constexpr const char* kProgramTitle = "Parvex";

struct FileDialogRequest {
    std::string title;
    std::string filter;  // "Protocol Files (*.tmo)|*.tmo|All Files (*.*)|*.*"
    int filterIndex = 1;
    std::string initialFolder;
    std::string fileName;    // proposed name
    std::string defaultExt;  // without the dot
    bool overwritePrompt = false;
    bool fileMustExist = false;
};

class UiService {
public:
    virtual ~UiService() = default;
    // Shows a box and answers one of the Id values. `style` is buttons + icon + default.
    virtual int MsgBox(const std::string& text, int style = mb::OKOnly,
                       const std::string& title = kProgramTitle) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) = 0;
    // The main window's error bar: type 1 "Action Denied: ", type 2 "Advisory:  ".
    virtual void ErrorBarMessage(const std::string& text, int type, bool beep) = 0;
    virtual void Beep() = 0;
};

// The service in use. Until one is installed, a RecordingUi that answers the
// default button stands in, so library code never crashes for want of a display.
UiService& Ui();
// Installs `ui` (not owned); nullptr goes back to the stand-in. Answers the previous one.
UiService* SetUi(UiService* ui);

// Records everything shown and answers from a script; used by tests and as the
// stand-in when no display exists.
class RecordingUi : public UiService {
public:
    struct Box {
        std::string text;
        int style = 0;
        std::string title;
    };
    struct BarLine {
        std::string text;
        int type = 0;
        bool beep = false;
    };

    int MsgBox(const std::string& text, int style, const std::string& title) override;
    std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override;
    void ErrorBarMessage(const std::string& text, int type, bool beep) override;
    void Beep() override { ++beeps; }

    // Scripted answers, used in order; when empty a box answers its default button
    // and a dialog answers "cancelled".
    std::deque<int> boxAnswers;
    std::deque<std::optional<std::string>> dialogAnswers;

    std::vector<Box> boxes;
    std::vector<FileDialogRequest> dialogs;
    std::vector<BarLine> barLines;
    int beeps = 0;
};

// Installs a RecordingUi for the lifetime of a scope (tests).
class ScopedRecordingUi {
public:
    ScopedRecordingUi() : previous_(SetUi(&ui)) {}
    ~ScopedRecordingUi() { SetUi(previous_); }
    ScopedRecordingUi(const ScopedRecordingUi&) = delete;
    ScopedRecordingUi& operator=(const ScopedRecordingUi&) = delete;
    RecordingUi ui;

private:
    UiService* previous_;
};

}  // namespace platform
