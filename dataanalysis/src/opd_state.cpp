// The coordinator's state and its look-ups in the working plate setup of the data.
#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/wells.h"
#include "dataanalysis/opd_utils.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platform/vbnum.h"

#include <algorithm>

namespace dataanalysis {

namespace u2 = platesetup::modPSUtils2;
using common::Trapped;
using common::TrappedVoid;
using opticaldata::PSDocRec;
using opticaldata::WellInfoRec;

namespace {

// The wells of a plate setup that its count holds (a loaded table has one empty row behind it).
platesetup::WellSpan Wells(const PSDocRec& doc) {
    // The result is a view into doc and not a copy, so doc must outlive it. That is why callers
    // keep workingPlate() in a named local.
    return platesetup::modPSUtils::DocumentWells(doc);
}

}  // namespace

// Searches by the WellIndex field, because a well's place in the table need not equal its index.
// The pointer leads into doc and is valid only as long as doc lives; an unlisted well gives null.
const WellInfoRec* FindWell(const PSDocRec& doc, std::int16_t wellIndex) {
    for (const WellInfoRec& w : Wells(doc))
        if (w.WellIndex == wellIndex) return &w;
    return nullptr;
}

modOPDUtils::modOPDUtils(analysis::DataAnalyst& analyst, analysis::AmpAnalysis& amp,
                         analysis::SaveCommands& save, frmData& data, frmDDSelectWells& selectWells,
                         charts::TraceStyleState& traces)
    : analyst_(analyst), amp_(amp), save_(save), data_(data), selectWells_(selectWells), traces_(traces) {}

// A null link is replaced by the coordinator's own fallback object, so the other methods call
// through links_ without a null test. Bound objects are held by pointer and must outlive their use
// here. Binding again with null restores the fallback.
void modOPDUtils::Bind(const Links& links) {
    links_.amp = links.amp ? links.amp : &noAmp_;
    links_.stdCurve = links.stdCurve ? links.stdCurve : &noStdCurve_;
    links_.endPoint = links.endPoint ? links.endPoint : &noEndPoint_;
    links_.runSlot = links.runSlot ? links.runSlot : &noRunSlot_;
    links_.melt = links.melt ? links.melt : &noMelt_;
    links_.settings = links.settings ? links.settings : &noSettings_;
    links_.module = links.module ? links.module : &noModule_;
    links_.library = links.library ? links.library : &noLibrary_;
}

// Each call fetches the whole document by value, so edits to the result do not reach the engine.
// Methods that loop over the wells fetch it once, before the loop.
PSDocRec modOPDUtils::workingPlate() const {
    PSDocRec doc;
    analyst_.QueryODMasterRecPSDocRec(doc);
    return doc;
}

// Starts at 0, the value GetStandardUnits treats as having no dye code.
std::int32_t modOPDUtils::analysedDyeCode() const {
    std::int32_t code = 0;
    analysis::modDAUtils::DyeLayerToDyeCode(code, dyeLayer_);
    return code;
}

// The pointer leads into daData_ and is dead once InitializeDADataRec assigns the table again.
// Null means that no row carries the code.
const DADataRec* modOPDUtils::rowOfDyeCode(std::int32_t dyeCode) const {
    for (const DADataRec& row : daData_)
        if (row.DyeCode == dyeCode) return &row;
    return nullptr;
}

// ---- State ----

void modOPDUtils::GetPCRDyeLayer(std::int32_t& dyeLayer) {
    TrappedVoid("GetPCRDyeLayer", [&] { dyeLayer = dyeLayer_; });
}

std::int32_t modOPDUtils::GetPCRDyeLayer() {
    return dyeLayer_;
}

void modOPDUtils::SetPCRDyeLayer(std::int32_t dyeLayer) {
    TrappedVoid("SetPCRDyeLayer", [&] { dyeLayer_ = dyeLayer; });
}

// Looks for the first dye of kind 2. Layers count from 1 and the table from 0, so a reporter at
// index 2 gives layer 3. The result goes both to the caller's variable and to the coordinator's
// state.
bool modOPDUtils::SetPCRDyeLayerToFirstReporter(const std::vector<opticaldata::SelFluorRec>& table,
                                                std::int32_t count, std::int32_t& dyeLayer) {
    bool found = false;
    TrappedVoid(" SetPCRDyeLayerToFirstReporter", [&] {
        for (std::int32_t i = 0; i < count; ++i) {
            if (common::detail::At(table, i).FluorKind == 2) {
                dyeLayer = i + 1;
                dyeLayer_ = i + 1;
                found = true;
                return;
            }
        }
        // Without a reporter the state falls back to layer 1, but the caller's variable is left
        // alone and the result is false.
        dyeLayer_ = 1;
    });
    return found;
}

// Runs the search on the working plate. Only the change of dyeLayer_ is wanted here, so the output
// value and the result are dropped.
void modOPDUtils::SetPCRDyeLayerToFirstReporter() {
    const PSDocRec doc = workingPlate();
    std::int32_t unused = 0;
    SetPCRDyeLayerToFirstReporter(doc.SelFluors, doc.Header.SelFluorCount, unused);
}

void modOPDUtils::FluorIndexToPCRDyeLayer(std::int16_t index, std::int32_t& dyeLayer) {
    TrappedVoid("FluorIndexToPCRDyeLayer", [&] {
        // Indexes 0 to 3 become layers 1 to 4; any other index leaves the caller's value. The
        // coordinator's own layer is not changed.
        if (index >= 0 && index <= 3) dyeLayer = index + 1;
    });
}

void modOPDUtils::GetDataRunType(std::int16_t& runType) {
    TrappedVoid("GetDataRunType", [&] { runType = dataRunType_; });
}

void modOPDUtils::SetDataRunType(std::int16_t runType) {
    TrappedVoid("SetDataRunType", [&] {
        dataRunType_ = runType;
        // A run is being prepared: the unknowns' quantities of the old data go.
        uknQuantities_.clear();
    });
}

// Judges the data by the PCR and melt counts of record 0. If both are 0 the output is not written,
// so the caller should preset it.
void modOPDUtils::GetDataTypePostRun(std::int16_t& dataType) {
    TrappedVoid("GetDataTypePostRun", [&] {
        const std::int32_t pcr = analyst_.QueryODMasterRecQCDataCount(0);
        const std::int32_t melt = analyst_.QueryODMasterRecMCDataCount(0);
        // Tested first, because data with both kinds would otherwise be taken for PCR only.
        if (pcr > 0 && melt > 0)
            dataType = kRunTypeBoth;
        else if (pcr > 0)
            dataType = kRunTypePCR;
        else if (melt > 0)
            dataType = kRunTypeMelt;
    });
}

bool modOPDUtils::IsEndPointRun() {
    // During a run the loaded data do not yet describe it, so the run slot is asked; otherwise the
    // code kept with the data decides.
    const std::int16_t code = common::RunServices().IsProtocolRunning(0)
                                  ? links_.runSlot->rtuQueryPcolRunType()
                                  : analyst_.QueryODMasterRecProtocolUsage();
    return code == 2;
}

// ---- Look-ups ----

std::string modOPDUtils::GetDAFluorName() {
    std::string name;
    TrappedVoid("GetDAFluorName", [&] { name = workingPlate().Header.FluorName; });
    return name;
}

void modOPDUtils::GetDAFluorColor(std::int32_t dyeCode, std::int32_t& color) {
    TrappedVoid("  GetDAFluorColor", [&] {
        std::int16_t index = 0;
        // A code without an index leaves the caller's colour as it was, so callers preset it, as
        // LoadSelWellsPlate does with 0.
        if (common::modTCUtilities::SelFluorCodeToSelFluorIndex(index, dyeCode) != 0) return;
        // The temporary plate lives until the end of this statement. The colour is copied out in
        // time, but a reference into the plate would dangle.
        color = common::detail::At(workingPlate().SelFluors, index).Color;
    });
}

void modOPDUtils::GetWellInfoRec(std::int16_t wellIndex, WellInfoRec& rec) {
    TrappedVoid("GetWellInfoRec", [&] {
        const PSDocRec doc = workingPlate();
        // The record is copied because the plate it was found in ends with this block. For an
        // unlisted well the caller's record stays unchanged.
        if (const WellInfoRec* w = FindWell(doc, wellIndex)) rec = *w;
    });
}

std::int16_t modOPDUtils::GetNumberOfFluorsInWellDA(std::int16_t wellIndex) {
    std::int16_t n = 0;
    TrappedVoid("GetNumberOfFluorsInWellDA", [&] {
        const PSDocRec doc = workingPlate();
        // A plate need not list every well, nor in well order: count the record found.
        if (const WellInfoRec* well = FindWell(doc, wellIndex))
            n = platesetup::modPSUtils::GetNumberOfFluorsInWell(0, platesetup::WellSpan(well, 1));
    });
    return n;
}

// Returns the size of the group and not just a yes: 0 means it is not defined for this dye.
std::int16_t modOPDUtils::IsReplicateGroupDefined(std::int16_t replicate, std::int32_t sampleType,
                                                  std::int32_t dyeCode) {
    std::int16_t population = 0;
    TrappedVoid("IsReplicateGroupDefined ", [&] {
        const PSDocRec doc = workingPlate();
        for (const WellInfoRec& w : Wells(doc)) {
            // The group is matched on the first sample of each well, and the first well that fits
            // is handed to GetReplicatePop, which does the counting for the dye layer.
            const opticaldata::WellSampleRecord& first = common::detail::At(w.Samples, 0);
            if (first.SampleTypeId == sampleType && first.ReplicateNumber == replicate) {
                population = GetReplicatePop(w.WellIndex, dyeCode);
                return;
            }
        }
    });
    return population;
}

void modOPDUtils::GetSampleData(std::int16_t wellIndex, std::int32_t& sampleType, std::string& identifier,
                                std::int16_t& replicate, double& quantity, std::int32_t dyeCode) {
    TrappedVoid("GetSampleData", [&] {
        const PSDocRec doc = workingPlate();
        const WellInfoRec* w = FindWell(doc, wellIndex);
        // An unlisted well leaves all four outputs as the caller set them.
        if (w == nullptr) return;
        sampleType = u2::GetWellSampleTypeForDyeLayer(*w, dyeCode);
        identifier = u2::GetWellSampleIdForDyeLayer(*w, dyeCode);
        replicate = u2::GetWellReplicateNumberForDyeLayer(*w, dyeCode);
        quantity = u2::GetWellSampleQuantityForDyeLayer(*w, dyeCode);
    });
}

// Counts the wells of one dye layer that share replicate number and sample type with the given
// well. If wells 3, 4 and 5 are standards with replicate 2, each of them gives 3; an unknown with
// replicate 2 is not counted. A well that is unlisted or outside the layer gives 0.
std::int16_t modOPDUtils::GetReplicatePop(std::int16_t wellIndex, std::int32_t dyeCode) {
    std::int16_t population = 0;
    TrappedVoid("GetReplicatePop", [&] {
        const PSDocRec doc = workingPlate();
        const WellInfoRec* well = FindWell(doc, wellIndex);
        if (well == nullptr || !u2::IsWellInDyeLayer(*well, dyeCode)) return;
        const std::int16_t replicate = u2::GetWellReplicateNumberForDyeLayer(*well, dyeCode);
        const std::int32_t type = u2::GetWellSampleTypeForDyeLayer(*well, dyeCode);
        // Replicate numbers start at 1, so a well with 0 or less belongs to no group and the
        // population stays 0.
        if (replicate <= 0) return;
        // Starts at 1 for the well itself, which the loop skips.
        std::int16_t n = 1;
        for (const WellInfoRec& w : Wells(doc)) {
            if (w.WellIndex == wellIndex || !u2::IsWellInDyeLayer(w, dyeCode)) continue;
            if (u2::GetWellReplicateNumberForDyeLayer(w, dyeCode) == replicate &&
                u2::GetWellSampleTypeForDyeLayer(w, dyeCode) == type)
                ++n;
        }
        // Set only after the whole loop, so a failure on the way leaves 0 and no partial count.
        population = n;
    });
    return population;
}

void modOPDUtils::GetStandardUnits(std::string& units) {
    TrappedVoid("GetStandardUnits", [&] {
        const std::int32_t code = analysedDyeCode();
        const PSDocRec doc = workingPlate();
        for (const WellInfoRec& w : Wells(doc)) {
            // The first well of the analysed layer speaks for the whole layer. With code 0, or no
            // well in the layer, the caller's text is not changed.
            if (code != 0 && u2::IsWellInDyeLayer(w, code)) {
                units =
                    platesetup::modPSUtils::GetUnitsString(u2::GetWellSampleQuantityCodeForDyeLayer(w, code));
                return;
            }
        }
    });
}

// ---- Predicates and the well table ----

bool modOPDUtils::IsWellDeleted(std::int16_t wellIndex) {
    bool deleted = true;
    TrappedVoid("IsWellDeleted", [&] {
        // No selection has been loaded yet: the list does not exist.
        if (!selectionLoaded_) common::RaiseRunTime(9, "IsWellDeleted");
        // Deleted means absent from the selection; the plate setup is not asked. With {5, 7}
        // selected, well 6 counts as deleted, and so does an index the plate does not have.
        deleted = std::ranges::find(selection_, wellIndex) == selection_.end();
    });
    return deleted;
}

// Tells whether the analysed layer has the well at all, whether or not it is selected. It reads
// the table from InitializeDADataRec, so it is false before that is built.
bool modOPDUtils::IsWellInSDL(std::int16_t wellIndex) {
    bool in = false;
    TrappedVoid(" IsWellInSDL", [&] {
        const DADataRec* row = rowOfDyeCode(analysedDyeCode());
        if (row == nullptr) return;
        in =
            std::ranges::any_of(row->Wells, [&](const DAWellDataRec& w) { return w.WellIndex == wellIndex; });
    });
    return in;
}

// Builds one row per dye of the plate, in the order of the dye table, each with its wells. The
// selection plate, IsWellInSDL and rowOfDyeCode read this table, so it must be rebuilt after a
// plate edit.
void modOPDUtils::InitializeDADataRec() {
    TrappedVoid("InitializeDADataRec", [&] {
        const PSDocRec doc = workingPlate();
        // A negative count gives no rows. The assignment drops all old rows, so pointers from
        // rowOfDyeCode must not be kept across this call.
        daData_.assign(static_cast<std::size_t>(std::max(0, doc.Header.SelFluorCount)), DADataRec{});
        for (std::size_t i = 0; i < daData_.size(); ++i) {
            DADataRec& row = daData_[i];
            // Needed before the well loop, because the code decides which wells join the row.
            common::modTCUtilities::SelFluorIndexToSelFluorCode(row.DyeCode, static_cast<std::int16_t>(i));
            for (const WellInfoRec& w : Wells(doc)) {
                // A well with two dyes passes this test in both rows and is listed in each with
                // that dye's own sample data.
                if (!u2::IsWellInDyeLayer(w, row.DyeCode)) continue;
                DAWellDataRec rec;
                rec.WellIndex = w.WellIndex;
                rec.SampleTypeId = u2::GetWellSampleTypeForDyeLayer(w, row.DyeCode);
                rec.ReplicateNumber = u2::GetWellReplicateNumberForDyeLayer(w, row.DyeCode);
                rec.Quantity = u2::GetWellSampleQuantityForDyeLayer(w, row.DyeCode);
                row.Wells.push_back(rec);
                // Kept once per row and overwritten for each well, so the last well of the layer
                // sets it.
                row.QuantityCode = u2::GetWellSampleQuantityCodeForDyeLayer(w, row.DyeCode);
                // Must equal the size of Wells; whoever adds a well has to renew it.
                row.WellCount = static_cast<std::int16_t>(row.Wells.size());
            }
        }
    });
}

// ---- Texts ----

void modOPDUtils::GetDataWindowParams(bool& atBeginning, bool& atEnd, std::string& locationText) {
    // Reset outside the trapped block, so the caller never sees values from an earlier call.
    atBeginning = false;
    atEnd = false;
    locationText.clear();
    TrappedVoid("GetDataWindowParams", [&] {
        analysis::PCRDataAnalysisRec da;
        analyst_.QueryPCRDataAnalysisRec(da);
        // The position is a fraction turned into whole percent. Just one output is set: 0 gives
        // atBeginning, 1.0 gives atEnd, and 0.5 gives the text "50 %".
        const auto n = static_cast<std::int16_t>(platform::vb::CInt(da.DataWindowPosition * 100.0));
        if (n == 0)
            atBeginning = true;
        else if (n == 100)
            atEnd = true;
        else
            locationText = DataWindowLocationText(da.DataWindowPosition);
    });
}

// Rounds before it compares, so 0.996 becomes 100 and reads "End", while 0.25 reads "25 %".
std::string modOPDUtils::DataWindowLocationText(double position) {
    const std::int16_t n = platform::vb::CInt(position * 100.0);
    if (n == 0) return "Beginning";
    if (n == 100) return "End";
    return std::to_string(n) + " %";
}

// The width appears only for kind 2, where 3 gives "Rolling BoxCar W = 3". An unknown kind gives
// an empty text, which SetCell turns into an empty cell.
std::string modOPDUtils::FilterKindText(std::int32_t kind, std::int16_t width) {
    if (kind == 1) return "NONE";
    if (kind == 2) return "Rolling BoxCar W = " + std::to_string(width);
    if (kind == 3) return "Weighted Mean";
    return {};
}

void modOPDUtils::GetFilteringParams(std::string& filterText, std::int16_t width, bool& isGlobal,
                                     std::int32_t which) {
    TrappedVoid("GetFilteringParams", [&] {
        analysis::PCRDataAnalysisRec da;
        analyst_.QueryPCRDataAnalysisRec(da);
        std::int32_t kind = 0;
        if (which == 1) {
            kind = da.PCRDigitalFilter;
            isGlobal = da.PCRGlobalFilter != 0;
        } else if (which == 2) {
            kind = da.MCDigitalFilter;
            isGlobal = da.MCGlobalFilter != 0;
        } else {
            // A selector other than 1 (PCR) or 2 (melt) leaves both outputs unchanged.
            return;
        }
        // For a kind outside 1 to 3 the old text stays, although isGlobal has already been
        // written.
        if (kind >= 1 && kind <= 3) filterText = FilterKindText(kind, width);
    });
}

// ---- Conversions ----

std::int32_t modOPDUtils::GetDASampleTypeId(const std::string& text) {
    struct Row {
        const char* text;
        std::int32_t code;
    };
    // Several captions may share a code, such as the three for 0x1000, so a code cannot be turned
    // back into one text. Each caption occurs once, so the order of rows does not matter.
    static constexpr Row kTable[] = {
        {"Empty", 0},           {"Blank", 0x100},        {"Negative", 0x1000},
        {"- Control", 0x1000},  {"Neg Control", 0x1000}, {"Positive", 0x2000},
        {"+ Control", 0x2000},  {"Pos Control", 0x2000}, {"Custom1", 0x10000},
        {"Pure Dye", 0x10000},  {"Custom2", 0x20000},    {"Custom", 0x20000},
        {"Standard", 0x100000}, {"Unknown", 0x10000000},
    };
    std::int32_t code = 0;
    TrappedVoid("  GetDASampleTypeId", [&] {
        for (const Row& r : kTable) {
            if (text == r.text) {
                code = r.code;
                return;
            }
        }
    });
    return code;
}

// Clears a text made up only of spaces and otherwise changes nothing: " a " keeps its outer
// spaces, and a tab counts as content.
void modOPDUtils::TrimToEmptyIfBlank(std::string& text) {
    if (std::ranges::all_of(text, [](char c) { return c == ' '; })) text.clear();
}

// Cuts behind the last backslash, so "C:\data\run1" gives "run1" and a path ending in a backslash
// gives an empty name. Without a backslash fileName is not written, so the caller should preset
// it. A forward slash does not separate.
void modOPDUtils::StrExtractFilenameFromPath(const std::string& path, std::string& fileName) {
    TrappedVoid("StrExtractFilenameFromPath", [&] {
        const std::size_t cut = path.rfind('\\');
        if (cut != std::string::npos) fileName = path.substr(cut + 1);
    });
}

}  // namespace dataanalysis
