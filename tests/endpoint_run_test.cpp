// End-point runs of the assembled program from a new program folder on tcsim, the
// simulated thermal cycler as a program of its own: the shipped end-point protocol
// started from the Library's End Point Run and from the Workshop's end-point command
// on a plate of positive and negative controls and unknowns. Each run ends and its
// data file is saved, the End Point Analysis page calls and ranks the unknowns, and
// its report prints to PDF, without a box on the way.
#include "ShellProgram.h"

#include "dataanalysis/frmData.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_codes.h"
#include "platform/paths.h"
#include "print_dialog_answer.h"
#include "printed_pdf.h"
#include "protocol/run_load.h"
#include "protocol/to_buffer_mngr.h"
#include "run_documents.h"
#include "select_wells_click.h"
#include "tcsim_process.h"
#include "workshop/frmEdit.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace endpoint_runs {

using shell::NavModule;
using shell::ui::ShellProgram;
namespace ps = platesetup::modPSUtils;

// Simulated time five times real time, as the run script has it: a 15-s reading
// step lasts three seconds, and lasts on, however busy the machine, until the
// program holds its complete reading.
constexpr const char* kTimeFactor = "5";
constexpr const char* kPlate = "Controls and unknowns";

// One well of the plate: its sample's type and replicate number.
struct PlateWell {
    std::int32_t type = 0;
    std::int16_t replicate = 0;
};

// The emulated camera reads a sample of a plate that has not amplified brighter by
// its replicate number: the positive controls above the negative ones, three
// unknowns between them and three above the positives.
constexpr std::int16_t kPositiveReplicate = 6;
const std::vector<PlateWell> kWells = {
    {ps::kSampleTypePositive, kPositiveReplicate},
    {ps::kSampleTypePositive, kPositiveReplicate},
    {ps::kSampleTypeNegative, 0},
    {ps::kSampleTypeNegative, 0},
    {ps::kSampleTypeUnknown, 1},
    {ps::kSampleTypeUnknown, 2},
    {ps::kSampleTypeUnknown, 3},
    {ps::kSampleTypeUnknown, 7},
    {ps::kSampleTypeUnknown, 8},
    {ps::kSampleTypeUnknown, 9},
};

// `wells` from A1 on in a plate built on the shipped template (its fluor FAM-490 on
// the filter set the Workshop collects its plates for), saved as "<name>.psm" in the
// user folder; answers its path, empty on failure.
std::string WritePlateOnTheTemplate(const std::string& name, const std::vector<PlateWell>& wells) {
    platesetup::PSDocRec doc;
    doc.FilePath = platform::paths::Join(platform::paths::UserFolder(), "Template.psm");
    if (platesetup::modPSBufferMngr::OpenPlateSetupFile(doc) != 0) return {};
    for (std::size_t w = 0; w < wells.size() && w < doc.WellInfos.size(); ++w) {
        platesetup::WellInfoRec& well = doc.WellInfos[w];
        well.SampleCount = 1;
        platesetup::WellSampleRecord& sample = well.Samples.at(0);
        sample.SampleId = "S" + std::to_string(w + 1);
        sample.SampleTypeId = wells[w].type;
        sample.ReplicateNumber = wells[w].replicate;
        sample.PSCDyeCode = 1;
    }
    doc.FilePath = platform::paths::Join(platform::paths::UserFolder(), name + ".psm");
    const std::int32_t status = platesetup::modPSBufferMngr::SavePSDocRecAs(doc);
    protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
    return status == 0 ? doc.FilePath : std::string();
}

class EndPointRuns : public runroad::ProgramOnTcsim {
protected:
    EndPointRuns() : ProgramOnTcsim(kTimeFactor, runroad::HoldDwells{}) {}

    void SetUp() override {
        ProgramOnTcsim::SetUp();
        if (HasFatalFailure()) return;
        if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    }

