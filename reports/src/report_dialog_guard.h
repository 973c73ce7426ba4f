// The report control's trap: a failure of the body goes to the control's error path
// under the member text of the operation that failed.
#pragma once

#include "common/failure.h"
#include "reports/ReportDialog.h"

namespace reports {

template <class Body>
bool ReportDialog::guarded(const std::string& member, Body&& body) {
    common::FailureRecord failure;
    try {
        body();
        return true;
    } catch (const common::Failure& f) {
        failure = {f.number(), f.source(), f.what()};
    } catch (const std::exception& e) {
        failure = common::FailureFrom(e, member);
    }
    RaiseReportException(failure.number, member, failure.description);
    return false;
}

}  // namespace reports
