// The run header of a report in the assembled program: the shipped example data
// file names its protocol and plate setup without a folder, and the report places
// them where the Library lists them, in the program folder's User1.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "print_dialog_answer.h"
#include "program_home.h"

#include "platform/paths.h"
#include "platform/ui_service.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

using shell::testing::WhenModal;

class ReportHeaderTest : public shell::testing::ShownForAnalysisTest<> {
protected:
    shell::testing::FreshProgramFolder home;
};

TEST_F(ReportHeaderTest, BareFileNamesOfTheShippedExampleLieInTheUserFolder) {
    // The folder the program was started from is not the user's folder.
    ASSERT_NE(std::filesystem::current_path().string(), platform::paths::UserFolder());
    shell::testing::OpenThroughTheLibrary(*program, "Sample Linearity File.odm");
    if (HasFatalFailure()) return;
    ASSERT_EQ(program->App().Analyst().QueryODMasterRecProtocolFileName(), "2Step.tmo");
    ASSERT_EQ(program->App().Analyst().QueryODMasterRecPlateSetupFileName(), "Linearity.psm");

    auto* window = program->MainView().ClientArea()->findChild<QMdiSubWindow*>("frmData");
    ASSERT_NE(window, nullptr);
    window->findChild<QTabBar*>("tabstripData")->setCurrentIndex(dataanalysis::kTabQuantification - 1);
    auto* reportButton = window->findChild<QWidget*>("picReportViewerPCRQC");
    ASSERT_NE(reportButton, nullptr);

    std::string report;
    // The Report Viewer: its report box read, then closed.
    WhenModal([](QWidget* w) { return w->findChild<QTextEdit*>() != nullptr; },
              [&](QWidget* viewer) {
                  report = viewer->findChild<QTextEdit*>()->toPlainText().toStdString();
                  qobject_cast<QDialog*>(viewer)->reject();
              });
    QTest::mouseClick(reportButton, Qt::LeftButton);

    ASSERT_FALSE(report.empty());
    const std::string user = platform::paths::UserFolder();
    EXPECT_NE(report.find("2Step.tmo (" + user + ")"), std::string::npos) << report;
    EXPECT_NE(report.find("Linearity.psm (" + user + ")"), std::string::npos) << report;
}

}  // namespace
