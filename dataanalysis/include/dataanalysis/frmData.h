// The Data Analysis window: the container of the five analysis pages (View/Save
// Data, PCR Quantification, PCR Standard Curve, Melt Curve, End Point Analysis)
// with the state of the shared Select Wells window and the data file's name.
// Two pages are frames of this window; the other three are windows of their own
// placed over the tab area, reached through their DataPageWindow slots.
#pragma once

#include "common/picture_button.h"
#include "common/report_request.h"
#include "common/text_box.h"
#include "dataanalysis/coordinator_roles.h"
#include "dataanalysis/data_pages.h"
#include "dataanalysis/data_tabs.h"
#include "dataanalysis/null_pages.h"
#include "platform/list_model.h"
#include "platform/spread_model.h"
#include "platform/tabstrip_model.h"
#include "protocol/gradient_box.h"

#include <cstdint>
#include <string>
#include <vector>

namespace analysis {
class DataAnalyst;
}

namespace dataanalysis {

// DataTabIndex.
inline constexpr int kTabViewSaveData = 1;
inline constexpr int kTabQuantification = 2;
inline constexpr int kTabStandardCurve = 3;
inline constexpr int kTabMeltCurve = 4;
inline constexpr int kTabEndPoint = 5;

// SelectWellsStateCode.
inline constexpr std::int32_t kSelectWellsShow = 0;
inline constexpr std::int32_t kSelectWellsHide = 1;
inline constexpr std::int32_t kSelectWellsAvailable = 2;
inline constexpr std::int32_t kSelectWellsUnavailable = 3;

// An option button of a page: chosen, and whether the user may choose it.
struct OptionControl {
    bool value = false;
    bool enabled = true;
};

// The last element of a Windows or Linux path; the whole text when it has no separator.
std::string FileNamePart(const std::string& path);

class frmData final : public SelectWellsSwitch {
public:
    explicit frmData(const analysis::DataAnalyst& analyst);
    frmData(const frmData&) = delete;
    frmData& operator=(const frmData&) = delete;

    // The slots of the pages and windows around; each holds a null object until filled.
    void SetAmplificationPage(DataPageWindow& page) { amplification_ = &page; }
    void SetMeltPage(DataPageWindow& page) { melt_ = &page; }
    void SetEndPointPage(DataPageWindow& page) { endPoint_ = &page; }
    void SetSelectWellsWindow(SelectWellsWindow& window) { selectWells_ = &window; }
    void SetSettingsFileNameBox(DataFileNameDisplay& box) { settingsFileName_ = &box; }
    // What the tab switch asks of the program, and the standard-curve page it builds.
    void SetTabServices(DataTabServices& services) { tabs_ = &services; }
    void SetStdCurvePage(StdCurvePage& page) { stdCurve_ = &page; }
    DataPageWindow& AmplificationPage() { return *amplification_; }
    DataPageWindow& MeltPage() { return *melt_; }
    DataPageWindow& EndPointPage() { return *endPoint_; }
    SelectWellsWindow& SelectWells() { return *selectWells_; }
    DataFileNameDisplay& SettingsFileNameBox() { return *settingsFileName_; }
    DataTabServices& TabServices() { return *tabs_; }
    StdCurvePage& StdCurve() { return *stdCurve_; }
    common::ReportRequest& Reports() { return *reports_; }
    // The page window of a tab; nullptr for the frames of this window (tabs 1 and 3).
    DataPageWindow* PageOfTab(int tab);

    void Form_Load(const common::PictureImageList* images);
    // The window's inner size; the tab strip fills it and the pages take its client area.
    void Form_Resize(const PageRect& window, const PageRect& tabClient);
    void Form_Activate();
    void Form_Unload();

    // The tab strip's events: the tab being left is remembered; the chosen page is
    // prepared and shown and the others hidden, or the switch goes back to the tab
    // left when the data cannot show the chosen one.
    void tabstripData_BeforeClick(bool& cancel);
    void tabstripData_Click();

    bool SelectWellsShow() const { return selectWellsShow_; }
    void SetSelectWellsState(std::int32_t sws) override;
    bool SelectWellsAvailable() const { return selectWellsAvailable_; }

    void GetWellIndexList(std::vector<std::int16_t>& list) const;
    void LoadWellIndexList(const std::vector<std::int16_t>& list);
    void BuildVisiblePlateIndexList(std::vector<std::int16_t>& list) const;
    void SetVisibleSeriesList(const std::vector<std::int16_t>& list) { visibleSeries_ = list; }
    // The series number (from 1) of a plate well; 0 when it is not charted.
    std::int16_t MapPlateIndexToSeriesNumber(std::int16_t plateIndex) const;

    std::int16_t QueryVDSelectedView() const { return selectedView_; }
    void SetVDSelectedView(std::int16_t view) { selectedView_ = view; }
    // "" takes the loaded data file's name; no file shows "Untitled".
    void UpdateDataFileName(const std::string& path);
    std::int16_t GetSelectedTabIndex() const { return tabIndexBeforeClick_; }
    void SetTabIndexBeforeClick(std::int16_t tab) { tabIndexBeforeClick_ = tab; }

