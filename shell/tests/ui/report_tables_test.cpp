// The tables of every report kind printed from the assembled program on a machine
// without a printer: on every row each value stands in its caption's column, whatever
// its cell holds (nothing, a long identifier, a wide number), and every page a table
// runs onto starts with its whole heading.
#include "ReportDialogView.h"
#include "print_dialog_answer.h"
#include "printed_pdf.h"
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

// A word as the PDF may show the start of a field: whole, the first part of a word
// broken inside its column, or run together with what follows it.
bool StartsField(const QString& word, const QString& first) {
    return word == first || (word.size() >= 3 && first.startsWith(word)) || word.startsWith(first);
}

bool SameLine(const PdfWord& a, const PdfWord& b) {
    return a.page == b.page && std::abs(a.box.top() - b.box.top()) < a.box.height() / 3;
}

// Where a heading row stands: one left edge per field (empty where the field is blank),
// found as the field's words in order along one line.
struct HeadingLine {
    int page = 0;
    double top = 0;
    std::vector<std::optional<double>> lefts;
};

std::vector<HeadingLine> FindHeadingLines(const std::vector<PdfWord>& words, const QStringList& heading) {
    std::vector<QStringList> parts;
    for (const QString& field : heading) parts.push_back(field.simplified().split(' ', Qt::SkipEmptyParts));
    std::vector<HeadingLine> found;
    const auto firstField =
        std::find_if(parts.begin(), parts.end(), [](const QStringList& p) { return !p.isEmpty(); });
    if (firstField == parts.end()) return found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].text != firstField->front()) continue;
        // The words of the line, left to right, from this one on.
        std::vector<std::size_t> line;
        for (std::size_t j = 0; j < words.size(); ++j)
            if (SameLine(words[i], words[j]) && words[j].box.left() >= words[i].box.left() - 0.1)
                line.push_back(j);
        std::sort(line.begin(), line.end(),
                  [&](std::size_t a, std::size_t b) { return words[a].box.left() < words[b].box.left(); });
        HeadingLine h{words[i].page, words[i].box.top(), {}};
        std::size_t at = 0;
        bool whole = true;
        for (const QStringList& field : parts) {
            if (field.isEmpty()) {
                h.lefts.emplace_back();
                continue;
            }
            // A caption may wrap inside its column: its first word starts it on the line.
            if (at >= line.size() || words[line[at]].text != field.front()) {
                whole = false;
                break;
            }
            const double left = words[line[at]].box.left();
            ++at;
            for (qsizetype k = 1; k < field.size() && at < line.size() && words[line[at]].text == field[k];
                 ++k)
                ++at;
            if (!whole) break;
            h.lefts.emplace_back(left);
        }
        if (whole && at == line.size()) found.push_back(h);
    }
    return found;
}

// Every row of the table in the PDF: each value's left edge within its caption's
// column (from its caption's left edge to the next caption's), and every page that
// holds rows of it holding its whole heading above them.
void ExpectTableInColumns(const std::vector<PdfWord>& words, const ReportTable& table,
                          const std::string& what) {
    std::vector<std::vector<HeadingLine>> headingLines;
    for (const QStringList& heading : table.headings)
        headingLines.push_back(FindHeadingLines(words, heading));
    ASSERT_FALSE(headingLines.front().empty())
        << what << ": the heading \"" << table.headings.front().join(' ').simplified().toStdString()
        << "\" is on no line of its own";
    const int columns = static_cast<int>(table.headings.front().size());
    // The heading (first line) on a page, above `top`; nothing when the page has none.
    const auto headingAbove = [&](int page, double top) -> const HeadingLine* {
        const HeadingLine* best = nullptr;
        for (const HeadingLine& h : headingLines.front())
            if (h.page == page && h.top < top && (!best || h.top > best->top)) best = &h;
        return best;
    };
    // The column edges a heading gives: column c from its caption's left (the page's
    // left for a blank caption) to the next caption's.
    const auto edges = [&](const HeadingLine& h) {
        std::vector<double> lefts(static_cast<std::size_t>(columns) + 1, 0.0);
        for (int c = 0; c < columns; ++c) {
            std::optional<double> left =
                c < static_cast<int>(h.lefts.size()) ? h.lefts[static_cast<std::size_t>(c)] : std::nullopt;
            // A caption that only the heading's second line writes.
            for (std::size_t k = 1; !left && k < headingLines.size(); ++k)
                for (const HeadingLine& below : headingLines[k])
                    if (below.page == h.page && below.top > h.top && c < static_cast<int>(below.lefts.size()))
                        left = below.lefts[static_cast<std::size_t>(c)];
            lefts[static_cast<std::size_t>(c)] =
                left ? *left : (c == 0 ? 0.0 : lefts[static_cast<std::size_t>(c - 1)]);
        }
        lefts.back() = 1e9;
        return lefts;
    };
    // The rows follow the heading's first place in the report.
    const HeadingLine& opening =
        *std::min_element(headingLines.front().begin(), headingLines.front().end(),
                          [](const HeadingLine& a, const HeadingLine& b) {
                              return std::tie(a.page, a.top) < std::tie(b.page, b.top);
                          });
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
            if (!later || !StartsField(w.text, first)) continue;
            if (!start || w.page < start->page || (w.page == start->page && w.box.top() < start->box.top()))
                start = &w;
        }
        ASSERT_NE(start, nullptr) << "the row is not printed";
        page = start->page;
        after = start->box.top();
        const HeadingLine* heading = headingAbove(page, after);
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
        const std::vector<double> lefts = edges(*heading);
        // The row's words on its line, left to right; each field takes the first one
        // after the previous field's that starts it.
        std::vector<const PdfWord*> line;
        for (const PdfWord& w : words)
            if (SameLine(*start, w)) line.push_back(&w);
        std::sort(line.begin(), line.end(),
                  [](const PdfWord* a, const PdfWord* b) { return a->box.left() < b->box.left(); });
        std::size_t at = 0;
        for (int c = 0; c < row.size() && c < columns; ++c) {
            const QStringList parts = row[c].simplified().split(' ', Qt::SkipEmptyParts);
            if (parts.isEmpty()) continue;
            const QString& field = parts.front();
            while (at < line.size() && !StartsField(line[at]->text, field)) ++at;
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
