// The navigation bar: four picture buttons that switch between the Library, the
// Workshop, Run-Time Central and Data Analysis. It also holds the selection state
// (frame colours, images, italic fonts, the Data Analysis button's availability)
// that windows which switch modules themselves read and write.
#pragma once

#include "ShellForms.h"
#include "ShellServices.h"
#include "common/roles.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace shell {

// The classic system colours the hidden frames carry.
inline constexpr std::uint32_t kColorButtonFace = 0x8000000Fu;
inline constexpr std::uint32_t kColorHighlight = 0x8000000Du;

enum class NavModule { Library = 0, Workshop = 1, Instrument = 2, DataAnalysis = 3 };

// What the switches do to the module windows beyond showing and hiding them, one
// role per window; the null objects below stand for a window with nothing to do.

// Data Analysis: its Select Wells tool window (3 unavailable, 2 available, 1
// hidden) and the analysis coordinator's switch into it.
class DataAnalysisSwitch {
public:
    virtual ~DataAnalysisSwitch() = default;
    virtual void SelectWellsState(std::int32_t state) = 0;
    virtual void ActivateDataAnalysisDisplay(std::int16_t tab) = 0;
};

// Run-Time Central: its Imaging Services and its selected tab, counted from 1.
class RunTimeCentralSwitch {
public:
    virtual ~RunTimeCentralSwitch() = default;
    virtual void ISShow() = 0;
    virtual void ISHide() = 0;
    virtual int InstrumentSelectedTab() = 0;
};

// The Library.
class LibrarySwitch {
public:
    virtual ~LibrarySwitch() = default;
    // The selected tab, counted from 1.
    virtual int LibrarySelectedTab() = 0;
    // The post-run data tab: untick "Use External  Calibration file".
    virtual void ClearExternalRME() = 0;
    virtual void ManageVPRDControlsAccess() = 0;
    virtual void RefreshDataFileList() = 0;
    // The plate-setup folder read again, the shown plate setup still chosen.
    virtual void RefreshPlateFileList() = 0;
    // Selects again the protocol the protocol view shows.
    virtual void SelectShownProtocolInListbox() = 0;
};

// The Workshop: normal plate editing with the pointer tool, new-number box off.
class WorkshopSwitch {
public:
    virtual ~WorkshopSwitch() = default;
    virtual void ResetWorkshopPlateEditing() = 0;
};

// The free-standing windows around the modules.
class ShellWindows {
public:
    virtual ~ShellWindows() = default;
    virtual void HidePreferences() = 0;
    virtual void SetFocus(ModuleWindow& window) = 0;
};

struct ModuleSwitches {
    common::Role<DataAnalysisSwitch> data;
    common::Role<RunTimeCentralSwitch> instrument;
    common::Role<LibrarySwitch> library;
    common::Role<WorkshopSwitch> workshop;
    common::Role<ShellWindows> shell;
};

class frmButtons final : public LoadedForm {
public:
    struct Button {
        const char* word;     // image key word: "library", "workshop", "runtime", "analysis"
        const char* picture;  // "picLibrary"
        std::string caption;  // the hidden command button's caption
        const char* tooltip;
        int topTwips;
        std::string image;  // "library_normal"
        std::uint32_t frameColor = kColorButtonFace;
        bool italic = false;
        bool bold = true;
        bool enabled = true;
        std::int16_t lastMouseButton = 0;
    };

    struct Windows {
        ModuleWindow* library = nullptr;
        ModuleWindow* workshop = nullptr;
        ModuleWindow* instrument = nullptr;
        ModuleWindow* data = nullptr;
    };

    static constexpr int kLeftButton = 1;
    static constexpr std::uint32_t kBackColor = 0x660000;  // RGB(0, 0, 102)
    static constexpr int kWidthTwips = 1335;
    static constexpr int kHeightTwips = 9405;

    frmButtons(FormsCollection& forms, Windows windows, const ModuleSwitches& switches);

    // The roles in use; a module window that loads binds its own here.
    ModuleSwitches& Switches() { return switches_; }
    ~frmButtons() override { forms_.Remove(this); }
    frmButtons(const frmButtons&) = delete;
    frmButtons& operator=(const frmButtons&) = delete;

    // Loads the window hidden and runs its load handler.
    void Load();
    void Form_Load();

    // Picture-button events; `button` is 1 left, 2 right, 4 middle.
    void MouseDown(NavModule module, int button);
    void MouseUp(NavModule module, int button);
    void Click(NavModule module);

    // The module switches.
    void cmdLibrary_Click();
    void cmdWorkshop_Click();
    void cmdInstrument_Click();
    void cmdDataAnalysis_Click();
    // Runs the Run-Time Central button's click; 0 or the number of its failure.
    std::int32_t cmdInstrumentClickWrapper();

    // The shared selection state.
    Button& button(NavModule module) { return buttons_[static_cast<std::size_t>(module)]; }
    const Button& button(NavModule module) const { return buttons_[static_cast<std::size_t>(module)]; }
    void SetImage(NavModule module, const std::string& state);
    // The module's picture "selected" and every other "normal"; Data Analysis keeps
    // "analysis_disabled" while it shows it.
    void ShowSelectedImages(NavModule selected);
    void SetFrameColor(NavModule module, std::uint32_t color);
    bool DataAnalysisDisabled() const { return button(NavModule::DataAnalysis).image == "analysis_disabled"; }
    // Data Analysis available or not, with its image.
    void SetDataAnalysisAvailable(bool available);
    // The Data Analysis button enabled or not with an image of its word ("selected", "disabled").
    void SetDataAnalysisButton(bool enabled, const std::string& state);
    // The bar as Data Analysis is shown: the other frames plain and pictures normal,
    // Data Analysis highlighted and in italics.
    void ShowDataAnalysisSelected();
    // Another window shows a Workshop tab: the Workshop shown and marked, the Library hidden.
    void ShowWorkshopSelected();
    // The interface font every module window copies ("Tahoma").
    const std::string& TorvaneFontName() const { return fontName_; }

    // LoadedForm
    const std::string& Name() const override { return name_; }
    bool IsMdiChild() const override { return true; }
    // The bar has no menu bar and nothing to save: closing is never refused.
    std::vector<MenuItem>* Menus() override { return nullptr; }
    bool MenuClick(const std::string&) override { return false; }
    bool Form_QueryUnload() override { return true; }
    void Refresh() override {}
    std::int32_t Unload() override;

    bool IsVisible() const { return visible_; }
    void Show();
    void Hide();

    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

private:
    void setItalics(NavModule selected);
    void hide(ModuleWindow* window);
    void show(ModuleWindow* window);
    void changed();

    std::string name_ = "frmButtons";
    FormsCollection& forms_;
    Windows windows_;
    ModuleSwitches switches_;
    std::array<Button, 4> buttons_;
    std::string fontName_ = "Tahoma";
    bool visible_ = false;
    std::function<void()> onChanged_;
};

}  // namespace shell
