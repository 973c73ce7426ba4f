// Printing a report in the assembled program on a machine without a printer: the
// print dialog offers its PDF output, and the file the user names is written.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "print_dialog_answer.h"
#include "quantification_run.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using shell::testing::WhenModal;

// Drives one print from the report button to the finished file, with nested modal windows answered
// by callbacks. Each callback is armed with WhenModal before the click that opens its window: the
// viewer's before the report button is clicked, the print dialog's from inside the viewer's
// callback, before Print is clicked. The callbacks report back through locals captured by
// reference, which the test checks once the outer click has returned.
class ReportPrintTest : public shell::testing::ShownForAnalysisTest<> {};

TEST_F(ReportPrintTest, WithoutAPrinterPrintWritesThePdfFileTheUserNames) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    shell::testing::WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), "quant.odm"),
                                           {.runTimeStamp = 1'700'000'000});
    shell::testing::OpenThroughTheLibrary(*program, "quant.odm");
    ASSERT_TRUE(ui.ui.boxes.empty()) << ui.ui.boxes.front().text;
    ui.ui.boxes.clear();
    // Lines left over from opening the run are dropped here, so the loops at the end fail only on
    // messages raised by the report and its printing.
    ui.ui.barLines.clear();

    auto* window = program->MainView().ClientArea()->findChild<QMdiSubWindow*>("frmData");
    ASSERT_NE(window, nullptr);
    // The tab constant counts from 1 and QTabBar from 0, so a constant of 1 would select index 0.
    window->findChild<QTabBar*>("tabstripData")->setCurrentIndex(dataanalysis::kTabQuantification - 1);
    auto* reportButton = window->findChild<QWidget*>("picReportViewerPCRQC");
    ASSERT_NE(reportButton, nullptr);

    const QString pdf =
        QString::fromStdString(platform::paths::Join(platform::paths::UserFolder(), "My report.pdf"));
    // A fatal assertion inside a callback leaves only that callback, and a callback that never
    // runs fails nothing, so these flags let the test body notice either window missing.
    bool viewerShown = false, dialogShown = false;
    QString offered;
    // The viewer: its Print button, then closed once printing is over.
    WhenModal(
        [](QWidget* w) { return w->findChild<QPushButton*>() != nullptr && !qobject_cast<QPrintDialog*>(w); },
        [&](QWidget* viewer) {
            viewerShown = true;
            QPushButton* print = nullptr;
            // The match is on the exact caption: a mnemonic such as "&Print" would not be found,
            // and print would stay null.
            for (QPushButton* b : viewer->findChildren<QPushButton*>())
                if (b->text() == "Print") print = b;
            ASSERT_NE(print, nullptr);
            // The print dialog: its file output named as the user would, then Print.
            WhenModal([](QWidget* w) { return qobject_cast<QPrintDialog*>(w) != nullptr; },
                      [&](QWidget* dialog) {
                          dialogShown = true;
                          auto* file = dialog->findChild<QLineEdit*>("filename");
                          ASSERT_NE(file, nullptr);
                          // Read before the next line overwrites the proposed name.
                          offered = file->text();
                          file->setText(pdf);
                          auto* buttons = dialog->findChild<QDialogButtonBox*>();
                          ASSERT_NE(buttons, nullptr);
                          QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                      });
            QTest::mouseClick(print, Qt::LeftButton);
            // Reached after the Print click returns; rejecting the viewer ends its modal loop,
            // which lets the click on the report button return.
            qobject_cast<QDialog*>(viewer)->reject();
        });
    QTest::mouseClick(reportButton, Qt::LeftButton);

    // Gathers the program's messages so that a missing window is reported together with what the
    // program said instead.
    std::string shown;
    for (const auto& box : ui.ui.boxes) shown += box.text + "\n";
    for (const auto& line : ui.ui.barLines) shown += line.text + "\n";
    ASSERT_TRUE(viewerShown) << shown;
    ASSERT_TRUE(dialogShown) << shown;
    // Proposed by its data file, the analysis mode in force and its kind.
    EXPECT_TRUE(
        offered.endsWith("/Report Files/quant PCR Base Line Subtracted PCR Quantification Report.pdf"))
        << offered.toStdString();
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << pdf.toStdString();
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The signature alone would pass for a nearly empty file, so a minimum size is asked for too.
    EXPECT_GT(bytes.size(), 1000);
    // ADD_FAILURE does not stop the test, so each leftover message is listed.
    for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;
    for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
}

}  // namespace
