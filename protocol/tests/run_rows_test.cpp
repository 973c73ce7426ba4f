/*
 * Checks how thermal rows are opened up, trimmed and searched, and what is shown when a run
 * starts. The row tests build small tables with RowWith and compare only the cycle numbers through
 * Cycles, so a wrong shift shows up as one list difference. The search test depends on the
 * header's row count as well as on the list. The last test swaps in recording services and a
 * recording status bar, then reads back what DisplayRunStart sent to both.
 */
#include <gtest/gtest.h>

#include "common/fault_services.h"
#include "protocol/run_load.h"

#include <string>
#include <vector>

namespace protocol {
namespace {

using namespace modTOPcolUtils;

// Cycle value of a row that carries no cycle number of its own; shifting cycle numbers has to
// leave it as it is.
constexpr std::int16_t kLater = -32768;

ThermalTableRec RowWith(std::int16_t cycle, float setpoint = 0.0f, std::int16_t step = 1) {
    ThermalTableRec row;
    row.Cycle = cycle;
    row.Setpoint = setpoint;
    row.Step = step;
    return row;
}

std::vector<std::int16_t> Cycles(const std::vector<ThermalTableRec>& rows) {
    std::vector<std::int16_t> cycles;
    for (const auto& row : rows) cycles.push_back(row.Cycle);
    return cycles;
}

TEST(RunRows, OpeningSlotsShiftsTheMovedCyclesAndKeepsTheOldRowsInPlace) {
    std::vector<ThermalTableRec> rows{RowWith(1, 95.0f), RowWith(kLater, 60.0f), RowWith(2, 72.0f),
                                      ThermalTableRec{}};
    // Opens two slots at index 1 and adds 2 to the moved cycle numbers: cycle 2 lands at index 4
    // as 4, while kLater moves to index 3 unchanged. The blank end row does not reach the result,
    // so four rows become five, not six.
    InsertBlankThermalTableRecords(rows, 1, 2, 2);
    EXPECT_EQ(Cycles(rows), (std::vector<std::int16_t>{1, kLater, 2, kLater, 4}));
    EXPECT_FLOAT_EQ(rows[1].Setpoint, 60.0f);  // untouched until the caller fills it
    EXPECT_FLOAT_EQ(rows[4].Setpoint, 72.0f);
}

TEST(RunRows, OpeningSlotsAtTheEndMovesNothing) {
    std::vector<ThermalTableRec> rows{RowWith(1), RowWith(2)};
    InsertBlankThermalTableRecords(rows, 2, 1, 5);
    EXPECT_EQ(Cycles(rows), (std::vector<std::int16_t>{1, 2, 0}));
}

TEST(RunRows, TheBlankEndRowIsDroppedAndTheRestCounted) {
    TODocRec doc;
    doc.ThermalRows = {RowWith(1), RowWith(kLater), ThermalTableRec{}};
    doc.Header.ThermalRowCount = 2;
    RemoveFinalBlankTTabRecB(doc);
    EXPECT_EQ(doc.ThermalRows.size(), 2u);
    EXPECT_EQ(doc.Header.ThermalRowCount, 2);

    RemoveFinalBlankTTabRecB(doc);  // no blank row left: nothing to drop
    EXPECT_EQ(doc.ThermalRows.size(), 2u);
}

TEST(RunRows, FindsTheFirstRowInUseAtOrAboveATemperature) {
    TODocRec doc;
    doc.ThermalRows = {RowWith(1, 95.0f), RowWith(2, 55.0f), RowWith(kLater, 72.0f), RowWith(3, 99.0f)};
    // The limit is the header's count, not the list size: 96 and 99 find nothing although the
    // fourth row holds 99. The comparison includes equality, so 95 finds row 0.
    doc.Header.ThermalRowCount = 3;  // the fourth row is not in use
    struct Case {
        float temperature;
        bool found;
        std::int16_t index;
    };
    for (const Case& c :
         {Case{50.0f, true, 0}, Case{95.0f, true, 0}, Case{96.0f, false, -1}, Case{99.0f, false, -1}}) {
        std::int16_t index = -1;
        EXPECT_EQ(FindRowAtOrAboveTemp(c.temperature, doc, index), c.found) << c.temperature;
        EXPECT_EQ(index, c.index) << c.temperature;
    }
    // With setpoints 40, 55 and 72 in use, 60 is first reached at index 2, which shows that a
    // kLater row counts as a match too.
    doc.ThermalRows[0].Setpoint = 40.0f;
    std::int16_t index = -1;
    EXPECT_TRUE(FindRowAtOrAboveTemp(60.0f, doc, index));
    EXPECT_EQ(index, 2);
}

class StartedRun : public common::NoRunServices {
public:
    void rtuDisplayRunStart(const std::string& protocolName, const std::string& plateSetupName) override {
        shown.push_back(protocolName + "|" + plateSetupName);
    }
    std::vector<std::string> shown;
};

class StatusBar : public MainWindowControl {
public:
    bool IsMainWindowMinimized() override { return false; }
    void RestoreMainWindow() override {}
    void SetStatusPanelText(int panel, const std::string& text) override {
        panels.push_back(std::to_string(panel) + ":" + text);
    }
    std::vector<std::string> panels;
};

TEST(RunRows, AStartedRunIsShownOnTheStatusBarAndInRunTimeCentral) {
    StartedRun run;
    // The services pointer is global and run is a local, so the previous one is put back before
    // the test ends.
    common::RunFaultServices* previous = common::SetRunServices(&run);
    StatusBar bar;
    ProtocolSession session;
    session.windows.mainWindow = bar;
    session.runPrep.txtRPPcolFilename = "(M) Two.tmo";
    session.runPrep.txtRPPSFilename = "Plate.psm";

    EXPECT_EQ(DisplayRunStart(session), 0);
    common::SetRunServices(previous);

    EXPECT_EQ(run.shown, (std::vector<std::string>{"(M) Two.tmo|Plate.psm"}));
    EXPECT_EQ(bar.panels, (std::vector<std::string>{"3:Running: (M) Two.tmo-Block 1 "}));
}

}  // namespace
}  // namespace protocol