    template <class T>
    T* In(const char* window, const char* name) {
        return Widget<T>(*program, window, name);
    }
    void Click(QWidget* widget, const std::string& what) {
        ASSERT_NE(widget, nullptr) << what;
        ASSERT_TRUE(widget->isVisible()) << what << "\n" << Shown();
        ASSERT_TRUE(widget->isEnabled()) << what << "\n" << Shown();
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    void ClickTab(QTabBar* tabs, int index) {
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index) << tabs->tabText(index).toStdString() << "\n" << Shown();
    }
    library::ui::frmLibraryView* LibraryWithThePlate() {
        QTest::mouseClick(program->NavigationBarView().Picture(NavModule::Library), Qt::LeftButton);
        auto* library = program->MainView().findChild<library::ui::frmLibraryView*>();
        EXPECT_NE(library, nullptr);
        if (library == nullptr) return nullptr;
        shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPlateSetup,
                                         std::string(kPlate) + ".psm", Shown());
        return library;
    }

    // The Library's plate setup, then its End Point Run button.
    void FromTheLibrary() {
        library::ui::frmLibraryView* library = LibraryWithThePlate();
        if (HasFatalFailure() || library == nullptr) return;
        Click(library->findChild<QPushButton*>("picVPSEPARun"), "End Point Run");
    }
    // The plate previewed in the Library, which opens it in the Workshop too, then the
    // Workshop's Edit Plate Setup tab and its end-point command.
    void FromTheWorkshop() {
        LibraryWithThePlate();
        if (HasFatalFailure()) return;
        QTest::mouseClick(program->NavigationBarView().Picture(NavModule::Workshop), Qt::LeftButton);
        ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), workshop::frmEdit::kTabPlate - 1);
        if (HasFatalFailure()) return;
        Click(In<QWidget>("frmEdit", "picEPSEPARun"), "the Workshop's End Point Run");
    }

    void ShowEndPointPage() {
        QTest::mouseClick(program->NavigationBarView().Picture(NavModule::DataAnalysis), Qt::LeftButton);
        ClickTab(In<QTabBar>("frmData", "tabstripData"), dataanalysis::kTabEndPoint - 1);
    }
    // The well sheet of the End Point Analysis page as shown, row by row from its
    // well column on.
    std::vector<std::vector<std::string>> EndPointSheet() {
        std::vector<std::vector<std::string>> rows;
        auto* sheet = program->MainView().findChild<QTableView*>("vaSpreadDAEndPoint");
        EXPECT_NE(sheet, nullptr);
        if (sheet == nullptr) return rows;
        const QAbstractItemModel& cells = *sheet->model();
        for (int r = 0; r < cells.rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < cells.columnCount(); ++c)
                row.push_back(cells.index(r, c).data().toString().trimmed().toStdString());
            rows.push_back(row);
        }
        return rows;
    }

    // The Reports button, then the viewer's Print with the PDF named as proposed.
    QString PrintTheReport() {
        auto answer = std::make_shared<shell::testing::PrintDialogAnswer>();
        bool viewerShown = false;
        shell::testing::PrintFromNextReportViewer(answer, [&](QWidget*) { viewerShown = true; });
        Click(shell::testing::PictureOf(*program, program->App().EndPointWindow().m_picEPAReports),
              "Reports");
        EXPECT_TRUE(viewerShown) << Shown();
        EXPECT_TRUE(answer->shown) << Shown();
        EXPECT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
        return answer->offered;
    }

    std::unique_ptr<ShellProgram> program;
};

struct Road {
    const char* name;
    std::function<void()> initiate;
};

// Columns of the well sheet as shown, and of the report's well table.
constexpr std::size_t kColWell = 0;
constexpr std::size_t kColType = 1;
constexpr std::size_t kColRFUs = 2;
constexpr std::size_t kColDefine = 3;
constexpr std::size_t kColCall = 4;
constexpr std::size_t kColRank = 5;
constexpr std::size_t kReportColumns = 7;  // to the identifier
// The ranks a new data file is analysed with.
constexpr int kRanks = 10;

std::string DefinedAs(const PlateWell& well) {
    if (well.type == ps::kSampleTypePositive) return "(+) Positive";
    if (well.type == ps::kSampleTypeNegative) return "(-) Negative";
    return "";
}

std::string TypeText(const PlateWell& well) {
    if (well.type == ps::kSampleTypePositive) return "Positive";
    if (well.type == ps::kSampleTypeNegative) return "Negative";
    return "Unknown";
}

