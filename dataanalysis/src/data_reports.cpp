#include "common/failure.h"
#include "common/scope_guard.h"
#include "dataanalysis/frmData.h"

namespace dataanalysis {

void frmData::StandardCurveReportClick() {
    common::TrappedVoid("StandardCurveReportClick", [&] { reports_->ShowReportViewer(2); });
}

void frmData::ReportViewerVSData_Click() {
    common::TrappedVoid("ReportViewerVSData_Click", [&] {
        vaSpreadDAQuantitiesIDsVisible = false;
        Changed.Raise();
        // The report shows the sheet again before its viewer opens; a failed report too.
        common::ScopeExit shown([&] {
            if (vaSpreadDAQuantitiesIDsVisible) return;
            vaSpreadDAQuantitiesIDsVisible = true;
            Changed.Raise();
        });
        reports_->ShowReportViewer(5);
    });
}

}  // namespace dataanalysis
