// What the tests of whole texts and whole screens share: the assembled program
// started on a fresh program folder at the window's default size (1024x768) or
// maximised, and the texts of a window that show cut short.
#pragma once

#include "ShellProgram.h"
#include "analysis_program.h"

#include "program_home.h"
#include "quantification_run.h"

#include "dataanalysis/frmData.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace shell::testing {

using shell::ui::ShellProgram;

enum class WindowSize { Default, Maximised };

inline std::string SizeName(const ::testing::TestParamInfo<WindowSize>& size) {
    return size.param == WindowSize::Maximised ? "Maximised" : "DefaultSize";
}

// The widget is shown by its window: every ancestor holds it whole.
inline bool WholeInItsWindow(const QWidget& widget) {
    for (const QWidget* parent = widget.parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        const QRect inParent(widget.mapTo(parent, QPoint(0, 0)), widget.size());
        if (!parent->rect().contains(inParent)) return false;
        if (parent->isWindow()) break;
    }
    return true;
}

inline std::string Name(const QWidget& widget) {
    const QString name = widget.objectName();
    return (name.isEmpty() ? QString(widget.metaObject()->className()) : name).toStdString();
}

// The width a button's caption needs: its size hint, but for a push button without the
// least width the style gives every captioned button ("+" reads whole in less).
inline int NeededWidth(const QAbstractButton& button) {
    if (qobject_cast<const QPushButton*>(&button) == nullptr || !button.icon().isNull())
        return button.sizeHint().width();
    const QStyle& style = *button.style();
    return button.fontMetrics().horizontalAdvance(QString(button.text()).remove('&')) +
           style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
           2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
}

// What of `root`'s shown widgets is cut short: chart labels Qt Charts elided ("..."),
// captions wider than their room, column headers wider than their columns. Answers
// the number of chart labels that are numbers.
inline int CollectCutTexts(QWidget& root, QStringList& cut) {
    int numbers = 0;
    for (QChartView* view : root.findChildren<QChartView*>()) {
        if (!view->isVisible()) continue;
        QCoreApplication::processEvents();  // the chart's pending layout
        view->grab();
        for (QGraphicsItem* item : view->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (text == nullptr || !text->isVisible()) continue;
            const QString shown = text->toPlainText();
            if (shown.contains("...") || shown.contains(QChar(0x2026)))
                cut << QString("%1: chart text \"%2\"").arg(QString::fromStdString(Name(*view)), shown);
            bool isNumber = false;
            shown.toDouble(&isNumber);
            if (isNumber) ++numbers;
        }
    }
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() ||
            Qt::mightBeRichText(label->text()))
            continue;
        int widest = 0;
        for (const QString& line : label->text().split('\n'))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        if (widest > label->contentsRect().width() || !WholeInItsWindow(*label))
            cut << QString("caption \"%1\"").arg(label->text());
    }
    for (QComboBox* box : root.findChildren<QComboBox*>()) {
        if (!box->isVisible() || box->currentText().isEmpty()) continue;
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        if (box->fontMetrics().horizontalAdvance(box->currentText()) > field.width())
            cut << QString("%1: box text \"%2\"").arg(QString::fromStdString(Name(*box)), box->currentText());
    }
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        if (NeededWidth(*button) > button->width() || !WholeInItsWindow(*button))
            cut << QString("button \"%1\"").arg(button->text());
    }
    for (QHeaderView* header : root.findChildren<QHeaderView*>()) {
        if (!header->isVisible() || header->orientation() != Qt::Horizontal) continue;
        const QAbstractItemModel* model = header->model();
        if (model == nullptr) continue;
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < model->columnCount(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
            const QString text = model->headerData(c, Qt::Horizontal).toString();
            if (text.isEmpty()) continue;
            const QVariant font = model->headerData(c, Qt::Horizontal, Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : header->font());
            const bool wraps =
                model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::TextWordWrap;
            const QRect room(0, 0, header->sectionSize(c) - margin, header->height());
            const QRect needed = metrics.boundingRect(room, wraps ? Qt::TextWordWrap : 0, text);
            if (needed.width() > room.width() || needed.height() > room.height())
                cut << QString("%1: header \"%2\"")
                           .arg(QString::fromStdString(Name(*header->parentWidget())), text);
        }
    }
    return numbers;
}

// What of the shown cells of `view` its delegate draws cut short ("59....KiB"): each
// cell in sight needs no more room than the view gives it. Answers the cells measured.
inline int CollectCutCells(QAbstractItemView& view, QStringList& cut) {
    const QAbstractItemModel* model = view.model();
    if (model == nullptr || !view.isVisible()) return 0;
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(icon, icon);
    option.showDecorationSelected =
        view.style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, &view);
    int measured = 0;
    const QRect sight = view.viewport()->rect();
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int col = 0; col < model->columnCount(parent); ++col) {
                const QModelIndex index = model->index(row, col, parent);
                const QRect cell = view.visualRect(index);
                if (cell.isEmpty() || !sight.intersects(cell)) continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                ++measured;
                option.rect = cell;
                const QSize needed = view.itemDelegateForIndex(index)->sizeHint(option, index);
                if (needed.width() > cell.width())
                    cut << QString("%1: cell \"%2\" in %3 of %4 pixels")
                               .arg(QString::fromStdString(Name(view)), text)
                               .arg(cell.width())
                               .arg(needed.width());
            }
        }
    };
    walk(view.rootIndex());
    return measured;
}

