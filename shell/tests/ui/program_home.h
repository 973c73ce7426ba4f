// For the tests of the assembled program: a program folder made new for each test,
// as a first start finds it, and the Library's open of a data file as a user makes
// it (the Library on the navigation bar, the file clicked in the post-run list, then
// Analyze Data).
#pragma once

#include "ShellProgram.h"
#include "frmLibraryView.h"
#include "kessrin/api.h"
#include "library/frmLibrary.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace shell::testing {

// PARVEX_HOME pointed at a new, empty folder's "Parvex" for the life of the object.
class FreshHome {
public:
    FreshHome() {
        if (const char* home = std::getenv("PARVEX_HOME")) previous_ = home;
        folder_ = (std::filesystem::temp_directory_path() / "parvex-home-XXXXXX").string();
        if (::mkdtemp(folder_.data()) == nullptr) folder_.clear();
        ::setenv("PARVEX_HOME", (folder_ + "/Parvex").c_str(), 1);
    }
    ~FreshHome() {
        // The documents the test's program left in the library's buffers go with the
        // folder: later tests of this test program find every buffer free.
        for (std::int32_t handle = 1; handle <= 64; ++handle) kessrin::Kessrin().TcbCloseBuffer(handle);
        ::setenv("PARVEX_HOME", previous_.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

private:
    std::string previous_;
    std::string folder_;
};

// The Library's View Post-Run Data tab: the navigation bar's Library, the file's
// line of the data-file list clicked (which previews it), then Analyze Data.
inline void OpenThroughTheLibrary(ui::ShellProgram& program, const std::string& name) {
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Library), Qt::LeftButton);
    auto* library = program.MainView().findChild<library::ui::frmLibraryView*>();
    ASSERT_NE(library, nullptr);
    QTabBar* tabs = library->TabBar();
    const int postRun = library::frmLibrary::kTabPostRun - 1;
    if (tabs->currentIndex() != postRun)
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(postRun).center());
    ASSERT_EQ(tabs->currentIndex(), postRun);
    QListView* files = library->FileList(library::frmLibrary::kTabPostRun);
    ASSERT_NE(files, nullptr);
    ASSERT_TRUE(files->isVisible());
    QModelIndex file;
    std::string listed;
    for (int row = 0; row < files->model()->rowCount(); ++row) {
        const QModelIndex i = files->model()->index(row, 0);
        listed += " \"" + i.data().toString().toStdString() + "\"";
        if (i.data().toString().toStdString() == name) file = i;
    }
    ASSERT_TRUE(file.isValid()) << "the Library lists" << listed << " but not " << name;
    files->scrollTo(file);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(file).center());
    ASSERT_EQ(program.Library().txtVPRDODFileName.text, name);
    ASSERT_TRUE(library->AnalyzeButton()->isEnabled());
    QTest::mouseClick(library->AnalyzeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
}

}  // namespace shell::testing