std::string FilePart(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// The controls without call or rank; the unknowns read brighter with their
// replicate number, ranked in that order up to the top rank, and those above the
// positive controls called positive.
void ExpectCallsAndRanks(const std::vector<std::vector<std::string>>& sheet) {
    double highestNegative = 0;
    double lowestPositive = 1e9;
    for (std::size_t w = 0; w < kWells.size(); ++w) {
        const double rfu = std::stod(sheet[w][kColRFUs]);
        if (kWells[w].type == ps::kSampleTypeNegative) highestNegative = std::max(highestNegative, rfu);
        if (kWells[w].type == ps::kSampleTypePositive) lowestPositive = std::min(lowestPositive, rfu);
    }
    EXPECT_LT(highestNegative, lowestPositive);
    double lastRFU = highestNegative;
    int lastRank = 0;
    for (std::size_t w = 0; w < kWells.size(); ++w) {
        const std::vector<std::string>& row = sheet[w];
        SCOPED_TRACE(row[kColWell]);
        EXPECT_EQ(row[kColType], TypeText(kWells[w]));
        if (kWells[w].type != ps::kSampleTypeUnknown) {
            EXPECT_EQ(row[kColCall] + row[kColRank], "");
            continue;
        }
        const double rfu = std::stod(row[kColRFUs]);
        EXPECT_GT(rfu, lastRFU);
        lastRFU = rfu;
        EXPECT_EQ(row[kColCall], kWells[w].replicate > kPositiveReplicate ? "(+) Positive" : "");
        ASSERT_FALSE(row[kColRank].empty());
        const int rank = std::stoi(row[kColRank]);
        EXPECT_GT(rank, lastRank);
        lastRank = rank;
    }
    EXPECT_EQ(lastRank, kRanks);
}

// The report's well table as its reader sees it: each line under the headings whose
// first word is a well, its words put into the column of the last heading that begins
// at or before them; `faults` names a word that reaches into the next column, or a
// table not found.
struct ReportTable {
    std::vector<std::vector<std::string>> rows;
    QStringList faults;
};

ReportTable ReadReportTable(const QString& pdf) {
    ReportTable table;
    const std::vector<shell::testing::PdfWord> words = shell::testing::PdfWords(pdf);
    const auto sameLine = [](const shell::testing::PdfWord& a, const shell::testing::PdfWord& b) {
        return a.page == b.page && std::abs(a.box.top() - b.box.top()) < a.box.height() / 3;
    };
    const auto lineOf = [&](const shell::testing::PdfWord& first) {
        std::vector<shell::testing::PdfWord> line;
        for (const auto& w : words)
            if (sameLine(w, first)) line.push_back(w);
        std::sort(line.begin(), line.end(),
                  [](const auto& a, const auto& b) { return a.box.left() < b.box.left(); });
        return line;
    };
    const auto heading =
        std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "Identifier"; });
    if (heading == words.end()) {
        table.faults << "no table heading";
        return table;
    }
    std::vector<double> lefts;
    QStringList headings;
    for (const auto& w : lineOf(*heading)) {
        lefts.push_back(w.box.left());
        headings << w.text;
    }
    if (headings != QStringList{"Well", "Sample", "End", "Define", "Unknowns", "Unknowns", "Identifier"}) {
        table.faults << "headings " + headings.join(' ');
        return table;
    }
    static const QRegularExpression wellName("^[A-H][0-9][0-9]$");
    for (const auto& first : words) {
        if (first.page < heading->page ||
            (first.page == heading->page && first.box.top() <= heading->box.top()))
            continue;
        if (!wellName.match(first.text).hasMatch() || std::abs(first.box.left() - lefts[0]) > 1) continue;
        std::vector<std::string> row(kReportColumns);
        for (const auto& w : lineOf(first)) {
            std::size_t column = 0;
            while (column + 1 < lefts.size() && lefts[column + 1] - 1 <= w.box.left()) ++column;
            if (column + 1 < lefts.size() && w.box.right() > lefts[column + 1])
                table.faults << w.text + " of " + first.text + " reaches into the next column";
            std::string& cell = row[column];
            cell += (cell.empty() ? "" : " ") + w.text.toStdString();
        }
        table.rows.push_back(row);
    }
    return table;
}