    // Controls.
    platform::TabStripModel tabstripData;
    std::string txtVDOPDFileName = "OPDQ  File Name";
    std::string txtPCRStdCurveDataFile = "OPD File Name Q";
    // The View/Save Data page: the plate grid (three rows per plate row), the
    // post-run edit row, the value options, the units of the standards and the
    // per-row temperature box.
    platform::SpreadModel vaSpreadDAQuantitiesIDs{12, 24};
    platform::SpreadModel vaSpreadVDEdit{5, 1};
    bool vaSpreadDAQuantitiesIDsVisible = true;
    bool picPostRunEditVisible = false;
    // The two frames of this window's own pages.
    bool fraDDViewDataVisible = true;
    bool fraPCRStdCurveVisible = false;
    OptionControl optVDStandardQuantities{true, true};
    OptionControl optVDConcentration, optVDTCycle, optVDEndPoint;
    platform::ListModel lstbxVDEditUnits;
    std::string txtVDUnits;
    std::string lblPREWellID;
    // True while the program itself selects an entry of the units list.
    bool g_bVDUnitsListLoading = false;
    // The units list replaces the units label while the units are edited.
    bool lstbxVDEditUnitsVisible = false;
    bool lblVDUnitsVisible = true;
    // The post-run edit panel's sheet and Apply button; the sheet is read-only
    // while no well is open in it.
    bool vaSpreadVDEditVisible = false;
    bool picApplyEditsVisible = false;
    bool vaSpreadVDEditReadOnly = true;
    // A user's click on a view option: 1, 3, 4 or 5.
    platform::Event<std::int16_t> ViewOptionClicked;
    // The fluor name box lost the focus.
    platform::Event<> FluorNameLeft;
    protocol::GradientBox gbPerRowSetpoints;
    // The selected fluor's name on the standard-curve and View/Save pages.
    std::string txtStdCurvSelFluor;
    std::string lblSelectedFluor;
    // The units list "copy number" to "attograms", each item's data its units code.
    void InitViewEditSaveTab();
    common::TextBoxModel txtEditFluorName;
    common::CTextBox m_TBEditedFluorName;
    static constexpr int kFluorNameMaxLength = 20;
    PageRect fraPCRStdCurve;
    PageRect fraDDViewData;
    int fraStdCurveDataHeight = 3255;

    common::CPictureCheckBox m_picEditUnits;
    common::CPictureBox m_picViewSaveDataReports;
    common::CPictureBox m_picRestoreOriginalDefinition;
    common::CPictureBox m_picSaveODMFile;
    common::CPictureBox m_picHideEditWell;
    common::CPictureBox m_picApplyWellChanges;
    common::CPictureBox m_picStandardCurveReports;
    common::PictureBoxModel picButtonEditUnits, picReportViewerVSData, picUndoWellMods,
        picOpenViewSaveSettings, picHidePostRunEdit, picApplyEdits, picReportViewerStdCurve;

    // The report buttons of the standard-curve and View/Save Data pages; the View/Save
    // sheet is hidden while its report is built (the report shows it again).
    void StandardCurveReportClick();
    void ReportViewerVSData_Click();
    void SetReports(common::ReportRequest& reports) { reports_ = &reports; }

    bool bStandardCurveAxisZoomFlag = false;
    bool Loaded() const { return loaded_; }

    // Raised when a text the view shows changed (file names).
    platform::Event<> Changed;

private:
    const analysis::DataAnalyst* analyst_;
    PageNotBuilt noAmplification_, noMelt_, noEndPoint_;
    NoSelectWellsWindow noSelectWells_;
    NoDataFileNameDisplay noSettingsFileName_;
    DataPageWindow* amplification_ = &noAmplification_;
    DataPageWindow* melt_ = &noMelt_;
    DataPageWindow* endPoint_ = &noEndPoint_;
    SelectWellsWindow* selectWells_ = &noSelectWells_;
    DataFileNameDisplay* settingsFileName_ = &noSettingsFileName_;
    NoDataTabServices noTabs_;
    DataTabServices* tabs_ = &noTabs_;
    NoStdCurvePage noStdCurve_;
    StdCurvePage* stdCurve_ = &noStdCurve_;

    bool selectWellsShow_ = false;
    bool selectWellsAvailable_ = false;
    bool inSelectWellsState_ = false;
    std::int16_t tabIndexBeforeClick_ = 0;
    std::int16_t selectedView_ = 3;
    std::vector<std::int16_t> wellIndexList_;
    std::vector<std::int16_t> visibleSeries_;
    bool loaded_ = false;
    common::NoReportRequest noReports_;
    common::ReportRequest* reports_ = &noReports_;
};

}  // namespace dataanalysis
