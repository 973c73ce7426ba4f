// What the tests of whole texts and whole screens share: the assembled program
// started on a fresh program folder at the window's default size (1024x768) or
// maximised, and the texts of a window that show cut short.
#pragma once

#include "ShellProgram.h"

#include "program_home.h"
#include "quantification_run.h"

#include "dataanalysis/frmData.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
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
        if (button->sizeHint().width() > button->width() || !WholeInItsWindow(*button))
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

class WholeTextsTest : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        ASSERT_EQ(home.status, 0);
        program = std::make_unique<ShellProgram>(clock, &search);
        // The program installs its own message boxes; the test records them instead.
        platform::SetUi(&ui.ui);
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
    void ExpectNothingCut(QWidget& root, const char* where, int leastNumbers) {
        QStringList cut;
        const int numbers = CollectCutTexts(root, cut);
        EXPECT_EQ(cut.join("\n").toStdString(), "") << where;
        EXPECT_GE(numbers, leastNumbers) << where << ": tick labels drawn";
    }

    // Clicks `opener`, which shows a modal window, runs `check` on that window once it
    // shows and closes it; answers whether it showed.
    static bool CheckModalWindow(QWidget& opener, const std::function<void(QDialog&)>& check) {
        bool shown = false;
        std::function<void(int)> whenShown = [&](int triesLeft) {
            QTimer::singleShot(25, [&, triesLeft] {
                auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (window == nullptr) {
                    if (triesLeft > 0) whenShown(triesLeft - 1);
                    return;
                }
                shown = true;
                check(*window);
                window->reject();
            });
        };
        whenShown(400);
        QTest::mouseClick(&opener, Qt::LeftButton);
        return shown;
    }

    FreshProgramFolder home;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    std::unique_ptr<ShellProgram> program;
};

}  // namespace shell::testing
