/*
 * Switches the main window between its four modules and keeps the bar's look in step. A picture
 * button's MouseDown records which mouse button was pressed, MouseUp restores the picture, and
 * Click runs the module's switch, which hides the other windows, moves highlight and italics, and
 * calls the roles in ModuleSwitches. The selection state in buttons_ is shared with outside
 * windows, which may change it without a click. Whether Data Analysis can be chosen is read from
 * its picture name, not from its enabled flag.
 */
#include "frmButtons.h"

#include "common/failure.h"

#include <stdexcept>

namespace shell {

namespace {

// Indexed by the NavModule value, so the order must follow that enum.
constexpr const char* kPictureNames[] = {"picLibrary", "picWorkshop", "picInstrument", "picDataAnalysis"};

// Names the handler for failure trapping: Workshop with "Click" gives "picWorkshop_Click".
std::string handlerName(NavModule module, const char* event) {
    return std::string(kPictureNames[static_cast<int>(module)]) + "_" + event;
}

}  // namespace

frmButtons::frmButtons(FormsCollection& forms, Windows windows, const ModuleSwitches& switches)
    : forms_(forms), windows_(windows), switches_(switches) {
    // Rows stand in NavModule order, because button() uses the enum value as the index. The tops
    // are 1825 twips apart: 180, 2005, 3830, 5655.
    buttons_ = {{
        {"library", "picLibrary", "&Library   ",
         "Use the Library to select a protocol and plate setup for running or editing, and to open stored "
         "data files for analysis.",
         180, "library_normal"},
        {"workshop", "picWorkshop", "&Workshop",
         "Use the Workshop to edit a protocol and/or plate setup selected in the Library.", 2005,
         "workshop_normal"},
        {"runtime", "picInstrument", "&Run-Time Central",
         "Run-Time Central is activated by initiating a run from the Library or Workshop.", 3830,
         "runtime_normal"},
        {"analysis", "picDataAnalysis", "&Data Analysis",
         "Data analysis is enabled by opening a data file in the Library or by performing real-time "
         "analysis.",
         5655, "analysis_normal"},
    }};
    button(NavModule::Library).italic = true;
    // Sets the flag only. Clicks are blocked by the picture, which is still "analysis_normal" here
    // and becomes "analysis_disabled" in Form_Load.
    button(NavModule::DataAnalysis).enabled = false;
}

void frmButtons::Load() {
    forms_.Add(this);
    Form_Load();
}

void frmButtons::Form_Load() {
    common::TrappedVoid("Form_Load", [&] { SetImage(NavModule::DataAnalysis, "disabled"); });
}

std::int32_t frmButtons::Unload() {
    visible_ = false;
    forms_.Remove(this);
    changed();
    return 0;
}

void frmButtons::Show() {
    if (!forms_.Contains(this)) Load();
    visible_ = true;
    changed();
}

void frmButtons::Hide() {
    visible_ = false;
    changed();
}

void frmButtons::SetImage(NavModule module, const std::string& state) {
    Button& b = button(module);
    // The word and state form the image key: "runtime" with "selected" gives "runtime_selected".
    // For Data Analysis the state "disabled" also blocks its mouse events, as DataAnalysisDisabled
    // compares this string.
    b.image = std::string(b.word) + "_" + state;
    changed();
}

void frmButtons::ShowSelectedImages(NavModule selected) {
    for (int i = 0; i < 4; ++i) {
        const auto module = static_cast<NavModule>(i);
        // Writing "normal" over the disabled picture would make the button clickable again, so it
        // is passed over unless Data Analysis is itself the selection.
        if (module == NavModule::DataAnalysis && module != selected && DataAnalysisDisabled()) continue;
        SetImage(module, module == selected ? "selected" : "normal");
    }
}

void frmButtons::SetFrameColor(NavModule module, std::uint32_t color) {
    button(module).frameColor = color;
    changed();
}

void frmButtons::SetDataAnalysisAvailable(bool available) {
    SetDataAnalysisButton(available, available ? "normal" : "disabled");
}

void frmButtons::SetDataAnalysisButton(bool enabled, const std::string& state) {
    button(NavModule::DataAnalysis).enabled = enabled;
    SetImage(NavModule::DataAnalysis, state);
}

// Leaves Data Analysis's own picture and enabled flag alone; SetDataAnalysisButton sets those.
void frmButtons::ShowDataAnalysisSelected() {
    for (NavModule other : {NavModule::Workshop, NavModule::Instrument, NavModule::Library}) {
        SetFrameColor(other, kColorButtonFace);
        SetImage(other, "normal");
    }
    setItalics(NavModule::DataAnalysis);
    SetFrameColor(NavModule::DataAnalysis, kColorHighlight);
}

void frmButtons::ShowWorkshopSelected() {
    // Comes first because show throws when there is no Workshop window, and at this point nothing
    // on the bar has changed yet.
    show(windows_.workshop);
    hide(windows_.library);
    button(NavModule::Library).italic = false;
    button(NavModule::Instrument).italic = false;
    button(NavModule::Workshop).italic = true;
    SetFrameColor(NavModule::Library, kColorButtonFace);
    SetFrameColor(NavModule::Workshop, kColorHighlight);
    ShowSelectedImages(NavModule::Workshop);
    if (windows_.workshop) switches_.shell->SetFocus(*windows_.workshop);
}

void frmButtons::MouseDown(NavModule module, int mouseButton) {
    if (module == NavModule::DataAnalysis && DataAnalysisDisabled()) return;
    common::TrappedVoid(handlerName(module, "MouseDown"), [&] {
        if (mouseButton == kLeftButton) {
            // Remembered because Click is not told the button: it acts only when the last recorded
            // press was the left one.
            button(module).lastMouseButton = kLeftButton;
            SetImage(module, "mousedown");
        } else {
            button(module).lastMouseButton = static_cast<std::int16_t>(mouseButton);
        }
    });
}

void frmButtons::MouseUp(NavModule module, int /*mouseButton*/) {
    if (module == NavModule::DataAnalysis && DataAnalysisDisabled()) return;
    common::TrappedVoid(handlerName(module, "MouseUp"), [&] {
        // The frame colour tells whether this module is the current one, so releasing the mouse
        // without a click puts back the picture it had before "mousedown". A frame in some other
        // colour leaves the picture as it is.
        const std::uint32_t color = button(module).frameColor;
        if (color == kColorHighlight) {
            SetImage(module, "selected");
        } else if (color == kColorButtonFace) {
            SetImage(module, "normal");
        }
    });
}

void frmButtons::Click(NavModule module) {
    common::TrappedVoid(handlerName(module, "Click"), [&] {
        if (button(module).lastMouseButton != kLeftButton) return;
        if (module == NavModule::DataAnalysis && DataAnalysisDisabled()) return;
        // The pictures change before the switch runs and are not put back if the switch throws.
        ShowSelectedImages(module);
        switch (module) {
            case NavModule::Library:
                cmdLibrary_Click();
                break;
            case NavModule::Workshop:
                cmdWorkshop_Click();
                break;
            case NavModule::Instrument:
                cmdInstrument_Click();
                break;
            case NavModule::DataAnalysis:
                cmdDataAnalysis_Click();
                break;
        }
    });
}

void frmButtons::cmdLibrary_Click() {
    switches_.data->SelectWellsState(3);
    hide(windows_.data);
    SetFrameColor(NavModule::DataAnalysis, kColorButtonFace);
    hide(windows_.workshop);
    SetFrameColor(NavModule::Workshop, kColorButtonFace);
    switches_.instrument->ISHide();
    hide(windows_.instrument);
    SetFrameColor(NavModule::Instrument, kColorButtonFace);
    switches_.shell->HidePreferences();
    if (switches_.library->LibrarySelectedTab() == 4) {
        switches_.library->ClearExternalRME();
        switches_.library->ManageVPRDControlsAccess();
    }
    setItalics(NavModule::Library);
    SetFrameColor(NavModule::Library, kColorHighlight);
    // Both lists are read again before the window is shown, so a hidden Library reappears with
    // current contents; the protocol is selected after the lists are rebuilt.
    switches_.library->RefreshDataFileList();
    // Plate setups written while the Library was hidden show up too.
    switches_.library->RefreshPlateFileList();
    show(windows_.library);
    if (windows_.library) switches_.shell->SetFocus(*windows_.library);
    switches_.library->SelectShownProtocolInListbox();
}

void frmButtons::cmdWorkshop_Click() {
    switches_.data->SelectWellsState(3);
    hide(windows_.data);
    SetFrameColor(NavModule::DataAnalysis, kColorButtonFace);
    switches_.instrument->ISHide();
    hide(windows_.instrument);
    SetFrameColor(NavModule::Instrument, kColorButtonFace);
    hide(windows_.library);
    SetFrameColor(NavModule::Library, kColorButtonFace);
    switches_.shell->HidePreferences();
    setItalics(NavModule::Workshop);
    SetFrameColor(NavModule::Workshop, kColorHighlight);
    // By now the other windows are hidden and the bar is marked, so a missing Workshop window,
    // which makes show throw, leaves that state behind.
    show(windows_.workshop);
    switches_.workshop->ResetWorkshopPlateEditing();
    if (windows_.workshop) switches_.shell->SetFocus(*windows_.workshop);
}

void frmButtons::cmdInstrument_Click() {
    switches_.data->SelectWellsState(3);
    hide(windows_.data);
    SetFrameColor(NavModule::DataAnalysis, kColorButtonFace);
    hide(windows_.workshop);
    SetFrameColor(NavModule::Workshop, kColorButtonFace);
    // Shown before the Library is hidden: if there is no instrument window, show throws here and
    // the Library stays up with its highlight and italics unchanged.
    show(windows_.instrument);
    hide(windows_.library);
    SetFrameColor(NavModule::Library, kColorButtonFace);
    switches_.shell->HidePreferences();
    setItalics(NavModule::Instrument);
    SetFrameColor(NavModule::Instrument, kColorHighlight);
    if (windows_.instrument) switches_.shell->SetFocus(*windows_.instrument);
    // The other three switches hide Imaging Services, so they are brought back here, but only when
    // the second tab is the selected one.
    if (switches_.instrument->InstrumentSelectedTab() == 2) switches_.instrument->ISShow();
}

// Changes no frame, italic or window itself; after Imaging Services are hidden, the coordinator is
// asked to bring up tab 0.
void frmButtons::cmdDataAnalysis_Click() {
    switches_.instrument->ISHide();
    switches_.data->ActivateDataAnalysisDisplay(0);
}

// Lets code press the Run-Time Central button. It records a left press and sets the pictures as
// Click would, then calls the switch directly, since Click returns nothing and the caller needs
// the failure's number. An exception not derived from either caught type passes through to the
// caller.
std::int32_t frmButtons::cmdInstrumentClickWrapper() {
    common::ClearFailure();
    try {
        button(NavModule::Instrument).lastMouseButton = kLeftButton;
        ShowSelectedImages(NavModule::Instrument);
        cmdInstrument_Click();
        return 0;
    } catch (const common::Failure& f) {
        return f.number();
    } catch (const std::exception& e) {
        return common::FailureFrom(e, "cmdInstrumentClickWrapper").number;
    }
}

void frmButtons::setItalics(NavModule selected) {
    // Assigns all four flags in one pass, so exactly one button is italic afterwards and listeners
    // are notified once.
    for (int i = 0; i < 4; ++i)
        buttons_[static_cast<std::size_t>(i)].italic = static_cast<int>(selected) == i;
    changed();
}

// A missing window counts as already hidden, whereas show treats it as an error.
void frmButtons::hide(ModuleWindow* window) {
    if (window) window->Hide();
}

void frmButtons::show(ModuleWindow* window) {
    if (!window) throw std::logic_error("module window not loaded");
    window->Show();
}

void frmButtons::changed() {
    if (onChanged_) onChanged_();
}

}  // namespace shell
