// The plate setup of a run: fetched from the Workshop, the Library or a named
// file, checked, and handed to the run; the Run Prep tab shows it and offers the
// run purposes the plate allows.
#pragma once

#include "platesetup/plate_edit.h"
#include "protocol/pcol_session.h"

#include <cstdint>
#include <string>

namespace platesetup {

namespace modPSUtils {

// Each answers 0 or the status that stopped the load; `message` then holds the
// text for the error bar (it is left alone otherwise).
std::int32_t LoadPSForRunWorkshop(PlateEditor& editor, protocol::RunPrepForm& runPrep, std::string& message);
std::int32_t LoadPSForRunLibrary(PlateEditor& editor, protocol::RunPrepForm& runPrep, std::string& message);
std::int32_t LoadPSForRunFilename(PlateEditor& editor, protocol::RunPrepForm& runPrep,
                                  const std::string& path, std::string& message);
// The common checks (filter wheel setup in the catalog, replicates, run purpose)
// and the hand-over to the run.
std::int32_t LoadPSForRun(protocol::RunPrepForm& runPrep, const PSDocRec& doc, const std::string& displayName,
                          std::string& message);
// The Run Prep tab's run purpose from the plate: 0, or 1060 for Pure Dye samples
// in a plate whose wells are not each in exactly one dye layer.
std::int32_t SetRPRunTypeControls(protocol::RunPrepForm& runPrep, const PSDocRec& doc);

}  // namespace modPSUtils

// The plate side of a run start: the Workshop's, the Library's or a named file's
// plate setup checked and handed to the run.
class PlateRunSource final : public protocol::RunPlateSource {
public:
    PlateRunSource(PlateEditor& editor, protocol::RunPrepForm& runPrep)
        : editor_(editor), runPrep_(runPrep) {}

    std::int32_t LoadPSForRunWorkshop(std::string& message) override {
        return modPSUtils::LoadPSForRunWorkshop(editor_, runPrep_, message);
    }
    std::int32_t LoadPSForRunLibrary(std::string& message) override {
        return modPSUtils::LoadPSForRunLibrary(editor_, runPrep_, message);
    }
    std::int32_t LoadPSForRunFilename(const std::string& path, std::string& message) override {
        return modPSUtils::LoadPSForRunFilename(editor_, runPrep_, path, message);
    }

private:
    PlateEditor& editor_;
    protocol::RunPrepForm& runPrep_;
};

// The Workshop's plate setup as the protocol flows ask about it.
class WorkshopPlateOfEditor final : public protocol::WorkshopPlateSetup {
public:
    explicit WorkshopPlateOfEditor(PlateEditor& editor) : editor_(editor) {}

    bool IsPSFormChanged() override { return editor_.workshop.psChanged; }
    bool IsPSPlateEmpty() override { return editor_.IsPSPlateEmpty(kWorkshopSide); }
    bool IsPSFluorListEmpty() override { return editor_.IsPSFluorListEmpty(kWorkshopSide); }
    // The name box no longer names the document's file.
    bool GetPTSNameDirtyFlag() override {
        return editor_.IsPSNameChanged(editor_.workshop.txtEditPSFileName);
    }
    bool SavePSToFile(bool loadInLibrary) override { return editor_.SavePSToFile(loadInLibrary); }

private:
    PlateEditor& editor_;
};

}  // namespace platesetup
