// The modal dialog "Modify Persistent Well Factors": a persistent well-factor INI
// file is chosen, the 96 factors of the section of the loaded data's first dye
// layer are read, shown on a plate grid and, on "Apply", copied into that dye
// layer's well-factor table. The dialog keeps its file, date, section, factors and
// apply status from one opening to the next.
#pragma once

#include "analysis/analysis_roles.h"
#include "common/roles.h"
#include "platform/flexgrid_model.h"

#include <array>
#include <cstdint>
#include <string>

namespace analysis {
class DataAnalyst;
}

namespace imaging {

// Whether the data file being analysed saves itself after every change (the
// analysis settings' auto-save mode).
class AutoSaveStatus {
public:
    virtual ~AutoSaveStatus() = default;
    virtual bool GetAutoSaveStatus() const = 0;
};

// No analysis settings window: never in auto-save mode.
class NoAutoSave final : public AutoSaveStatus, public common::NullRole {
public:
    bool GetAutoSaveStatus() const override { return false; }
};

class frmPersistentWellFactors {
public:
    static constexpr const char* kCaption = "Modify Persistent Well Factors";
    static constexpr int kFactorCount = 97;

    frmPersistentWellFactors(analysis::DataAnalyst& analyst, AutoSaveStatus& autoSave);

    // ---- Public members ----
    void SetPWFFileName(const std::string& name) { fileName_ = name; }
    const std::string& GetPWFFileName() const { return fileName_; }
    void SetPWFDate(const std::string& date) { date_ = date; }
    const std::string& GetPWFDate() const { return date_; }
    void SetPWFSectionName(const std::string& section) { sectionName_ = section; }
    const std::string& GetPWFSectionName() const { return sectionName_; }
    void SetPWFApplyStatus(bool applied) { applyStatus_ = applied; }
    bool ApplyPWFToData() const { return applyStatus_; }
    std::array<float, kFactorCount> GetPWF() const { return factors_; }
    bool Valid() const { return valid_; }

    // ---- Events ----
    // At every opening: the grid laid out, the remembered file read again.
    void Form_Load();
    void cmdPWFBrowse_Click();
    void cmdPWFApply_Click();
    void cmdPWFCancel_Click();
    // The dialog is open between Form_Load and Apply, Cancel or its close box.
    bool Open() const { return open_; }
    void Close() { open_ = false; }

    // ---- Controls ----
    std::string lblPWFFileName, lblPWFDateValue;
    bool cmdPWFApplyEnabled = false;
    platform::FlexGridModel flxgrdPWF{9, 13};
    std::int32_t MousePointer() const { return mousePointer_; }

    // A read: 0 (1326, older than the age limit, counts as read) or the failure's
    // number, also after a trapped failure, so a failed read is never applied.
    std::int32_t ReadSelectedPWF(std::int16_t count, const std::string& fileName, const std::string& section,
                                 std::array<float, kFactorCount>& factors, std::string& date);

private:
    void UpdatePWFParams(bool valid, const std::array<float, kFactorCount>& factors,
                         const std::string& fileName, const std::string& date);
    void ShowPWFInfo();
    void ReportPWFReadError(std::int32_t status, const std::string& fileName);
    void InitializePWFPlateGrid();
    void UpdatePWFPlateDisplay();
    std::string sectionOfLoadedData();

    analysis::DataAnalyst& analyst_;
    AutoSaveStatus& autoSave_;
    std::string fileName_, date_, sectionName_;
    bool valid_ = false;
    bool applyStatus_ = false;
    std::array<float, kFactorCount> factors_{};
    std::string lastChosen_;  // the file-open box keeps its last name
    bool open_ = false;
    std::int32_t mousePointer_ = 0;
};

// The loaded data's well-factor lines for the analysis: its own factors per dye
// layer, and the persistent factors of the dialog when they were applied.
class PWFWellFactorLog final : public analysis::WellFactorLog {
public:
    PWFWellFactorLog(analysis::DataAnalyst& analyst, frmPersistentWellFactors& dialog)
        : analyst_(analyst), dialog_(dialog) {}
    void LogWellFactors() override;
    bool ApplyPWFToData() override { return dialog_.ApplyPWFToData(); }
    void LogPersistentWellFactors() override;

private:
    analysis::DataAnalyst& analyst_;
    frmPersistentWellFactors& dialog_;
};

}  // namespace imaging
