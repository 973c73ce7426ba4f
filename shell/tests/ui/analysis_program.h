// The assembled program made ready to analyse a data file: started and shown
// offscreen with the instrument's calibration of the files' one fluor, and a file
// opened as a user opens it (the Library's View Post-Run Data tab, a click on the
// file previews it, Analyze Data opens it in Data Analysis).
#pragma once

#include "ShellProgram.h"
#include "common/table_hop.h"
#include "frmLibraryView.h"
#include "library/frmLibrary.h"
#include "platform/ui_service.h"

#include <QCoreApplication>
#include <QListView>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace shell::testing {

// Started with its messages recorded in `ui`, shown, the calibration written.
inline void StartShownForAnalysis(shell::ui::ShellProgram& program, platform::RecordingUi& ui) {
    // The program installs its own message boxes; the test records them instead.
    platform::SetUi(&ui);
    program.SetOnEndProgram([] {});
    ASSERT_TRUE(program.RunStartUp());
    program.MainView().resize(1400, 1000);
    program.MainView().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.MainView()));
    // The instrument's calibration of the files' one fluor.
    ResponseMatrixElementRecB element{"FAM-490", "490/20X", "530/30M", 0, 1.0};
    ASSERT_EQ(modTableHop::WriteResponseMatrixElementRecB(element, true), 0);
}

inline void OpenThroughTheLibrary(shell::ui::ShellProgram& program, const QString& name) {
    auto* library = program.MainView().findChild<library::ui::frmLibraryView*>();
    ASSERT_NE(library, nullptr);
    library->TabBar()->setCurrentIndex(library::frmLibrary::kTabPostRun - 1);
    QListView* files = library->FileList(library::frmLibrary::kTabPostRun);
    ASSERT_NE(files, nullptr);
    QModelIndex file;
    for (int row = 0; row < files->model()->rowCount(); ++row) {
        const QModelIndex i = files->model()->index(row, 0);
        if (i.data().toString() == name) file = i;
    }
    ASSERT_TRUE(file.isValid()) << "the Library does not list " << name.toStdString();
    files->scrollTo(file);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(file).center());
    ASSERT_TRUE(library->AnalyzeButton()->isEnabled());
    QTest::mouseClick(library->AnalyzeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
}

}  // namespace shell::testing
