// The standard-curve search for the amplification threshold.
#include "analysis/threshold_search.h"
#include "platesetup/plate_edit.h"

#include "analysis/data_analyst.h"
#include "analysis/line_fit.h"
#include "common/failure.h"
#include "common/math_utils.h"
#include "platesetup/ps_codes.h"
#include "platform/vbnum.h"

namespace analysis {

namespace {

namespace ps = platesetup::modPSUtils;
namespace sc = modDDPCRStdCurveUtils;

// Gives the first matching row in table order, or null when no row in use holds the well. The
// pointer refers into doc.
const opticaldata::WellInfoRec* WellInfoOf(const opticaldata::PSDocRec& doc, std::int16_t wellIndex) {
    // Only the rows in use: the table keeps one empty row behind its count.
    for (const auto& well : platesetup::modPSUtils::DocumentWells(doc)) {
        if (well.WellIndex == wellIndex) return &well;
    }
    return nullptr;
}

}  // namespace

// Layers 1 to 4 become index 0 to 3; any other layer falls back to 0.
void ThresholdSearch::SetDyeLayerIndex() {
    const std::int32_t layer = analyst_->State().DataAnalysis.DyeLayer;
    dyeLayerIndex_ = layer >= 1 && layer <= 4 ? static_cast<std::int16_t>(layer - 1) : std::int16_t{0};
}

double ThresholdSearch::CalcTargetThreshold(float& step) {
    return CalcTargetThreshold(step, [this](double t) { return CalcCorrCoeff(platform::vb::ToText(t)); });
}

// Climbs in whole steps until the score drops, then narrows around the peak. From 1000 with step
// 400, scores of 0.90 at 1000, 0.95 at 1400 and 0.93 at 1800 end the climb; the next trials are
// 1200 and, if that is no better, 1600. The caller's step is changed. Probes may overwrite the
// baseline record, so it is restored at the end and the caller must apply the returned threshold
// itself.
double ThresholdSearch::CalcTargetThreshold(float& step, const Probe& probe) {
    const PCRBaseLineRec saved = analyst_->State().BaseLine;
    double chosen = 0.0;
    common::Trapped("CalcTargetThreshold", [&]() -> std::int32_t {
        const double t0 = saved.BaseLineThreshold;
        double t = t0;
        double best = 0.0;
        chosen = t0;
        SetDyeLayerIndex();
        bool stop = false;
        double lastProbed = t;
        // A probe that is invalid, perfect or no better than the best so far ends the search.
        auto at = [&](double trial) {
            turn_ = false;
            lastProbed = trial;
            const double r = probe(trial);
            if (r == kInvalidProbe || r == 1.0 || r == best) {
                stop = true;
            } else if (r > best) {
                best = r;
                chosen = trial;
            }
            return r;
        };
        auto halve = [&] {
            step /= 2.0f;
            turn_ = true;
        };
        // Rising phase: climb while the fit does not get worse.
        double r0 = at(t);
        double r1 = 0.0;
        if (!stop) {
            t += step;
            r1 = at(t);
        }
        while (!stop && r1 >= r0) {
            t += step;
            r0 = r1;
            r1 = at(t);
        }
        if (!stop) {
            double peakValue = r0;
            // At the top of the refining loop t lies two steps below the peak, counted in the
            // halved step. In the example t becomes 1800 - 800 = 1000 and step 200, so one step up
            // tests 1200 and two more test 1600. Each branch restores this before the next pass.
            t -= 2.0 * step;
            halve();
            // Refining phase around the peak.
            while (step > 50.0f) {
                t += step;
                const double below = at(t);
                if (stop) break;
                if (below > peakValue) {
                    peakValue = below;
                    t -= step;
                    halve();
                    continue;
                }
                t += 2.0 * step;
                const double above = at(t);
                if (stop) break;
                if (peakValue > above) {
                    t -= 2.0 * step;
                } else {
                    peakValue = above;
                    t -= step;
                }
                halve();
            }
        }
        // A search that ended at or below zero keeps its best only when it ran to
        // the step limit with a positive last trial.
        if (!(t > 0) && !(turn_ && lastProbed > 0)) chosen = t0;
        return 0;
    });
    hooks_->SetThresholdMarker(chosen);
    analyst_->State().BaseLine = saved;
    return chosen;
}

// Scores one trial: writes it to BaseLineThreshold, recomputes the cycle of each series, pairs the
// standards' quantities with those cycles and returns the correlation of the fit. The early exits
// return kInvalidProbe.
double ThresholdSearch::CalcCorrCoeff(const std::string& trialThreshold) {
    double value = kInvalidProbe;
    turn_ = false;
    PCRBaseLineRec& baseLine = analyst_->State().BaseLine;
    const PCRBaseLineRec saved = baseLine;
    common::Trapped("CalcCorrCoeff", [&]() -> std::int32_t {
        const double t = platform::vb::Val(trialThreshold);
        // Repainting is allowed while the marker moves and suspended again for the recomputation;
        // it stays suspended on return.
        hooks_->SetRepaintSuspended(false);
        hooks_->SetThresholdMarker(t);
        hooks_->SetRepaintSuspended(true);
        baseLine.BaseLineThreshold = t;
        for (std::size_t i = 0; i < baseLine.SeriesList.size(); ++i) {
            baseLine.SeriesList[i].ThrCycl = 0.0;
            if (!hooks_->FindSeriesThresholdCrossingDataWindowT(*analyst_, dyeLayerIndex_,
                                                                static_cast<std::int16_t>(i))) {
                return 0;
            }
        }
        std::int32_t dyeCode = 0;
        modDAUtils::DyeLayerToDyeCode(dyeCode, analyst_->State().DataAnalysis.DyeLayer);
        std::int16_t count = 0;
        std::vector<std::int16_t> wells;
        analyst_->GetSDLActiveWellInfoListAnalysis(count, wells, dyeLayerIndex_ + 1);
        // The count, not the length of the list, says how many entries are real.
        wells.resize(static_cast<std::size_t>(count));
        const opticaldata::PSDocRec& doc = analyst_->Record().PSDoc;
        std::vector<PCRStdPointRec> points;
        for (std::int16_t position : wells) {
            // Entries are row positions in WellInfos, not well numbers.
            const opticaldata::WellInfoRec& well = doc.WellInfos.at(static_cast<std::size_t>(position));
            for (const auto& sample : well.Samples) {
                if (sample.PSCDyeCode != dyeCode || sample.SampleTypeId != ps::kSampleTypeStandard) continue;
                // The point is added before its quantity is checked, so blank standards stay in
                // the list; SolveRegression counts the active ones itself.
                PCRStdPointRec& point = points.emplace_back();
                // A standard without a quantity stays blank and inactive.
                if (!(sample.Quantity > 0)) continue;
                if (common::modMathUtil::Log10(point.LogQuantity, sample.Quantity) != 0) continue;
                point.Quantity = sample.Quantity;
                PCRBaseLineSeriesRec series;
                if (modDAUtils::GetPCRBaseLineSeriesRecFromWellIndex(*analyst_, series, well.WellIndex) ==
                    0) {
                    point.ThresholdCrossed = series.ThresholdCrossed;
                    point.Ct = series.ThrCycl;
                }
            }
        }
        if (points.empty()) return 0;
        // A probe without a fit of its own is invalid: it must not score with
        // the correlation of an earlier trial.
        if (SolveRegression(points) != 0 && fitMade_) value = fitCorrelation_;
        return 0;
    });
    baseLine = saved;
    return value;
}

// A nonzero result does not prove that a line was fitted: standards of one quantity also return -1
// when the quantification tab is not selected. fitMade_, cleared first, tells whether
// fitCorrelation_ belongs to this call.
std::int32_t ThresholdSearch::SolveRegression(std::vector<PCRStdPointRec>& standards) {
    fitMade_ = false;
    return common::Trapped("SolveRegression", [&]() -> std::int32_t {
        const std::int16_t n = sc::QueryStdPointCountActive(standards);
        if (n < 2) return 0;
        if (!sc::HasTwoActiveQuantities(standards)) {
            if (!hooks_->IsQuantificationTabSelected()) return -1;
            hooks_->ResetBusyCursor();
            return 0;
        }
        LineFit fit;
        if (sc::FitActiveStandards(standards, fit) == 0) {
            fitMade_ = true;
            fitCorrelation_ = fit.Correlation;
        }
        return -1;
    });
}

// Tells whether the selected standard wells differ in quantity. Quantities 100, 100 and 1000
// return true at the third well. Also sets dyeLayerIndex_ for the current layer.
bool ThresholdSearch::HasTwoStandardQuantities(const std::vector<AnalysisWellInfo>& wells) {
    std::int32_t dyeCode = 0;
    modDAUtils::DyeLayerToDyeCode(dyeCode, analyst_->State().DataAnalysis.DyeLayer);
    SetDyeLayerIndex();
    const opticaldata::PSDocRec& doc = analyst_->Record().PSDoc;
    double reference = -1.0;
    for (const AnalysisWellInfo& entry : wells) {
        if (entry.Selected != -1 || entry.SampleType != ps::kSampleTypeStandard) continue;
        const opticaldata::WellInfoRec* well = WellInfoOf(doc, entry.WellIndex);
        if (well == nullptr) continue;
        // -1 means that no quantity is known yet, here and in reference. Of several samples of the
        // dye, the first positive quantity wins.
        double q = -1.0;
        for (const auto& sample : well->Samples) {
            if (sample.PSCDyeCode != dyeCode) continue;
            q = sample.Quantity;
            if (q > 0) break;
        }
        if (reference == -1.0) {
            reference = q;
        } else if (q != reference) {
            return true;
        }
    }
    return false;
}

}  // namespace analysis
