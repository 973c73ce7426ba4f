// What the Library window needs of the layers above it: the analysis coordinator
// that previews a data file and opens it in Data Analysis, and the run state.
#pragma once

#include "common/roles.h"

#include <cstdint>
#include <string>

namespace library {

// The View Post-Run Data panel as the preview fills it.
struct PostRunPanel {
    std::string txtVPRDODDescription;
    std::string protocolFileName;    // without folder
    std::string plateSetupFileName;  // without folder
    bool analyzeDataEnabled = true;
    bool calibrationEnabled = true;
    bool chkbxExternalRME = false;  // "Use External  Calibration file" (never shown)
};

inline constexpr std::int32_t kStatusCannotOpen = 1049;
inline constexpr std::int32_t kStatusNotParvexFile = 1158;
inline constexpr std::int32_t kStatusMultipleFluors = 1300;
inline constexpr std::int32_t kStatusCancelled = 1129;

// The analysis coordinator as the Library reaches it.
class PostRunData {
public:
    virtual ~PostRunData() = default;
    // Reads the header of a data file and fills the panel: 0, 1300 when it does
    // not hold exactly one fluor, or the reading failure (the panel stays as it was).
    virtual std::int32_t LoadLibraryVPRD(const std::string& path, PostRunPanel& panel) = 0;
    // The panel's buttons by the previewed data and the run state.
    virtual void ManageVPRDControlsAccess(PostRunPanel& panel) = 0;
    // Opens the previewed file for analysis and shows Data Analysis: 0, 1129 when
    // the user cancels, or the load's failure.
    virtual std::int32_t OpenPreviewedFileForAnalysis() = 0;
};

// The run state the Library's buttons follow.
class InstrumentState {
public:
    virtual ~InstrumentState() = default;
    virtual bool IsProtocolRunning() = 0;
    // The last instrument status has the Remote bit.
    virtual bool IsInRemote() = 0;
};

// The Workshop as the Library's protocol and plate actions reach it.
class LibraryWorkshop {
public:
    virtual ~LibraryWorkshop() = default;
    virtual bool IsEPFormChanged() = 0;
    // True when the caller must stop (the user cancelled).
    virtual bool QueryAndSaveTOPCol(bool custom) = 0;
    virtual void SetTMODirtyFlag(bool dirty) = 0;
    virtual void SetTMONameChangedFlag(bool changed) = 0;
    virtual void SetEditOpMode(std::int16_t mode) = 0;
    // Hides the Library, marks the navigation bar and shows the Workshop on a tab (1-based).
    virtual void ShowWorkshop(std::int16_t tab) = 0;
    // The run's camera preferences and well-factor mode, then Begin Run usable.
    virtual void PrepareRunFromLibrary() = 0;
};

// No Workshop: nothing changed, nothing to save, nothing shown.
class NoLibraryWorkshop final : public LibraryWorkshop, public common::NullRole {
public:
    bool IsEPFormChanged() override { return false; }
    bool QueryAndSaveTOPCol(bool) override { return false; }
    void SetTMODirtyFlag(bool) override {}
    void SetTMONameChangedFlag(bool) override {}
    void SetEditOpMode(std::int16_t) override {}
    void ShowWorkshop(std::int16_t) override {}
    void PrepareRunFromLibrary() override {}
};
NoLibraryWorkshop& NoWorkshop();

}  // namespace library
