// The pages and windows of the Data Analysis window that no module fills yet.
#pragma once

#include "common/picture_button.h"
#include "common/roles.h"
#include "dataanalysis/data_pages.h"

namespace dataanalysis {

// A page whose window is not built: it is never on screen; its check box is its own.
class PageNotBuilt final : public DataPageWindow, public common::NullRole {
public:
    // Nothing to draw the check box on.
    PageNotBuilt() { toggle_.SetFormLoadInProcess(true); }
    void ShowDataFileName(const std::string&) override {}
    void ShowPage() override {}
    void HidePage() override {}
    void BringPageToFront() override {}
    void MovePage(const PageRect&) override {}
    common::CPictureCheckBox& SelectWellToggle() override { return toggle_; }

private:
    common::CPictureCheckBox toggle_;
};

class NoDataFileNameDisplay final : public DataFileNameDisplay, public common::NullRole {
public:
    void ShowDataFileName(const std::string&) override {}
};

class NoSelectWellsWindow final : public SelectWellsWindow, public common::NullRole {
public:
    void ShowSelectWells() override {}
    void HideSelectWells() override {}
};

class NoSelectWellsSwitch final : public SelectWellsSwitch, public common::NullRole {
public:
    void SetSelectWellsState(std::int32_t) override {}
};

}  // namespace dataanalysis
