#include "common/failure.h"
#include "meltcurve/frmDDMeltCurve.h"

namespace meltcurve {

void frmDDMeltCurve::ReportViewerMC_Click() {
    common::TrappedVoid("ReportViewerMC_Click", [&] {
        // Pending peak changes are applied before the peaks are reported.
        if (m_picApplyMeltPeakChanges && m_picApplyMeltPeakChanges->PictureEnabled()) MCRecalculate_Click();
        reports_->ShowReportViewer(4);
    });
}

}  // namespace meltcurve
