// What the end-point window needs of the windows and modules around it, one small
// role each, with the null object that stands in until a module fills it.
#pragma once

#include "common/report_request.h"
#include "common/roles.h"

#include <cstdint>
#include <string>

namespace endpoint {

// The report machinery: builds the report of a kind and shows the viewer.
using ReportViewer = common::ReportRequest;

// The analysis-settings grid, the shared store of the setting texts.
class AnalysisSettingsTexts {
public:
    virtual ~AnalysisSettingsTexts() = default;
    virtual std::string SettingsCellText(std::int32_t row, std::int32_t column) = 0;
    // The row the grid currently points at.
    virtual std::int32_t SettingsCurrentRow() = 0;
};

// The persistent well-factor dialog and the reprocessing of the data after it.
class WellFactorReprocessing {
public:
    virtual ~WellFactorReprocessing() = default;
    // Shown modally; the other windows are repainted afterwards.
    virtual void ShowPersistentWellFactors() = 0;
    virtual bool ApplyPWFToData() = 0;
    virtual void SetPWFApplyStatus(bool apply) = 0;
    virtual void SetAmpChartRepaintSuspended(bool suspended) = 0;
    // Filters, deconvolves and analyses the loaded data again.
    virtual void RedrawPCRChart() = 0;
    // Resets and hides the progress window when it is shown.
    virtual void CloseProgress() = 0;
};

// Whether the loaded data are an end-point run.
class EndPointRunQuery {
public:
    virtual ~EndPointRunQuery() = default;
    virtual bool IsEndPointRun() = 0;
};

using NoReportViewer = common::NoReportRequest;

class NoAnalysisSettingsTexts final : public AnalysisSettingsTexts, public common::NullRole {
public:
    std::string SettingsCellText(std::int32_t, std::int32_t) override { return {}; }
    std::int32_t SettingsCurrentRow() override { return 1; }
};

class NoWellFactorReprocessing final : public WellFactorReprocessing, public common::NullRole {
public:
    void ShowPersistentWellFactors() override {}
    bool ApplyPWFToData() override { return false; }
    void SetPWFApplyStatus(bool) override {}
    void SetAmpChartRepaintSuspended(bool) override {}
    void RedrawPCRChart() override {}
    void CloseProgress() override {}
};

class NotAnEndPointRun final : public EndPointRunQuery, public common::NullRole {
public:
    bool IsEndPointRun() override { return false; }
};

}  // namespace endpoint
