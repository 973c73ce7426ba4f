// The melt curve window as a page of the Data Analysis window, and the Data
// Analysis window's Select Wells switch as the melt window's host.
#pragma once

#include "dataanalysis/data_pages.h"
#include "meltcurve/frmDDMeltCurve.h"

namespace meltcurve {

class MeltCurvePage final : public dataanalysis::DataPageWindow {
public:
    explicit MeltCurvePage(frmDDMeltCurve& form) : form_(form) {}

    void ShowDataFileName(const std::string& name) override;
    void ShowPage() override;
    void HidePage() override;
    void BringPageToFront() override {}
    void MovePage(const dataanalysis::PageRect& place) override { place_ = place; }
    // The window's select-well check box; one of the page's own before the window is loaded.
    common::CPictureCheckBox& SelectWellToggle() override;
    const dataanalysis::PageRect& Place() const { return place_; }

private:
    frmDDMeltCurve& form_;
    dataanalysis::PageRect place_;
    common::CPictureCheckBox notLoaded_;
};

class SelectWellsHost final : public MeltHostWindow {
public:
    explicit SelectWellsHost(dataanalysis::SelectWellsSwitch& dataWindow) : dataWindow_(dataWindow) {}
    void SetSelectWellsState(int state) override { dataWindow_.SetSelectWellsState(state); }

private:
    dataanalysis::SelectWellsSwitch& dataWindow_;
};

}  // namespace meltcurve
