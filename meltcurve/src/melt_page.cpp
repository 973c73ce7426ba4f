/*
 * Passes page requests on to the melt form, running the file name's change handler itself and
 * raising Changed when visibility changes; without a select-well box it lends its own.
 */
#include "meltcurve/melt_page.h"

namespace meltcurve {

void MeltCurvePage::ShowDataFileName(const std::string& name) {
    form_.txtMCOPDFileName.text = name;
    form_.txtMCOPDFileName_Change();
}

void MeltCurvePage::ShowPage() {
    form_.Visible = true;
    form_.Changed.Raise();
}

void MeltCurvePage::HidePage() {
    form_.Visible = false;
    form_.Changed.Raise();
}

common::CPictureCheckBox& MeltCurvePage::SelectWellToggle() {
    if (form_.m_picMCSelectWell) return *form_.m_picMCSelectWell;
    notLoaded_.SetFormLoadInProcess(true);  // nothing to draw it on
    return notLoaded_;
}

}  // namespace meltcurve
