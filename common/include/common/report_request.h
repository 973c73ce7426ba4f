// The report button of an analysis window asks for a report of its kind; the
// program builds it and shows the Report Viewer until the user closes it.
#pragma once

#include "common/roles.h"

#include <cstdint>

namespace common {

class ReportRequest {
public:
    virtual ~ReportRequest() = default;
    virtual void ShowReportViewer(std::int32_t reportType) = 0;
};

// No report machinery: the button does nothing.
class NoReportRequest final : public ReportRequest, public NullRole {
public:
    void ShowReportViewer(std::int32_t) override {}
};

}  // namespace common
