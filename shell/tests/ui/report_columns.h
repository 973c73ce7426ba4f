// For the tests that read a report's table off the paper: where a heading row stands,
// the column edges its captions give, and the values a column holds row by row.
#pragma once

#include "printed_pdf.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace shell::testing {

// A word as the PDF may show the start of a field: whole, the first part of a word
// broken inside its column, or run together with what follows it.
inline bool StartsField(const QString& word, const QString& first) {
    return word == first || (word.size() >= 3 && first.startsWith(word)) || word.startsWith(first);
}

inline bool SamePrintedLine(const PdfWord& a, const PdfWord& b) {
    return a.page == b.page && std::abs(a.box.top() - b.box.top()) < a.box.height() / 3;
}

// Where a heading row stands: one left edge per field (empty where the field is blank),
// found as the field's words in order along one line.
struct HeadingLine {
    int page = 0;
    double top = 0;
    std::vector<std::optional<double>> lefts;
};

inline std::vector<HeadingLine> FindHeadingLines(const std::vector<PdfWord>& words,
                                                 const QStringList& heading) {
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
            if (SamePrintedLine(words[i], words[j]) && words[j].box.left() >= words[i].box.left() - 0.1)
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

// The places of every line of a table's heading, `headingLines[k]` those of line k.
using HeadingPlaces = std::vector<std::vector<HeadingLine>>;

inline HeadingPlaces FindHeading(const std::vector<PdfWord>& words, const std::vector<QStringList>& heading) {
    HeadingPlaces places;
    for (const QStringList& line : heading) places.push_back(FindHeadingLines(words, line));
    return places;
}

// The heading's first line on `page` above `top`; nothing when the page has none.
inline const HeadingLine* HeadingAbove(const HeadingPlaces& heading, int page, double top) {
    const HeadingLine* best = nullptr;
    for (const HeadingLine& h : heading.front())
        if (h.page == page && h.top < top && (!best || h.top > best->top)) best = &h;
    return best;
}

// The column edges a heading gives: column c from its caption's left (the page's left
// for a blank caption) to the next caption's; one edge more than `columns`.
inline std::vector<double> ColumnEdges(const HeadingPlaces& heading, const HeadingLine& h, int columns) {
    std::vector<double> lefts(static_cast<std::size_t>(columns) + 1, 0.0);
    for (int c = 0; c < columns; ++c) {
        std::optional<double> left =
            c < static_cast<int>(h.lefts.size()) ? h.lefts[static_cast<std::size_t>(c)] : std::nullopt;
        // A caption that only the heading's second line writes.
        for (std::size_t k = 1; !left && k < heading.size(); ++k)
            for (const HeadingLine& below : heading[k])
                if (below.page == h.page && below.top > h.top && c < static_cast<int>(below.lefts.size()))
                    left = below.lefts[static_cast<std::size_t>(c)];
        lefts[static_cast<std::size_t>(c)] =
            left ? *left : (c == 0 ? 0.0 : lefts[static_cast<std::size_t>(c - 1)]);
    }
    lefts.back() = 1e9;
    return lefts;
}

// The heading's first place in the report, where its rows follow.
inline const HeadingLine& OpeningHeading(const HeadingPlaces& heading) {
    return *std::min_element(heading.front().begin(), heading.front().end(),
                             [](const HeadingLine& a, const HeadingLine& b) {
                                 return std::tie(a.page, a.top) < std::tie(b.page, b.top);
                             });
}

// What one column of a table holds on paper, row by row: of each of `rows` (fields as
// the report writes them, parted by tabs), the words on its line between the column's
// edges under the heading above it. A row is the next line below the last one that
// starts with its first field. Fails the test where the heading or a row is missing.
inline QStringList PrintedColumn(const std::vector<PdfWord>& words, const std::vector<QStringList>& heading,
                                 const std::vector<QStringList>& rows, int column) {
    QStringList values;
    const HeadingPlaces places = FindHeading(words, heading);
    if (places.empty() || places.front().empty()) {
        ADD_FAILURE() << "the heading \"" << heading.front().join(' ').simplified().toStdString()
                      << "\" is on no line of its own";
        return values;
    }
    const int columns = static_cast<int>(heading.front().size());
    const HeadingLine& opening = OpeningHeading(places);
    int page = opening.page;
    double after = opening.top;
    for (const QStringList& row : rows) {
        QString first;
        for (const QString& field : row)
            if (first.isEmpty()) first = field.simplified().section(' ', 0, 0);
        const PdfWord* start = nullptr;
        for (const PdfWord& w : words) {
            const bool later = w.page > page || (w.page == page && w.box.top() > after + 0.5);
            if (!later || !StartsField(w.text, first)) continue;
            if (!start || w.page < start->page || (w.page == start->page && w.box.top() < start->box.top()))
                start = &w;
        }
        if (start == nullptr) {
            ADD_FAILURE() << "the row \"" << row.join(" | ").toStdString() << "\" is not printed";
            return values;
        }
        page = start->page;
        after = start->box.top();
        const HeadingLine* above = HeadingAbove(places, page, after);
        if (above == nullptr) {
            ADD_FAILURE() << "page " << page << " goes on with the table without its heading";
            return values;
        }
        const std::vector<double> edges = ColumnEdges(places, *above, columns);
        std::vector<const PdfWord*> line;
        for (const PdfWord& w : words)
            if (SamePrintedLine(*start, w) && w.box.left() >= edges[static_cast<std::size_t>(column)] - 0.5 &&
                w.box.left() < edges[static_cast<std::size_t>(column) + 1] - 0.5)
                line.push_back(&w);
        std::sort(line.begin(), line.end(),
                  [](const PdfWord* a, const PdfWord* b) { return a->box.left() < b->box.left(); });
        QStringList value;
        for (const PdfWord* w : line) value << w->text;
        values << value.join(' ');
    }
    return values;
}

}  // namespace shell::testing