TEST_F(EndPointRuns, FromTheLibraryAndTheWorkshopTheRunIsSavedAnalysedAndReported) {
    program = std::make_unique<ShellProgram>();
    Start(*program, true, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(WritePlateOnTheTemplate(kPlate, kWells).empty());

    for (const Road& road :
         {Road{"Library", [this] { FromTheLibrary(); }}, Road{"Workshop", [this] { FromTheWorkshop(); }}}) {
        SCOPED_TRACE(road.name);
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
        road.initiate();
        ASSERT_FALSE(HasFatalFailure());
        // Run Prep shows the end-point protocol with Begin Run on.
        ASSERT_TRUE(program->Module("frmEdit")->IsVisible()) << Shown();
        auto* runProtocol = In<QLabel>("frmEdit", "txtRPPcolFilename");
        ASSERT_NE(runProtocol, nullptr);
        EXPECT_EQ(runProtocol->text().toStdString(), "Protocol: END POINT") << Shown();
        ASSERT_TRUE(program->App().Run().RunPrep().IsRunEnabled()) << Shown();
        const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(),
                                                           std::string("End point ") + road.name + ".odm");
        ClickBeginRun(*program, dataPath);
        ASSERT_FALSE(HasFatalFailure());
        runtime::frmInstrument& central = program->RunTimeCentral();
        WaitFor([&] { return !central.tmrGetHeadStatus.Enabled(); }, 300);
        ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << "the run did not end\n" << Shown();
        EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");
        EXPECT_EQ(Shown(), "");

        // The data file: the run type of an end-point run and a reading of each repeat.
        const runroad::SavedReadings saved = runroad::ReadBack(dataPath);
        ASSERT_EQ(saved.status, 0) << Shown();
        EXPECT_EQ(saved.doc.TODoc.Header.ProtocolUsage, protocol::runtype::EndPoint);
        EXPECT_EQ(saved.cycles, (std::set<int>{1, 2, 3}));
        EXPECT_EQ(program->App().Analyst().Record().FilePath, dataPath);

        ShowEndPointPage();
        ASSERT_FALSE(HasFatalFailure());
        // A row for each well of the plate, its controls defined by their sample types;
        // no call or rank before Analyze.
        std::vector<std::vector<std::string>> sheet = EndPointSheet();
        ASSERT_EQ(sheet.size(), kWells.size()) << Shown();
        for (std::size_t w = 0; w < kWells.size(); ++w) {
            EXPECT_EQ(sheet[w][kColWell], "A" + std::to_string(w + 1));
            EXPECT_EQ(sheet[w][kColDefine], DefinedAs(kWells[w]));
            EXPECT_EQ(sheet[w][kColCall] + sheet[w][kColRank], "") << sheet[w][kColWell];
        }
        Click(shell::testing::PictureOf(*program, program->App().EndPointWindow().m_picEPAAnalyze),
              "Analyze");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(program->App().EndPointWindow().NowShowingAnalysis()) << Shown();
        sheet = EndPointSheet();
        ASSERT_EQ(sheet.size(), kWells.size());
        ExpectCallsAndRanks(sheet);

        // The report: the run's file, and the table of wells as the page shows it, each
        // value in its heading's column.
        const QString pdf = PrintTheReport();
        ASSERT_FALSE(HasFatalFailure());
        shell::testing::ExpectPdfHolds(pdf, {"End Point Analysis", "Protocol (End Point Analysis)"});
        const std::vector<shell::testing::PdfWord> words = shell::testing::PdfWords(pdf);
        for (const std::string& text :
             {FilePart(dataPath), "(" + platform::paths::UserFolder() + ")",
              std::string(protocol::kEndPointProtocolFile), std::string(kPlate) + ".psm"})
            EXPECT_TRUE(shell::testing::FindWhole(words, QString::fromStdString(text)))
                << text << " is not whole";
        const ReportTable table = ReadReportTable(pdf);
        EXPECT_TRUE(table.faults.isEmpty()) << table.faults.join("; ").toStdString();
        ASSERT_EQ(table.rows.size(), sheet.size());
        for (std::size_t w = 0; w < sheet.size(); ++w) {
            std::vector<std::string> expected(sheet[w].begin(), sheet[w].begin() + kReportColumns);
            expected[kColWell] = "A" + std::string(w + 1 < 10 ? "0" : "") + std::to_string(w + 1);
            EXPECT_EQ(table.rows[w], expected) << "report row " << w + 1;
        }
        EXPECT_EQ(Shown(), "");
    }
}

}  // namespace endpoint_runs
