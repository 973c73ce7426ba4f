// The assembled program started from a new program folder, logged on and used
// through its widgets: the helpers of the tests that work in the Workshop and the
// Library and save there.
#pragma once

#include "ShellProgram.h"

#include "program_home.h"

#include "flexgrid_view.h"
#include "picture_images.h"
#include "platform/clock.h"
#include "platform/ui_service.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace shell::testing {

class WorkshopProgramTest : public ::testing::Test {
protected:
    WorkshopProgramTest() : program(clock, &search) {
        // Boxes are recorded and answered by script, not shown.
        platform::SetUi(&ui.ui);
        program.SetOnEndProgram([] {});
    }
    ~WorkshopProgramTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void SetUp() override {
        ASSERT_EQ(home.status, 0);
        // The user logs on with a key; the start-up runs.
        ASSERT_TRUE(program.Start());
        QTest::keyClick(program.LogOnView(), Qt::Key_A);
        ASSERT_TRUE(program.MainView().isVisible());
        ui.ui.boxes.clear();  // the start-up's own advisories
        ui.ui.barLines.clear();
    }

    QMdiSubWindow* Window(const char* name) {
        return program.MainView().ClientArea()->findChild<QMdiSubWindow*>(name);
    }
    template <class T>
    T* In(const char* window, const char* name) {
        QMdiSubWindow* w = Window(window);
        return w ? w->findChild<T*>(name) : nullptr;
    }
    void Navigate(shell::NavModule module) {
        QTest::mouseClick(program.NavigationBarView().Picture(module), Qt::LeftButton);
    }
    static void ClickTab(QTabBar* tabs, int index) {
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // A press on one cell and the release on another, as a drag over the block.
    static void Drag(platform::qt::FlexGridView* grid, int row, int col, int rowSel, int colSel) {
        const QPoint from = grid->visualRect(grid->model()->index(row, col)).center();
        const QPoint to = grid->visualRect(grid->model()->index(rowSel, colSel)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    }
    static void Type(QLineEdit* edit, const QString& text) {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static void ClickEntry(QListView* list, const QString& text) {
        ASSERT_NE(list, nullptr);
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchFixedString);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found[0]).center());
    }
    static QString Selected(QListView* list) { return list->currentIndex().data().toString(); }
    // The Workshop's Edit Plate Setup tab shown: its plate grid.
    platform::qt::FlexGridView* PlateTab() {
        Navigate(shell::NavModule::Workshop);
        ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 1);
        auto* grid = In<platform::qt::FlexGridView>("frmEdit", "flxgrdSamplePlate");
        EXPECT_NE(grid, nullptr);
        return grid;
    }
    // A sample-type tool picked in the plate tab's list.
    void ChooseTool(const char* caption) {
        auto* tools = In<QListWidget>("frmEdit", "lstvwSampleSetup");
        ASSERT_NE(tools, nullptr);
        const auto items = tools->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(tools->viewport(), Qt::LeftButton, {}, tools->visualItemRect(items[0]).center());
    }
    // The picture a picture button of the window shows.
    static bool Shows(const QLabel* picture, const std::string& key) {
        return picture &&
               picture->pixmap().toImage() == common::ui::PictureImages::Standard().Image(key).toImage();
    }
    // The file list of a Library frame (neither its folder list nor a drop-down's own list).
    static QListView* FileList(QWidget* frame) {
        for (QListView* list : frame->findChildren<QListView*>())
            if (!qobject_cast<QListWidget*>(list))
                if (list->parentWidget() == nullptr ||
                    !list->parentWidget()->inherits("QComboBoxPrivateContainer"))
                    if (!qobject_cast<QComboBox*>(list->parent())) return list;
        return nullptr;
    }
    // Runs `act` on the modal Save As dialog once it shows, while `open` waits in it.
    static void InSaveAsDialog(const std::function<void()>& open, const std::function<void(QWidget*)>& act) {
        bool acted = false;
        std::function<void()> poll;
        poll = [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                acted = true;
                act(dialog);
                return;
            }
            QTimer::singleShot(10, poll);
        };
        QTimer::singleShot(0, poll);
        open();
        EXPECT_TRUE(acted) << "no Save As dialog";
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : ui.ui.boxes) texts.push_back(box.text);
        return texts;
    }

    FreshProgramFolder home;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    shell::ui::ShellProgram program;
};

}  // namespace shell::testing
