// The Library in the program: its window state over the shared protocol session
// and plate editor, the run state its buttons follow, the data-file preview, the
// hand-over of a data file to Data Analysis, and the Library's flags as the
// analysis engine and the analysis coordinator read and set them.
#pragma once

#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/amp_analysis.h"
#include "analysis/analysis_roles.h"
#include "analysis/data_analyst.h"
#include "charts/trace_styles.h"
#include "dataanalysis/coordinator_roles.h"
#include "dataanalysis/opd_utils.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "library/frmLibrary.h"
#include "library/post_run_preview.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platesetup/plate_edit.h"
#include "protocol/pcol_session.h"
#include "run/run_state.h"

#include <memory>
#include <string>

namespace app {

// What the Library's hand-over works on.
struct LibraryEngine {
    analysis::DataAnalyst& analyst;
    analysis::AmpAnalysis& amp;
    analysis::ThresholdMethod& thresholdMethod;
    dataanalysis::modOPDUtils& coordinator;
    amplification::frmDDPCRAmpCycle& amplification;
    meltcurve::frmDDMeltCurve& melt;
    endpoint::frmEndPointAnalysis& endPoint;
    charts::TraceStyleState& traceStyles;
    run::RunState& run;
};

class LibrarySide {
public:
    LibrarySide(const LibraryEngine& engine, protocol::ProtocolSession& protocols,
                platesetup::PlateEditor& plates, const std::string& programFolder);
    ~LibrarySide();
    LibrarySide(const LibrarySide&) = delete;
    LibrarySide& operator=(const LibrarySide&) = delete;

    library::frmLibrary& Form() { return *form_; }
    library::PostRunPreview& Preview() { return *preview_; }
    // What the analysis coordinator and the analysis engine are bound to.
    dataanalysis::LibraryDataHooks& CoordinatorHooks();
    analysis::LibraryFlags& Flags();

private:
    class RunStateLink;
    class HandOver;
    class Hooks;
    class EngineFlags;

    std::unique_ptr<RunStateLink> runState_;
    std::unique_ptr<library::PostRunPreview> preview_;
    std::unique_ptr<HandOver> handOver_;
    std::unique_ptr<library::frmLibrary> form_;
    std::unique_ptr<Hooks> hooks_;
    std::unique_ptr<EngineFlags> flags_;
};

}  // namespace app
