// A report sorted in the viewer of the assembled program shows on screen, at once, the
// order that Print puts on paper: for every report kind that sorts, every column of
// its Sort Data By list in both orders.
#include "ReportDialogView.h"
#include "list_choice.h"
#include "print_dialog_answer.h"
#include "printed_pdf.h"
#include "report_kinds.h"
#include "report_text.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>
#include <set>

#include <gtest/gtest.h>

namespace {

using shell::testing::PrintDialogAnswer;

// The wells of the report's table rows, top to bottom: the lines that begin with a
// well name, as "A01".
QStringList WellRows(const QStringList& lines) {
    static const QRegularExpression well(R"(^[A-H][0-9]{2}$)");
    QStringList wells;
    for (const QString& line : lines) {
        const QString first = line.simplified().section(' ', 0, 0);
        if (well.match(first).hasMatch()) wells << first;
    }
    return wells;
}

QStringList PrintedLines(const QString& pdf) {
    QStringList lines;
    for (const QString& page : shell::testing::PdfPages(pdf)) lines << page.split('\n');
    return lines;
}

class ReportSortPrintTest : public shell::testing::ReportKindsTest {};

TEST_F(ReportSortPrintTest, EverySortShowsOnScreenTheOrderItPrints) {
    OpenReportPlate(16);
    if (HasFatalFailure()) return;
    QTemporaryDir printed;
    ASSERT_TRUE(printed.isValid());
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.what);
        QWidget* button = nullptr;
        ReachReportButton(kind, button);
        if (HasFatalFailure()) return;
        bool viewerShown = false;
        int sorts = 0;
        std::set<QStringList> orders;
        shell::testing::WhenModal(
            [](QWidget* w) { return w->findChild<reports::ui::ReportDialogView*>() != nullptr; },
            [&](QWidget* viewer) {
                viewerShown = true;
                // Closed however the sorting ends.
                struct Close {
                    QWidget* viewer;
                    ~Close() { qobject_cast<QDialog*>(viewer)->reject(); }
                } close{viewer};
                auto* sortBy = viewer->findChild<QComboBox*>("cboSortDataBy");
                auto* box = viewer->findChild<QTextEdit*>("rtbReport");
                ASSERT_TRUE(sortBy && box);
                // A kind that does not sort shows no sort list.
                if (!sortBy->isVisible()) return;
                QRadioButton* order[2] = {nullptr, nullptr};
                QPushButton* print = nullptr;
                for (QRadioButton* r : viewer->findChildren<QRadioButton*>())
                    order[r->text() == "Descending Order" ? 1 : 0] = r;
                for (QPushButton* b : viewer->findChildren<QPushButton*>())
                    if (b->text() == "Print") print = b;
                ASSERT_TRUE(order[0] && order[1] && print);
                ASSERT_GT(sortBy->count(), 1);
                for (int column = 1; column < sortBy->count(); ++column) {
                    const QString name = sortBy->itemText(column);
                    shell::testing::ChooseFromList(sortBy, name);
                    if (::testing::Test::HasFatalFailure()) return;
                    for (int o = 0; o < 2; ++o) {
                        SCOPED_TRACE(name.toStdString() + (o == 0 ? ", ascending" : ", descending"));
                        QTest::mouseClick(order[o], Qt::LeftButton, {}, QPoint(8, order[o]->height() / 2));
                        ASSERT_TRUE(order[o]->isChecked());
                        const QStringList onScreen =
                            WellRows(shell::testing::ShownReportText(*box).split('\n'));
                        ASSERT_FALSE(onScreen.isEmpty()) << "no table rows on screen";
                        const QString file = printed.filePath(QString("sort %1.pdf").arg(++sorts));
                        auto answer = std::make_shared<PrintDialogAnswer>();
                        shell::testing::AnswerPrintDialog(file, answer);
                        QTest::mouseClick(print, Qt::LeftButton);
                        ASSERT_TRUE(answer->shown) << Shown();
                        ASSERT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
                        EXPECT_EQ(WellRows(PrintedLines(file)).join(' ').toStdString(),
                                  onScreen.join(' ').toStdString());
                        orders.insert(onScreen);
                        // The first descending sort of each kind is kept for a look as a user has it.
                        if (sorts == 2) {
                            const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
                            QDir().mkpath(artifacts);
                            // Scrolled down to the tables, as a user reads them.
                            box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
                            viewer->grab().save(artifacts + "/sorted " + kind.what + ".png");
                        }
                    }
                }
            });
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(viewerShown) << Shown();
        EXPECT_EQ(Shown(), "");
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
        if (std::string(kind.what) == "Summarized Results") {
            EXPECT_EQ(sorts, 0) << "the Summarized Results offer no sorting";
            continue;
        }
        EXPECT_GT(sorts, 0) << "no sort list";
        // The sorts reordered the rows: the test saw more than one order.
        EXPECT_GT(orders.size(), 1U);
    }
}

}  // namespace
