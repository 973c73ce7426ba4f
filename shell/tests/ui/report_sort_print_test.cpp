// A report sorted in the viewer of the assembled program shows on screen, at once, the
// order that Print puts on paper, and that order is the sort's: for every report kind
// that sorts, every column of its Sort Data By list in both orders, numbers by their
// value below any text, texts without regard to case.
#include "ReportDialogView.h"
#include "list_choice.h"
#include "print_dialog_answer.h"
#include "printed_pdf.h"
#include "report_columns.h"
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
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::testing::PrintDialogAnswer;

bool IsWell(const QString& text) {
    static const QRegularExpression well(R"(^[A-H][0-9]{2}$)");
    return well.match(text).hasMatch();
}

// The wells of the report's table rows, top to bottom: the lines that begin with a
// well name, as "A01".
QStringList WellRows(const QStringList& lines) {
    QStringList wells;
    for (const QString& line : lines) {
        const QString first = line.simplified().section(' ', 0, 0);
        if (IsWell(first)) wells << first;
    }
    return wells;
}

QStringList PrintedLines(const QString& pdf) {
    QStringList lines;
    for (const QString& page : shell::testing::PdfPages(pdf)) lines << page.split('\n');
    return lines;
}

// A value as its reader takes it: a number, with or without thousands separators
// ("7,150,000.00", "1128", "1.00E+07"), or not.
double ReadNumber(const QString& text, bool* ok) {
    static const QRegularExpression grouped(R"(^-?[0-9]{1,3}(,[0-9]{3})+(\.[0-9]*)?$)");
    QString plain = text;
    if (grouped.match(text).hasMatch()) plain.remove(',');
    return plain.toDouble(ok);
}

// How the sort ranks two values as a reader takes them: numbers by their value and
// below any text; texts, a blank one among them, without regard to case.
int CompareAsSorted(const QString& a, const QString& b) {
    bool aNumber = false;
    bool bNumber = false;
    const double x = ReadNumber(a, &aNumber);
    const double y = ReadNumber(b, &bNumber);
    if (aNumber && bNumber) return x < y ? -1 : (x > y ? 1 : 0);
    if (aNumber != bNumber) return aNumber ? -1 : 1;
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The first two neighbours out of the sort's order, or "" when there are none.
std::string OutOfOrder(const QStringList& values, bool ascending) {
    for (qsizetype i = 1; i < values.size(); ++i) {
        const int c = CompareAsSorted(values[i - 1], values[i]);
        if (ascending ? c > 0 : c < 0)
            return "\"" + values[i - 1].toStdString() + "\" before \"" + values[i].toStdString() + "\" in " +
                   values.join(", ").toStdString();
    }
    return "";
}

// Whether the values hold two numbers of which the smaller comes later as a text
// ("943" and "1128"): a column that orders them as texts shows another order.
bool TextOrderDiffers(const QStringList& values) {
    for (const QString& a : values)
        for (const QString& b : values) {
            bool aNumber = false;
            bool bNumber = false;
            if (ReadNumber(a, &aNumber) < ReadNumber(b, &bNumber) && aNumber && bNumber && a > b) return true;
        }
    return false;
}

// The data table as the report box shows it, each line its fields parted by tabs: the
// rows that begin with a well name and have the table's `columns` fields, and the
// heading lines of as many fields just above the first of them.
struct ShownTable {
    std::vector<QStringList> heading;
    std::vector<QStringList> rows;
};

ShownTable DataTableShown(const QTextEdit& box, int columns) {
    const QStringList lines = shell::testing::ShownReportText(box).split('\n');
    ShownTable table;
    qsizetype first = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split('\t');
        if (fields.size() != columns || !IsWell(fields.front().simplified())) continue;
        if (first < 0) first = i;
        table.rows.push_back(fields);
    }
    for (qsizetype i = first - 1; i >= 0; --i) {
        const QStringList fields = lines[i].split('\t');
        if (fields.size() != columns || IsWell(fields.front().simplified())) break;
        table.heading.insert(table.heading.begin(), fields);
    }
    return table;
}

QStringList Column(const std::vector<QStringList>& rows, int column) {
    QStringList values;
    for (const QStringList& row : rows) values << row.value(column).simplified();
    return values;
}

// The columns whose values the test's plate holds in a text order other than their
// number order (8.66 and 10.54, 9 and 10, 991 and 1083), so that a sort of them as
// texts shows.
const std::set<std::pair<std::string, std::string>> kTextOrderDiffers = {
    {"PCR Quantification", "Threshold Cycle"},
    {"PCR Standard Curve", "Replicate Number"},
    {"PCR Standard Curve", "Threshold Cycle"},
    {"PCR Standard Curve", "Standard Quantity"},
    {"PCR Standard Curve", "Standard Quantity Mean"},
    {"PCR Standard Curve", "Threshold Cycle Mean"},
    {"Melt Curve", "Threshold Cycle"},
    {"End Point Analysis", "End RFUs"},
    {"End Point Analysis", "Unknowns Ranking"},
};

