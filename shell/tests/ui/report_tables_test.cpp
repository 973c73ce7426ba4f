// The tables of every report kind printed from the assembled program on a machine
// without a printer: on every row each value stands in its caption's column, whatever
// its cell holds (nothing, a long identifier, a wide number), and every page a table
// runs onto starts with its whole heading.
#include "ReportDialogView.h"
#include "print_dialog_answer.h"
#include "printed_pdf.h"
#include "report_columns.h"
#include "report_kinds.h"

#include "qt_text.h"
#include "reports/rich_doc.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::testing::ColumnEdges;
using shell::testing::FindHeading;
using shell::testing::HeadingAbove;
using shell::testing::HeadingLine;
using shell::testing::HeadingPlaces;
using shell::testing::OpeningHeading;
using shell::testing::PdfWord;
using shell::testing::PrintDialogAnswer;

// A table of the merged report: its heading rows and its rows, each a list of fields.
struct ReportTable {
    std::vector<QStringList> headings;
    std::vector<QStringList> rows;
};

// The report's tables as the merge wrote them: heading rows kept with what follows,
// split by tabs at stops, and the rows under them with the same stops.
std::vector<ReportTable> TablesOf(const reports::RichDoc& doc) {
    const std::string& text = doc.Text();
    std::vector<std::pair<std::size_t, std::size_t>> paragraphs;
    for (std::size_t begin = 0;;) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        paragraphs.emplace_back(begin, end);
        if (end == text.size()) break;
        begin = end + 1;
    }
    const auto fields = [&](std::size_t i) {
        return platform::qt::FromCp1252(
                   text.substr(paragraphs[i].first, paragraphs[i].second - paragraphs[i].first))
            .split('\t');
    };
    std::vector<ReportTable> tables;
    for (std::size_t i = 0; i < paragraphs.size();) {
        const reports::ParaFormat& head = doc.ParaFormatAt(paragraphs[i].first);
        if (!head.keepNext || head.tabs.empty() || fields(i).size() < 2) {
            ++i;
            continue;
        }
        ReportTable table;
        for (; i < paragraphs.size(); ++i) {
            const reports::ParaFormat& f = doc.ParaFormatAt(paragraphs[i].first);
            if (f.tabs != head.tabs || !f.keepNext) break;
            table.headings.push_back(fields(i));
        }
        for (; i < paragraphs.size(); ++i) {
            const reports::ParaFormat& f = doc.ParaFormatAt(paragraphs[i].first);
            if (f.tabs != head.tabs || f.keepNext) break;
            table.rows.push_back(fields(i));
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

// Every row of the table in the PDF: each value's left edge within its caption's
// column (from its caption's left edge to the next caption's), and every page that
// holds rows of it holding its whole heading above them.
void ExpectTableInColumns(const std::vector<PdfWord>& words, const ReportTable& table,
                          const std::string& what) {
    const HeadingPlaces headingLines = FindHeading(words, table.headings);
    ASSERT_FALSE(headingLines.front().empty())
        << what << ": the heading \"" << table.headings.front().join(' ').simplified().toStdString()
        << "\" is on no line of its own";
    const int columns = static_cast<int>(table.headings.front().size());
    // The rows follow the heading's first place in the report.
    const HeadingLine& opening = OpeningHeading(headingLines);
    int page = opening.page;
    double after = opening.top;
    std::vector<int> pagesChecked;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows[r];
        // The row is found by its first value.
        QString first;
        for (const QString& field : row)
            if (first.isEmpty()) first = field.simplified().section(' ', 0, 0);
        if (first.isEmpty()) continue;
        SCOPED_TRACE(what + ", row " + std::to_string(r + 1) + ": " + row.join(" | ").toStdString());
        // The row: the next line below the last one that starts with its first field.
        const PdfWord* start = nullptr;
        for (const PdfWord& w : words) {
            const bool later = w.page > page || (w.page == page && w.box.top() > after + 0.5);
            if (!later || !shell::testing::StartsField(w.text, first)) continue;
            if (!start || w.page < start->page || (w.page == start->page && w.box.top() < start->box.top()))
                start = &w;
        }
        ASSERT_NE(start, nullptr) << "the row is not printed";
        page = start->page;
        after = start->box.top();
        const HeadingLine* heading = HeadingAbove(headingLines, page, after);
        ASSERT_NE(heading, nullptr) << "page " << page << " goes on with the table without its heading";
        if (std::find(pagesChecked.begin(), pagesChecked.end(), page) == pagesChecked.end()) {
            pagesChecked.push_back(page);
            // Every line of the heading stands between the heading's first line and the row.
            for (std::size_t k = 1; k < headingLines.size(); ++k) {
                const bool shown =
                    std::any_of(headingLines[k].begin(), headingLines[k].end(), [&](const HeadingLine& h) {
                        return h.page == page && h.top > heading->top && h.top < after;
                    });
                const bool blank = table.headings[k].join("").simplified().isEmpty();
                EXPECT_TRUE(shown || blank)
                    << "page " << page << " lacks the heading's line " << k + 1 << " \""
                    << table.headings[k].join(' ').simplified().toStdString() << "\"";
            }
        }
        const std::vector<double> lefts = ColumnEdges(headingLines, *heading, columns);
        // The row's words on its line, left to right; each field takes the first one
        // after the previous field's that starts it.
        std::vector<const PdfWord*> line;
        for (const PdfWord& w : words)
            if (shell::testing::SamePrintedLine(*start, w)) line.push_back(&w);
        std::sort(line.begin(), line.end(),
                  [](const PdfWord* a, const PdfWord* b) { return a->box.left() < b->box.left(); });
        std::size_t at = 0;
        for (int c = 0; c < row.size() && c < columns; ++c) {
            const QStringList parts = row[c].simplified().split(' ', Qt::SkipEmptyParts);
            if (parts.isEmpty()) continue;
            const QString& field = parts.front();
            while (at < line.size() && !shell::testing::StartsField(line[at]->text, field)) ++at;
            if (at == line.size()) {
                ADD_FAILURE() << "\"" << row[c].toStdString() << "\" (column " << c + 1
                              << ") is not on the row's line";
                break;
            }
            const double left = line[at]->box.left();
            EXPECT_GE(left, lefts[static_cast<std::size_t>(c)] - 0.5)
                << "\"" << row[c].toStdString() << "\" stands left of its caption \""
                << table.headings.front()[c].toStdString() << "\"";
            EXPECT_LT(left, lefts[static_cast<std::size_t>(c) + 1] - 0.5)
                << "\"" << row[c].toStdString() << "\" stands in the column after its caption \""
                << table.headings.front()[c].toStdString() << "\"";
            // Past the rest of the value where it stands on the same line.
            ++at;
            for (qsizetype k = 1; k < parts.size() && at < line.size() && line[at]->text == parts[k]; ++k)
                ++at;
        }
    }
}

class ReportTablesTest : public shell::testing::ReportKindsTest {};

TEST_F(ReportTablesTest, EveryValueOfEveryReportTableStandsInItsCaptionsColumn) {
    OpenReportPlate(96);
    if (HasFatalFailure()) return;
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.what);
        QWidget* button = nullptr;
        ReachReportButton(kind, button);
        if (HasFatalFailure()) return;
        auto answer = std::make_shared<PrintDialogAnswer>();
        reports::RichDoc merged;
        shell::testing::PrintFromNextReportViewer(answer, [&merged](QWidget* viewer) {
            auto* report = viewer->findChild<reports::ui::ReportDialogView*>();
            ASSERT_NE(report, nullptr);
            merged = report->model().rtbReport.Document();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(answer->shown) << Shown();
        EXPECT_EQ(Shown(), "");
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
        shell::testing::ExpectPdfHolds(answer->offered, {kind.what});
        const std::vector<PdfWord> words = shell::testing::PdfWords(answer->offered);
        const std::vector<ReportTable> tables = TablesOf(merged);
        int rows = 0;
        const auto blank = [](const QStringList& fields) { return fields.join("").simplified().isEmpty(); };
        for (std::size_t t = 0; t < tables.size(); ++t) {
            // A table the report has nothing for: a blank heading over blank rows.
            if (blank(tables[t].headings.front()) &&
                std::all_of(tables[t].rows.begin(), tables[t].rows.end(), blank))
                continue;
            if (tables[t].rows.empty()) continue;
            rows += static_cast<int>(tables[t].rows.size());
            ExpectTableInColumns(words, tables[t],
                                 std::string(kind.what) + ", table \"" +
                                     tables[t].headings.front().join(' ').simplified().toStdString() + "\"");
        }
        EXPECT_GT(rows, 0) << "no table rows";
    }
}

}  // namespace
