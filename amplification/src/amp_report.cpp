#include "amplification/frmDDPCRAmpCycle.h"
#include "common/failure.h"

namespace amplification {

void frmDDPCRAmpCycle::ReportViewerPCRQC_Click() {
    common::TrappedVoid("ReportViewerPCRQC_Click", [&] {
        // The report shows the threshold cycles as a recalculation would leave them.
        if (m_picRecalcThresholdCycle.PictureEnabled()) TCCRecalculate_Click();
        reports_->ShowReportViewer(1);
    });
}

void frmDDPCRAmpCycle::SelectWellClick() {
    common::TrappedVoid("SelectWellClick", [&] {
        selectWells_->SetSelectWellsState(m_picPCRSelectWell.PictureChecked() ? 0 : 1);
    });
}

}  // namespace amplification
