// The steps of the main window's load, in the order they run. Each is a row the
// program fills with the real procedure; a test replaces any of them. A step that
// fails is skipped and the next one runs.
#pragma once

#include "common/platform_info.h"

#include <cstdint>
#include <functional>

namespace shell {

struct StartUpSteps {
    std::function<void()> GenerateBetaRegistryData;
    std::function<std::int32_t()> SetApplicationPath;
    std::function<std::int32_t()> VerifyIniFiles;
    std::function<std::int32_t()> InitGradientTables;
    std::function<std::int32_t()> LoadRunIniValues;
    // The module windows, loaded hidden in this order.
    std::function<void()> LoadPreferences;
    std::function<void()> LoadData;
    std::function<void()> LoadInstrument;
    std::function<void()> LoadButtons;
    std::function<void()> LoadEdit;
    std::function<void()> LoadLibrary;
    std::function<std::int32_t()> InitializeInstrumentCommunications;
    std::function<std::int32_t(common::PlatformInfoBlock&)> LoadPlatformInfoBlock;
    std::function<std::int32_t(const common::PlatformInfoBlock&)> VerifyVersionNumbers;
    std::function<std::int32_t()> SetCameraPort;
    // Maximised, hidden and shown again; the log-on form hidden once the main window
    // shows; the geometry rule; the child layout.
    std::function<void()> MaximiseWindow;
    std::function<void()> HideLogOn;
    std::function<void()> ApplyGeometryRule;
    std::function<void()> LayOutChildren;
    std::function<void()> ShowMainWindow;
    std::function<void(std::int32_t state)> SelectWellsState;
    // The Library shown and selected on the navigation bar.
    std::function<void()> ShowLibrary;
    std::function<void()> ManageInstrumentControls;
    std::function<void()> InitializeEditBool;
    // The navigation bar shown, the Library given the focus.
    std::function<void()> ShowNavigationBar;
    // Ends the program at once (the version gate).
    std::function<void()> EndProgram;
};

}  // namespace shell
