// Opens a data file of the user's folder as a user does: the Library's View
// Post-Run Data tab, a click on the file to preview it, then Analyze Data.
#pragma once

#include "ShellProgram.h"
#include "frmLibraryView.h"
#include "library/frmLibrary.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace shell::testing {

inline void OpenThroughTheLibrary(ui::ShellProgram& program, const QString& name) {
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
