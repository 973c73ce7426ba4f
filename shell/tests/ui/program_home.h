// For the tests of the assembled program: a program folder made new for each test,
// as a first start finds it, and the Library's open of a data file as a user makes
// it (the Library on the navigation bar, the file clicked in the post-run list, then
// Analyze Data).
#pragma once

#include "ShellProgram.h"
#include "frmLibraryView.h"
#include "kessrin/api.h"
#include "library/frmLibrary.h"
#include "platform/paths.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace shell::testing {

// PARVEX_HOME pointed at a new, empty folder's "Parvex" for the life of the object
// (the program makes it at its start); the folder of before comes back afterwards.
class FreshProgramFolder {
public:
    FreshProgramFolder() {
        if (const char* home = std::getenv("PARVEX_HOME")) previous_ = home;
        root_ = (std::filesystem::temp_directory_path() / "parvex-home-XXXXXX").string();
        if (::mkdtemp(root_.data()) == nullptr) root_.clear();
        ::setenv("PARVEX_HOME", (root_ + "/Parvex").c_str(), 1);
        status = root_.empty() ? errno : 0;
        closeLibraryBuffers();
    }
    ~FreshProgramFolder() {
        closeLibraryBuffers();
        if (previous_.empty())
            ::unsetenv("PARVEX_HOME");
        else
            ::setenv("PARVEX_HOME", previous_.c_str(), 1);
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    FreshProgramFolder(const FreshProgramFolder&) = delete;
    FreshProgramFolder& operator=(const FreshProgramFolder&) = delete;
    int status = 0;

private:
    // Documents a program of this test process left open in the instrument library
    // would be taken for another folder's files of the same name.
    static void closeLibraryBuffers() {
        for (std::int16_t handle = 1; handle <= 64; ++handle) kessrin::Kessrin().TcbCloseBuffer(handle);
    }
    std::string previous_;
    std::string root_;
};

// The file `name` of the Library's tab `tab` (1-based), its tab and then its line
// clicked; when the tab does not list it, the failure names what it lists, then `shown`.
inline void ClickLibraryFile(library::ui::frmLibraryView& view, int tab, const std::string& name,
                             const std::string& shown = {}) {
    QTabBar* tabs = view.TabBar();
    if (tabs->currentIndex() != tab - 1)
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
    ASSERT_EQ(tabs->currentIndex(), tab - 1);
    QListView* files = view.FileList(tab);
    ASSERT_NE(files, nullptr);
    ASSERT_TRUE(files->isVisible());
    std::string listed;
    for (int row = 0; row < files->model()->rowCount(); ++row) {
        const QModelIndex index = files->model()->index(row, 0);
        const std::string text = index.data().toString().toStdString();
        listed += " [" + text + "]";
        if (text != name) continue;
        files->scrollTo(index);
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(index).center());
        return;
    }
    FAIL() << name << " is not in the Library:" << listed << "\n" << shown;
}

// The Library's View Post-Run Data tab: the navigation bar's Library, the file's
// line of the data-file list clicked (which previews it), then Analyze Data.
inline void OpenThroughTheLibrary(ui::ShellProgram& program, const std::string& name,
                                  const std::string& shown = {}) {
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Library), Qt::LeftButton);
    auto* library = program.MainView().findChild<library::ui::frmLibraryView*>();
    ASSERT_NE(library, nullptr);
    ClickLibraryFile(*library, library::frmLibrary::kTabPostRun, name, shown);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(program.Library().txtVPRDODFileName.text, name);
    ASSERT_TRUE(library->AnalyzeButton()->isEnabled());
    QTest::mouseClick(library->AnalyzeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
}

}  // namespace shell::testing
