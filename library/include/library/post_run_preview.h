// The preview of a data file in the View Post-Run Data tab: its header read
// into the panel, the buttons by what the data are, and the hand-over of the
// previewed file to Data Analysis.
#pragma once

#include "library/library_roles.h"

#include <cstdint>
#include <string>

namespace library {

// The Data Analysis module as the Library hands it a file.
class DataAnalysisOpener {
public:
    virtual ~DataAnalysisOpener() = default;
    // Opens the data file for analysis and shows Data Analysis: 0, 1129 when the
    // user cancels, or the failure (the module words it itself).
    virtual std::int32_t OpenForAnalysis(const std::string& path) = 0;
};

// A program whose Data Analysis module cannot take files: every hand-over fails,
// and the Library says that the load failed.
class NoDataAnalysisModule final : public DataAnalysisOpener {
public:
    std::int32_t OpenForAnalysis(const std::string&) override { return kStatusCannotOpen; }
};

class PostRunPreview final : public PostRunData {
public:
    PostRunPreview(InstrumentState& instrument, DataAnalysisOpener& opener)
        : instrument_(instrument), opener_(opener) {}

    std::int32_t LoadLibraryVPRD(const std::string& path, PostRunPanel& panel) override;
    void ManageVPRDControlsAccess(PostRunPanel& panel) override;
    std::int32_t OpenPreviewedFileForAnalysis() override;

    // The file whose header was read last (the one Analyze Data opens).
    const std::string& PreviewPath() const { return previewPath_; }

private:
    InstrumentState& instrument_;
    DataAnalysisOpener& opener_;
    std::string previewPath_;
    std::int16_t plateSetupUse_ = 0;
};

}  // namespace library