// Does what `open` does, which shows a modal window, runs `check` on that window once
// it shows and closes it; answers whether it showed.
inline bool CheckModalWindow(const std::function<void()>& open, const std::function<void(QDialog&)>& check) {
    bool shown = false;
    int triesLeft = 400;
    // Ends with this call, also when no window showed.
    QTimer poll;
    poll.setInterval(25);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (window == nullptr) {
            if (--triesLeft <= 0) poll.stop();
            return;
        }
        poll.stop();
        shown = true;
        check(*window);
        window->reject();
    });
    poll.start();
    open();
    return shown;
}
// As above, for the modal window a click on `opener` shows.
inline bool CheckModalWindow(QWidget& opener, const std::function<void(QDialog&)>& check) {
    return CheckModalWindow([&opener] { QTest::mouseClick(&opener, Qt::LeftButton); }, check);
}

// Kept under the build's artifacts for a look as a user has it: the window itself,
// and on a display the whole screen with it.
inline void KeepShot(QWidget& window, const std::string& name) {
    const QString folder = QString(PARVEX_BINARY_DIR) + "/artifacts/whole_dialogs";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString where = window.screen()->availableGeometry().width() >= 1024 ? "screen" : "offscreen";
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.grab().save(folder + "/" + QString::fromStdString(name) + "-" + where + ".png"));
    if (QGuiApplication::platformName() == "xcb") {
        EXPECT_TRUE(
            window.screen()->grabWindow(0).save(folder + "/" + QString::fromStdString(name) + "-root.png"));
    }
}

// The program's file dialog: its side bar's places, the file list's names, sizes, types
// and dates, and its captions whole, every column in sight.
inline void ExpectWholeFileDialog(QDialog& dialog, const std::string& shot) {
    ASSERT_NE(qobject_cast<QFileDialog*>(&dialog), nullptr) << dialog.metaObject()->className();
    auto* list = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible()) << "the detailed file list";
    // The folder's entries come in from a thread of their own.
    for (int wait = 0; wait < 400 && list->model()->rowCount(list->rootIndex()) == 0; ++wait)
        QTest::qWait(50);
    ASSERT_GT(list->model()->rowCount(list->rootIndex()), 0) << "the folder's files listed";
    QTest::qWait(200);  // their sizes and dates
    KeepShot(dialog, shot);
    QStringList cut;
    EXPECT_GE(CollectCutCells(*list, cut), 4) << "a file's name, size, type and date";
    auto* places = dialog.findChild<QListView*>("sidebar");
    ASSERT_NE(places, nullptr);
    EXPECT_GT(CollectCutCells(*places, cut), 0) << "the side bar's places";
    CollectCutTexts(dialog, cut);
    const QHeaderView& header = *list->header();
    for (int col = 0; col < header.count(); ++col) {
        if (header.isSectionHidden(col)) continue;
        if (header.sectionViewportPosition(col) + header.sectionSize(col) > list->viewport()->width())
            cut << QString("column \"%1\" behind the list's edge")
                       .arg(list->model()->headerData(col, Qt::Horizontal).toString());
    }
    EXPECT_EQ(cut.join("\n").toStdString(), "");
}

class WholeTextsTest : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        ASSERT_EQ(home.status, 0);
        program = std::make_unique<ShellProgram>(clock, &search);
        // The program installs its own message boxes; the test records them instead.
        programUi = platform::SetUi(&ui.ui);
        program->SetOnEndProgram([] {});
        ASSERT_TRUE(program->Start());
        QTest::keyClick(program->LogOnView(), Qt::Key_A);
        QWidget& main = program->MainView();
        ASSERT_TRUE(main.isVisible());
        if (GetParam() == WindowSize::Maximised) {
            // The offscreen platform's screen (800x600) is below the least the program is
            // laid out for; the virtual X display's is the desktop's 1024x768.
            const QSize screen = main.screen()->availableGeometry().size();
            if (screen.width() < 1024 || screen.height() < 768)
                GTEST_SKIP() << "a screen of " << screen.width() << "x" << screen.height();
            main.showMaximized();
        } else {
            main.showNormal();
            main.resize(1024, 768);
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        QCoreApplication::processEvents();
        ui.ui.boxes.clear();  // the start-up's own advisories
    }
    void TearDown() override {
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A run as the instrument leaves it: the whole plate, 40 cycles, a melt, and
    // curves up to about 15,000 RFU once analysed.
    void OpenARealRun() {
        shell::testing::WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "real run.odm"),
            {.meltReadings = 81, .cycles = 40, .scale = 0.001f, .wells = 96});
        shell::testing::OpenThroughTheLibrary(*program, "real run.odm");
        for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
    }
    QWidget* DataWindow() {
        return program->MainView().findChild<QMdiArea*>()->findChild<QMdiSubWindow*>("frmData");
    }
    // Answers whether the tab came up (the program may refuse one the file cannot show).
    bool ShowTab(int tab) {
        auto* tabs = program->MainView().findChild<QTabBar*>("tabstripData");
        if (tabs == nullptr) return false;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        QCoreApplication::processEvents();
        return tabs->currentIndex() == tab - 1;
    }
    // "View and Save Analysis Settings", opened from the View/Save Data page.
    QWidget* OpenTheSettingsWindow() { return shell::testing::OpenTheSettingsWindow(*program); }
    void ExpectNothingCut(QWidget& root, const char* where, int leastNumbers) {
        QStringList cut;
        const int numbers = CollectCutTexts(root, cut);
        EXPECT_EQ(cut.join("\n").toStdString(), "") << where;
        EXPECT_GE(numbers, leastNumbers) << where << ": tick labels drawn";
    }

    FreshProgramFolder home;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    std::unique_ptr<ShellProgram> program;
    // The program's own message boxes and file dialogs, for a test that looks at them.
    platform::UiService* programUi = nullptr;
};

}  // namespace shell::testing
