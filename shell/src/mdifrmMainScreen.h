// The main window's state: its status bar, error bar, Services and Help menus and
// the closing of the program. The Qt view (mdifrmMainScreenView) only shows it.
#pragma once

#include "ErrorBar.h"
#include "ShellForms.h"
#include "ShellMenu.h"
#include "ShellServices.h"
#include "StartUpSteps.h"
#include "common/platform_info.h"
#include "platform/clock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {

inline constexpr const char* kApplicationTitle = "Parvex";

struct StatusPanel {
    std::string text;
    int widthTwips = 0;
    int minWidthTwips = 0;
};

// What the main window reaches outside itself. Every pointer must be set.
struct MainScreenLinks {
    FormsCollection* forms = nullptr;
    ExitQuestions* exitQuestions = nullptr;
    InstrumentLink* instrument = nullptr;
    ChartCleanUp* charts = nullptr;
    DiagnosticsWindowControl* diagnostics = nullptr;
    AboutBoxOpener* about = nullptr;
    PreferencesOpener* preferences = nullptr;
};

class mdifrmMainScreen final : public LoadedForm {
public:
    using ErrorBarLineFn = std::function<void(const std::string& text, int type, bool beep)>;

    mdifrmMainScreen(platform::Clock& clock, StatusBarHookHost& hooks, MainScreenLinks links);
    ~mdifrmMainScreen() override;
    mdifrmMainScreen(const mdifrmMainScreen&) = delete;
    mdifrmMainScreen& operator=(const mdifrmMainScreen&) = delete;

    // Registers the window among the loaded windows.
    void Load();
    // The start-up of the program: every step on its own, a failing one skipped;
    // only a library too old (1157) closes the window and ends the program.
    // Answers false when the program ends.
    bool MDIForm_Load(const StartUpSteps& steps);
    const common::PlatformInfoBlock& PlatformInfo() const { return platformInfo_; }

    // LoadedForm
    const std::string& Name() const override { return name_; }
    bool IsMdiChild() const override { return false; }
    std::vector<MenuItem>* Menus() override { return &menus_; }
    bool MenuClick(const std::string& itemName) override;
    // Its own closing questions are asked in MDIForm_QueryUnload.
    bool Form_QueryUnload() override { return true; }
    // The view repaints the menu bar from the models.
    void Refresh() override {}
    // Closing the main window; no effect while it is closing already.
    std::int32_t Unload() override;

    // The window's public operations.
    std::int32_t CloseNonMDIForms();
    void GetOSPlatformId(std::int32_t& platformId) const { platformId = platformInfo_.osVersion.platformId; }
    void mnuAbout_Click();
    void mnuDiagnostics_Click() {}
    void mnuDiagnosticsLoadDiagsMngr_Click();
    void mnuExit_Click();
    void mnuInitializeInstrument_Click();
    void mnuPreferences_Click();
    void mnuSaveBitmaps_Click() {}
    void mnuServices_Click();
    void SetErrorStatusBarMessage(const std::string& strMsg, int iTypeMsg, bool bBeep);
    void mnuTesting_Click() {}
    void mnuTestingLoadUnitTestMngr_Click() {}
    void CancelStatusBarErrorMessage();

    // The closing checks: false cancels the closing and leaves everything as it was.
    bool MDIForm_QueryUnload();
    // The closing sequence.
    void MDIForm_Unload();
    // Asks the window to close (Exit, the close box, the end of the session): the
    // closing checks, the children's closing, then the closing sequence.
    // Answers true when the window has closed.
    bool Close();
    bool IsClosed() const { return closed_; }

    // The error-bar line as a plain callback, for whoever forwards lines to it.
    ErrorBarLineFn ErrorBarLine();

    // The window's controls.
    const std::string& Caption() const { return caption_; }
    std::uint32_t BackColor() const { return backColor_; }
    const std::array<StatusPanel, 5>& StatusBar1() const { return statusBar_; }
    // Panels are numbered 1 to 5; other numbers are ignored.
    void SetStatusPanelText(int panel, const std::string& text);
    // Panels 4 and 5 keep the date and the time of the clock.
    void UpdateDateTimePanels();
    ErrorBar& StatusBarErrMsg() { return errorBar_; }
    const ErrorBar& StatusBarErrMsg() const { return errorBar_; }
    MenuItem& Item(const std::string& name);

    // Filled from the platform-information block during start-up.
    void SetOSPlatformId(std::int32_t platformId) { platformInfo_.osVersion.platformId = platformId; }

    // The view listens here: anything it shows changed / the window has closed.
    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }
    void SetOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

private:
    void changed();

    std::string name_ = "mdifrmMainScreen";
    platform::Clock& clock_;
    MainScreenLinks links_;
    ErrorBar errorBar_;

    std::string caption_ = kApplicationTitle;
    std::uint32_t backColor_ = 0x660000;  // RGB(0, 0, 102) as the classic BGR value
    std::array<StatusPanel, 5> statusBar_;
    std::vector<MenuItem> menus_;
    common::PlatformInfoBlock platformInfo_;

    bool closing_ = false;
    bool closed_ = false;
    std::function<void()> onChanged_;
    std::function<void()> onClosed_;
};

}  // namespace shell
