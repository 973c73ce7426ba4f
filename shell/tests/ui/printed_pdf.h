// For the tests of printing: a printed PDF read back as its reader sees it, page by
// page as text and word by word with each word's place, and the texts a sheet shows.
#pragma once

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace shell::testing {

// Ligatures read back as the letters they join.
inline QString WithoutLigatures(QString text) {
    text.replace(QChar(0xFB00), "ff").replace(QChar(0xFB01), "fi").replace(QChar(0xFB02), "fl");
    return text.replace(QChar(0xFB03), "ffi").replace(QChar(0xFB04), "ffl");
}

// The text of a PDF, one entry per page.
inline std::vector<QString> PdfPages(const QString& pdf) {
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    const QString text = WithoutLigatures(QString::fromUtf8(process.readAllStandardOutput()));
    QStringList pages = text.split('\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return {pages.begin(), pages.end()};
}

// The size of each page of a PDF, in points, as its reader gives it.
inline std::vector<QSizeF> PdfPageSizes(const QString& pdf) {
    QProcess process;
    process.start("pdfinfo", {"-f", "1", "-l", "100000", pdf});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    static const QRegularExpression line(R"re(^Page\s+\d+ size:\s+([0-9.]+) x ([0-9.]+) pts)re",
                                         QRegularExpression::MultilineOption);
    std::vector<QSizeF> sizes;
    for (auto it = line.globalMatch(QString::fromUtf8(process.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

// One word of a PDF where its reader finds it (points from the page's top left).
struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
    QSizeF pageSize;
};

// Every word of a PDF, page by page in reading order.
inline std::vector<PdfWord> PdfWords(const QString& pdf) {
    QProcess process;
    process.start("pdftotext", {"-bbox", pdf, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    const QString html = WithoutLigatures(QString::fromUtf8(process.readAllStandardOutput()));
    static const QRegularExpression item(
        R"re(<page width="([0-9.]+)" height="([0-9.]+)"|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    QSizeF size;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        QString text = m.captured(7);
        text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
        words.push_back({page,
                         QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                                QPointF(m.captured(5).toDouble(), m.captured(6).toDouble())),
                         text, size});
    }
    return words;
}

// Where a text stands whole on a page: its words one after the other, on one line
// or wrapped onto the lines below within the first word's column.
struct FoundText {
    QRectF box;
    std::vector<std::size_t> words;  // indices into the page's words
};

// The `nth` (from 0) place where `text` stands whole among `words`.
inline std::optional<FoundText> FindWhole(const std::vector<PdfWord>& words, const QString& text,
                                          int nth = 0) {
    const QStringList parts = text.simplified().split(' ', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return std::nullopt;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].text != parts[0]) continue;
        FoundText found{words[i].box, {i}};
        for (qsizetype k = 1; k < parts.size() && found.words.size() == static_cast<std::size_t>(k); ++k) {
            const PdfWord& last = words[found.words.back()];
            const double lineHeight = last.box.height();
            for (std::size_t j = 0; j < words.size(); ++j) {
                const PdfWord& w = words[j];
                if (w.page != last.page || w.text != parts[k]) continue;
                const bool sameLine = std::abs(w.box.top() - last.box.top()) < lineHeight / 3 &&
                                      w.box.left() > last.box.right() &&
                                      w.box.left() - last.box.right() < lineHeight;
                const bool nextLine = w.box.top() > last.box.top() + lineHeight / 2 &&
                                      w.box.top() < last.box.bottom() + lineHeight &&
                                      w.box.right() > found.box.left() && w.box.left() < found.box.right();
                if (sameLine || nextLine) {
                    found.box = found.box.united(w.box);
                    found.words.push_back(j);
                    break;
                }
            }
        }
        if (found.words.size() != static_cast<std::size_t>(parts.size())) continue;
        if (nth-- == 0) return found;
    }
    return std::nullopt;
}

// The words other than the text's own that reach into its place.
inline QStringList WordsOver(const std::vector<PdfWord>& words, const FoundText& found) {
    QStringList over;
    for (std::size_t j = 0; j < words.size(); ++j) {
        if (std::find(found.words.begin(), found.words.end(), j) != found.words.end()) continue;
        if (words[j].page != words[found.words.front()].page) continue;
        if (words[j].box.intersects(found.box.adjusted(0.5, 0.5, -0.5, -0.5))) over << words[j].text;
    }
    return over;
}

// Every text a sheet shows in its cells, blanks left out; with `captions` its
// column and row captions too.
inline QStringList CellTexts(const QTableView& sheet, bool captions = false) {
    QStringList texts;
    const QAbstractItemModel* model = sheet.model();
    if (captions) {
        for (int c = 0; c < model->columnCount(); ++c) {
            if (sheet.isColumnHidden(c)) continue;
            const QString text = model->headerData(c, Qt::Horizontal).toString().simplified();
            if (!text.isEmpty()) texts << text;
        }
        for (int r = 0; r < model->rowCount(); ++r) {
            if (sheet.isRowHidden(r)) continue;
            const QString text = model->headerData(r, Qt::Vertical).toString().simplified();
            if (!text.isEmpty()) texts << text;
        }
    }
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            if (sheet.isRowHidden(r) || sheet.isColumnHidden(c)) continue;
            const QString text = model->index(r, c).data().toString().trimmed();
            if (!text.isEmpty()) texts << text;
        }
    return texts;
}

// The PDF exists, is kept under the build's artifacts for a look as a user has it,
// and holds every one of `texts` (words as they read, however far apart the layout
// sets them).
inline void ExpectPdfHolds(const QString& pdf, const QStringList& texts) {
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << pdf.toStdString();
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
    QDir().mkpath(artifacts);
    const QString kept = artifacts + "/printed_" + QFileInfo(pdf).fileName();
    QFile::remove(kept);
    QFile::copy(pdf, kept);
    const std::vector<QString> pages = PdfPages(pdf);
    ASSERT_FALSE(pages.empty());
    QString all;
    for (const QString& page : pages) all += page;
    ASSERT_FALSE(texts.isEmpty());
    const QString words = all.simplified();
    for (const QString& text : texts) EXPECT_TRUE(words.contains(text.simplified())) << text.toStdString();
}

}  // namespace shell::testing
