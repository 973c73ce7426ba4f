// The preview of a data file in the View Post-Run Data tab: its header read
// into the panel and the buttons by what the data are. The previewed file is the
// one Analyze Data hands to Data Analysis.
#pragma once

#include "library/library_roles.h"

#include <cstdint>
#include <string>

namespace library {

class PostRunPreview final : public PostRunData {
public:
    explicit PostRunPreview(InstrumentState& instrument) : instrument_(instrument) {}

    std::int32_t LoadLibraryVPRD(const std::string& path, PostRunPanel& panel) override;
    void ManageVPRDControlsAccess(PostRunPanel& panel) override;
    std::string PreviewedFile() override { return previewPath_; }

private:
    InstrumentState& instrument_;
    std::string previewPath_;
    std::int16_t plateSetupUse_ = 0;
};

}  // namespace library
