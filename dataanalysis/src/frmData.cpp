/*
 * Runs a window of five data tabs, some drawn in its own frames and others shown by separate page
 * windows that it lays over the tab area. Loading prepares the buttons and text boxes and uses the
 * page windows, so those pointers must be set beforehand. Resizing, activating and the
 * select-wells state then keep the pages in step with the tab strip through one tab-to-page
 * lookup. The window also holds the well index list that translates between series numbers and
 * plate indexes, and it passes the data file name on to the pages.
 */
#include "dataanalysis/frmData.h"

#include "analysis/data_analyst.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/picture_keys.h"
#include "common/scope_guard.h"
#include "platesetup/ps_codes.h"

namespace dataanalysis {

namespace {

using common::PictureKey;
using common::PictureState;

// A pixel of the layout in twips.
constexpr int kTwipsPerPixel = 15;
// Where the standard-curve grid's frame starts inside its page.
constexpr int kStdCurveDataTop = 5025;

// One word names the button's picture in all four states, so the image list needs an entry for
// each state of that word.
void InitButton(common::CPictureBox& button, common::PictureBoxModel& host, const std::string& word,
                const common::PictureImageList* images) {
    button.SetPictureBox(&host);
    common::modChartAutoScale::InitPictureBox(
        button, PictureKey(word, PictureState::Normal), PictureKey(word, PictureState::MouseOver),
        PictureKey(word, PictureState::MouseDown), PictureKey(word, PictureState::Disabled), images, false,
        nullptr);
}

}  // namespace

// Accepts either slash: "runs\day1/a.dat" gives "a.dat". A path without a separator comes back
// whole.
std::string FileNamePart(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The order of the Add calls fixes each tab's index, which PageOfTab matches against the kTab
// constants, so a tab added or moved here needs those constants changed too. The handlers capture
// this, so the object must stay at its address while the tab strip can call them.
frmData::frmData(const analysis::DataAnalyst& analyst) : analyst_(&analyst) {
    tabstripData.Add("View / Save Data");
    tabstripData.Add("PCR Quantification");
    tabstripData.Add("PCR Standard Curve N/A");
    tabstripData.Add("Melt Curve");
    tabstripData.Add("End Point Analysis");
    tabstripData.beforeClick = [this](bool& cancel) { tabstripData_BeforeClick(cancel); };
    tabstripData.click = [this] { tabstripData_Click(); };
}

// Returns null for the tabs drawn in this window's own frames, so callers must test the result
// before using it.
DataPageWindow* frmData::PageOfTab(int tab) {
    switch (tab) {
        case kTabQuantification:
            return amplification_;
        case kTabMeltCurve:
            return melt_;
        case kTabEndPoint:
            return endPoint_;
        default:
            return nullptr;
    }
}

void frmData::Form_Load(const common::PictureImageList* images) {
    m_picEditUnits.SetPictureBox(&picButtonEditUnits);
    common::modChartAutoScale::InitPictureCheckBox(
        m_picEditUnits, PictureKey("editunits", PictureState::Normal),
        PictureKey("editunits", PictureState::MouseOver), PictureKey("editunits", PictureState::MouseDown),
        PictureKey("editunits", PictureState::Disabled), PictureKey("editingunits", PictureState::Normal),
        PictureKey("editingunits", PictureState::MouseOver),
        PictureKey("editingunits", PictureState::MouseDown),
        PictureKey("editingunits", PictureState::Disabled), images);
    InitButton(m_picViewSaveDataReports, picReportViewerVSData, "reports", images);
    InitButton(m_picRestoreOriginalDefinition, picUndoWellMods, "restoreorigdefinition", images);
    m_picRestoreOriginalDefinition.SetPictureEnabled(false);
    InitButton(m_picSaveODMFile, picOpenViewSaveSettings, "saveodmfile", images);
    InitButton(m_picHideEditWell, picHidePostRunEdit, "hideeditwell", images);
    InitButton(m_picApplyWellChanges, picApplyEdits, "applywellchange", images);
    InitButton(m_picStandardCurveReports, picReportViewerStdCurve, "reports", images);
    m_picViewSaveDataReports.Click.Connect([this] { ReportViewerVSData_Click(); });
    m_picStandardCurveReports.Click.Connect([this] { StandardCurveReportClick(); });

    gbPerRowSetpoints.SetVisible(false);
    amplification_->HidePage();
    melt_->HidePage();

    txtEditFluorName.SetText("");
    m_TBEditedFluorName.SetTextBox(&txtEditFluorName);
    m_TBEditedFluorName.TextType = common::kTextPlain;
    m_TBEditedFluorName.FormatMask = common::CTextBox::TrimString();
    // Set last, so the flag is true only once the controls above are ready.
    loaded_ = true;
}

void frmData::InitViewEditSaveTab() {
    common::TrappedVoid("InitViewEditSaveTab", [&] {
        // Filled once however often the page is prepared. Amount of substance, then mass: codes 1 to 12.
        if (lstbxVDEditUnits.ListCount() == 0) {
            for (std::int32_t code = platesetup::modPSUtils::kUnitsCopyNumber; code <= 12; ++code) {
                lstbxVDEditUnits.AddItem(platesetup::modPSUtils::GetUnitsString(code));
                // The units code travels with its row, so a reader of the list need not derive it
                // from the row's position.
                lstbxVDEditUnits.SetItemData(lstbxVDEditUnits.NewIndex(), code);
            }
        }
        // Marks the selection below as made by code rather than by the user. The scope guard
        // lowers the flag however the block is left.
        g_bVDUnitsListLoading = true;
        common::ScopeExit loaded([&] { g_bVDUnitsListLoading = false; });
        lstbxVDEditUnits.SetListIndex(0);
        vaSpreadDAQuantitiesIDsVisible = false;
        vaSpreadDAQuantitiesIDs.Clear(platform::CellBlock::All());
        vaSpreadDAQuantitiesIDs.SetColWidth(-1, 8.3);
    });
}

void frmData::Form_Resize(const PageRect& window, const PageRect& tabClient) {
    fraPCRStdCurve = tabClient;
    fraDDViewData = tabClient;
    // What remains below the grid's top edge, less a margin of three pixels (45 twips): a tab area
    // 9000 high leaves 9000 - 5025 - 45 = 3930.
    fraStdCurveDataHeight = fraPCRStdCurve.height - kStdCurveDataTop - 3 * kTwipsPerPixel;
    // The pages share the main window's client area with this window: the sums
    // put them exactly over the tab area, hidden or not.
    const PageRect place{window.left + tabClient.left, window.top + tabClient.top, tabClient.width,
                         tabClient.height};
    // Each move is wrapped on its own, so that trouble with one page does not keep the others from
    // being placed.
    for (DataPageWindow* page : {amplification_, melt_, endPoint_}) {
        common::Silently([&] { page->MovePage(place); });
    }
}

// The pages are windows of their own, so activating this one has to raise the selected tab's page
// as well.
void frmData::Form_Activate() {
    bStandardCurveAxisZoomFlag = false;
    if (DataPageWindow* page = PageOfTab(tabstripData.SelectedIndex())) {
        common::Silently([&] { page->BringPageToFront(); });
    }
}

void frmData::Form_Unload() {
    loaded_ = false;
}

// Remembers the tab being left, since the selected index changes afterwards. Cancel is left
// untouched, so this handler does not block the switch.
void frmData::tabstripData_BeforeClick(bool& cancel) {
    tabIndexBeforeClick_ = static_cast<std::int16_t>(tabstripData.SelectedIndex());
}

// Keeps two separate facts: whether the select-wells window is wanted and whether it may appear
// now. It is opened only when both hold. Show while unavailable merely records the wish, and a
// later Available opens the window; Unavailable hides it but keeps the wish, so the next Available
// brings it back.
void frmData::SetSelectWellsState(std::int32_t sws) {
    // The check box written below calls back here from its Click: that inner call
    // only clears the guard.
    if (inSelectWellsState_) {
        inSelectWellsState_ = false;
        return;
    }
    inSelectWellsState_ = true;
    common::TrappedVoid("Let SelectWellsState", [&] {
        switch (sws) {
            case kSelectWellsShow:
                if (selectWellsAvailable_ && !selectWellsShow_) selectWells_->ShowSelectWells();
                selectWellsShow_ = true;
                break;
            case kSelectWellsHide:
                selectWells_->HideSelectWells();
                selectWellsShow_ = false;
                break;
            case kSelectWellsAvailable:
                if (!selectWellsAvailable_ && selectWellsShow_) selectWells_->ShowSelectWells();
                selectWellsAvailable_ = true;
                break;
            case kSelectWellsUnavailable:
                selectWells_->HideSelectWells();
                selectWellsAvailable_ = false;
                break;
            default:
                // Leaves only the lambda, so the guard is still cleared at the end of the method.
                return;
        }
        // Only a change of the wish moves the check box; a change of availability leaves it as it
        // was.
        if ((sws == kSelectWellsShow || sws == kSelectWellsHide) && selectWellsAvailable_) {
            if (DataPageWindow* page = PageOfTab(tabstripData.SelectedIndex())) {
                page->SelectWellToggle().SetPictureChecked(selectWellsShow_);
            }
        }
    });
    // Needed even though the inner call clears the guard: with no page on the current tab, no
    // check box is written and no inner call comes.
    inSelectWellsState_ = false;
}

void frmData::GetWellIndexList(std::vector<std::int16_t>& list) const {
    common::TrappedVoid("GetWellIndexList", [&] { list = wellIndexList_; });
}

void frmData::LoadWellIndexList(const std::vector<std::int16_t>& list) {
    common::TrappedVoid("LoadWellIndexList", [&] { wellIndexList_ = list; });
}

// Series numbers start at 1, hence the subtraction. With a well index list of 4, 9, 12 and visible
// series 1 and 3, the result is 4, 12.
void frmData::BuildVisiblePlateIndexList(std::vector<std::int16_t>& list) const {
    common::TrappedVoid("BuildVisiblePlateIndexList", [&] {
        list.assign(visibleSeries_.size(), 0);
        for (std::size_t i = 0; i < visibleSeries_.size(); ++i) {
            list[i] = common::detail::At(wellIndexList_, static_cast<std::int64_t>(visibleSeries_[i]) - 1);
        }
    });
}

// The reverse lookup: in the list 4, 9, 12, plate index 9 gives series 2. Zero means not found,
// which cannot clash with a series number because those start at 1. If an index occurs twice, the
// first position wins.
std::int16_t frmData::MapPlateIndexToSeriesNumber(std::int16_t plateIndex) const {
    for (std::size_t i = 0; i < wellIndexList_.size(); ++i) {
        if (wellIndexList_[i] == plateIndex) return static_cast<std::int16_t>(i + 1);
    }
    return 0;
}

void frmData::UpdateDataFileName(const std::string& path) {
    common::TrappedVoid("UpdateDataFileName", [&] {
        std::string source = path;
        // An empty path means the name is taken from the analyst's head master record; if that is
        // empty too, "Untitled" is shown.
        if (source.empty()) source = analyst_->QueryODMasterRecFileName(analyst_->QueryODMasterRecHead());
        const std::string name = source.empty() ? "Untitled" : FileNamePart(source);
        txtVDOPDFileName = name;
        txtPCRStdCurveDataFile = name;
        settingsFileName_->ShowDataFileName(name);
        melt_->ShowDataFileName(name);
        amplification_->ShowDataFileName(name);
        endPoint_->ShowDataFileName(name);
        // Raised last, so listeners find the new name already set here and handed to the pages.
        Changed.Raise();
    });
}

}  // namespace dataanalysis