class ReportSortPrintTest : public shell::testing::ReportKindsTest {};

TEST_F(ReportSortPrintTest, EverySortShowsOnScreenTheOrderItPrints) {
    // Wells rising from under 1000 to near 3000 RFU: end RFUs of three and of four
    // digits, ranks from 1 to 10, threshold cycles on both sides of 10.
    OpenReportPlate(16, shell::testing::kReportPlate, 0.0002f,
                    {900, 1150, 2850, 0, 950, 1300, 2600, 0, 980, 1700, 2300, 0, 1050, 2000, 2450, 0});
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
        std::set<std::string> textOrderDiffers;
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
                auto* report = viewer->findChild<reports::ui::ReportDialogView*>();
                ASSERT_TRUE(sortBy && box && report);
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
                const auto data = report->model().DataCollection();
                ASSERT_TRUE(data && data->Contains("Data.data"));
                const common::ReportValue& table = data->Item("Data.data");
                ASSERT_EQ(table.Dimensions(), 2U);
                const int columns = table.Upper()[0] + 1;
                const std::size_t rows = static_cast<std::size_t>(table.Upper()[1]) + 1;

                // What the screen shows now, and what Print puts on paper.
                const auto expectSorted = [&](const QString& name, int column, bool ascending) {
                    SCOPED_TRACE(name.toStdString() + (ascending ? ", ascending" : ", descending"));
                    const QStringList onScreen = WellRows(shell::testing::ShownReportText(*box).split('\n'));
                    ASSERT_FALSE(onScreen.isEmpty()) << "no table rows on screen";
                    const ShownTable shown = DataTableShown(*box, columns);
                    ASSERT_EQ(shown.rows.size(), rows) << "the data table's rows on screen";
                    ASSERT_FALSE(shown.heading.empty()) << "the data table's heading on screen";
                    const QStringList values = Column(shown.rows, column);
                    EXPECT_EQ(OutOfOrder(values, ascending), "") << "on screen";
                    if (TextOrderDiffers(values)) textOrderDiffers.insert(name.toStdString());

                    const QString file = printed.filePath(QString("sort %1.pdf").arg(++sorts));
                    auto answer = std::make_shared<PrintDialogAnswer>();
                    shell::testing::AnswerPrintDialog(file, answer);
                    QTest::mouseClick(print, Qt::LeftButton);
                    ASSERT_TRUE(answer->shown) << Shown();
                    ASSERT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
                    EXPECT_EQ(WellRows(PrintedLines(file)).join(' ').toStdString(),
                              onScreen.join(' ').toStdString());
                    // The column on paper, row by row: a number as on screen; a text's
                    // start (a long one goes on below its line).
                    const QStringList onPaper = shell::testing::PrintedColumn(
                        shell::testing::PdfWords(file), shown.heading, shown.rows, column);
                    ASSERT_EQ(onPaper.size(), values.size()) << "the data table's rows on paper";
                    for (qsizetype r = 0; r < values.size(); ++r) {
                        bool number = false;
                        ReadNumber(values[r], &number);
                        if (number) {
                            EXPECT_EQ(onPaper[r].toStdString(), values[r].toStdString()) << "row " << r + 1;
                        } else {
                            EXPECT_TRUE(values[r].startsWith(onPaper[r]) &&
                                        onPaper[r].isEmpty() == values[r].isEmpty())
                                << "row " << r + 1 << ": \"" << onPaper[r].toStdString()
                                << "\" printed for \"" << values[r].toStdString() << "\"";
                        }
                    }
                    orders.insert(onScreen);
                    // The first descending sort of each kind is kept for a look as a user has it.
                    if (sorts == 2) {
                        const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
                        QDir().mkpath(artifacts);
                        // Scrolled down to the tables, as a user reads them.
                        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
                        viewer->grab().save(artifacts + "/sorted " + kind.what + ".png");
                    }
                };

                // Each column read as soon as it is chosen, in the order then in force;
                // then in the other order, so that every column shows both.
                bool ascending = order[0]->isChecked();
                ASSERT_NE(ascending, order[1]->isChecked());
                for (int entry = 1; entry < sortBy->count(); ++entry) {
                    const QString name = sortBy->itemText(entry);
                    // The entries list the table's columns in order after "Original Order".
                    const int column = entry - 1;
                    shell::testing::ChooseFromList(sortBy, name);
                    if (::testing::Test::HasFatalFailure()) return;
                    expectSorted(name, column, ascending);
                    if (::testing::Test::HasFatalFailure()) return;
                    ascending = !ascending;
                    QRadioButton* other = order[ascending ? 0 : 1];
                    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(8, other->height() / 2));
                    ASSERT_TRUE(other->isChecked());
                    expectSorted(name, column, ascending);
                    if (::testing::Test::HasFatalFailure()) return;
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
        for (const auto& [what, column] : kTextOrderDiffers) {
            if (what != kind.what) continue;
            EXPECT_TRUE(textOrderDiffers.count(column))
                << column << ": the plate's values read in the same order as texts and as numbers";
        }
    }
}

}  // namespace
