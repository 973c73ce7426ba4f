// Printouts of a full plate as a user reads them, in the assembled program on a
// machine without a printer: a sheet wider than a page goes over as many pages as it
// needs at readable type, with its captions on every page; a printed window shows its
// grids as the window does; the Summarized Results report holds the whole plate at its
// own type; reports print no page of headings alone and keep a few lines together.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "chart_group_view.h"
#include "frmDDMeltCurveView.h"
#include "frmDDPCRAmpCycleView.h"
#include "print_dialog_answer.h"
#include "printed_pdf.h"
#include "printing_program.h"
#include "program_home.h"
#include "quantification_run.h"
#include "report_kinds.h"
#include "spread_view.h"

#include "ReportDialogView.h"
#include "qt_text.h"
#include "reports/rich_doc.h"

#include "dataanalysis/frmData.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/paths.h"

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTransform>
#include <QtCharts/QChartView>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Named: the test files are compiled together.
namespace whole_prints {

using shell::NavModule;
using shell::testing::AnswerPrintDialog;
using shell::testing::PdfWord;
using shell::testing::PdfWords;
using shell::testing::PrintDialogAnswer;
using shell::testing::PrintFromNextReportViewer;

// The smallest type a reader reads without a glass, in points (a word's box is a
// little taller than its type).
constexpr double kReadable = 7.0;

// The item `text` of the pop-up menu that the next event loop shows, chosen.
void ChooseInNextMenu(const QString& text) {
    QTimer::singleShot(0, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << text.toStdString();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == text) chosen = action;
        menu->close();
        ASSERT_NE(chosen, nullptr) << "no menu item " << text.toStdString();
        ASSERT_TRUE(chosen->isEnabled()) << text.toStdString();
        chosen->trigger();
    });
}

// A sheet's captions as its view shows them.
QStringList Captions(const QTableView& sheet, Qt::Orientation orientation) {
    QStringList captions;
    const QAbstractItemModel* model = sheet.model();
    const int count = orientation == Qt::Horizontal ? model->columnCount() : model->rowCount();
    for (int i = 0; i < count; ++i) {
        if (orientation == Qt::Horizontal ? sheet.isColumnHidden(i) : sheet.isRowHidden(i)) continue;
        captions << model->headerData(i, orientation).toString().simplified();
    }
    return captions;
}

bool SameLine(const PdfWord& a, const PdfWord& b) {
    return std::abs(a.box.center().y() - b.box.center().y()) < std::min(a.box.height(), b.box.height()) / 2;
}

// A printed sheet read page by page: readable type, every column caption on some
// page, and on every page the column captions over the rows, each value under a
// caption of its page and on a line that starts with its row caption.
void ExpectSheetReadOnEveryPage(const QString& pdf, const QStringList& columns, const QStringList& rows) {
    const std::vector<PdfWord> words = PdfWords(pdf);
    ASSERT_FALSE(words.empty()) << pdf.toStdString();
    std::set<QString> captionWords;
    for (const QString& caption : columns)
        for (const QString& word : caption.split(' ', Qt::SkipEmptyParts)) captionWords.insert(word);
    const std::set<QString> rowSet(rows.begin(), rows.end());
    std::set<QString> captionsSeen;
    int pages = 0;
    std::map<int, const PdfWord*> smallest;  // page -> its smallest word
    for (const PdfWord& w : words) {
        pages = std::max(pages, w.page);
        const PdfWord*& least = smallest[w.page];
        if (!least || w.box.height() < least->box.height()) least = &w;
    }
    for (const auto& [page, w] : smallest)
        EXPECT_GE(w->box.height(), kReadable) << "page " << page << ": \"" << w->text.toStdString()
                                              << "\" is " << w->box.height() << " pt high";
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // The page's words line by line, top down, each line left to right.
        std::vector<std::vector<const PdfWord*>> lines;
        for (const PdfWord& w : words) {
            if (w.page != page) continue;
            auto line = std::find_if(lines.begin(), lines.end(),
                                     [&](const auto& l) { return SameLine(*l.front(), w); });
            if (line == lines.end())
                lines.push_back({&w});
            else
                line->push_back(&w);
        }
        std::sort(lines.begin(), lines.end(),
                  [](const auto& a, const auto& b) { return a.front()->box.top() < b.front()->box.top(); });
        for (auto& line : lines)
            std::sort(line.begin(), line.end(),
                      [](const PdfWord* a, const PdfWord* b) { return a->box.left() < b->box.left(); });
        // The caption line comes first, then the rows.
        const auto captionLine = std::find_if(lines.begin(), lines.end(), [&](const auto& line) {
            return std::any_of(line.begin(), line.end(),
                               [&](const PdfWord* w) { return captionWords.count(w->text) > 0; });
        });
        ASSERT_NE(captionLine, lines.end()) << "no column captions on the page";
        const auto firstRow = std::find_if(captionLine + 1, lines.end(), [&](const auto& line) {
            return rowSet.count(line.front()->text) > 0;
        });
        ASSERT_NE(firstRow, lines.end()) << "no row captions on the page";
        std::vector<const PdfWord*> captions;
        for (auto line = captionLine; line != firstRow; ++line)
            for (const PdfWord* w : *line)
                if (captionWords.count(w->text)) {
                    captions.push_back(w);
                    captionsSeen.insert(w->text);
                }
        for (auto line = firstRow; line != lines.end(); ++line) {
            EXPECT_TRUE(rowSet.count(line->front()->text))
                << "a line starts with \"" << line->front()->text.toStdString()
                << "\", not with its row caption";
            for (std::size_t i = 1; i < line->size(); ++i) {
                const PdfWord& value = *(*line)[i];
                const bool headed = std::any_of(captions.begin(), captions.end(), [&](const PdfWord* c) {
                    return c->box.right() > value.box.left() - 2 && c->box.left() < value.box.right() + 2;
                });
                EXPECT_TRUE(headed) << "\"" << value.text.toStdString()
                                    << "\" has no column caption above it";
            }
        }
    }
    for (const QString& word : captionWords)
        EXPECT_TRUE(captionsSeen.count(word)) << "caption " << word.toStdString() << " is printed nowhere";
}

// Where a printed window's pixels stand on its page: the window fitted to the
// printable part of a PDF page of `page` points, from its top left.
QTransform WindowOnPage(const QWidget& window, QSizeF page) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const bool across = page.width() > page.height();
    printer.setPageSize(QPageSize(across ? page.transposed() : page, QPageSize::Point));
    printer.setPageOrientation(across ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QRectF paint = printer.pageLayout().paintRectPoints();
    const double scale = std::min(paint.width() / window.width(), paint.height() / window.height());
    return QTransform::fromTranslate(paint.left(), paint.top()).scale(scale, scale);
}

// The printed window keeps every text inside the window, and every text of a grid
// inside the part of the grid that shows cells and captions: none past its edge or
// under its scroll bars.
void ExpectGridsKeepTheirTexts(const QString& pdf, QWidget& window) {
    const std::vector<PdfWord> words = PdfWords(pdf);
    ASSERT_FALSE(words.empty()) << pdf.toStdString();
    shell::testing::ExpectPdfHolds(pdf, {words.front().text});  // and kept for a look
    for (const PdfWord& w : words) ASSERT_EQ(w.page, 1) << "the window goes on one page";
    const QTransform toPage = WindowOnPage(window, words.front().pageSize);
    auto onPage = [&](const QWidget& part) {
        return toPage.mapRect(QRectF(QRect(part.mapTo(&window, QPoint(0, 0)), part.size())));
    };
    const QRectF windowBox = onPage(window).adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const PdfWord& w : words)
        EXPECT_TRUE(windowBox.contains(w.box))
            << "\"" << w.text.toStdString() << "\" lies outside the window";
    int grids = 0;
    for (QTableView* grid : window.findChildren<QTableView*>()) {
        if (!grid->isVisible() || grid->model()->rowCount() == 0) continue;
        ++grids;
        SCOPED_TRACE(grid->objectName().toStdString());
        const QRectF box = onPage(*grid);
        // Where the grid shows its cells and captions.
        std::vector<QRectF> texts{onPage(*grid->viewport())};
        for (const QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()})
            if (header->isVisible()) texts.push_back(onPage(*header));
        int inside = 0;
        for (const PdfWord& w : words) {
            if (!w.box.intersects(box)) continue;
            const bool kept = std::any_of(texts.begin(), texts.end(), [&](const QRectF& r) {
                return r.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.box);
            });
            EXPECT_TRUE(kept) << "\"" << w.text.toStdString() << "\" runs out of the grid's cells "
                              << w.box.left() << " " << w.box.top() << " " << w.box.right() << " "
                              << w.box.bottom();
            ++inside;
        }
        EXPECT_GT(inside, 0) << "the grid's texts are printed as text";
    }
    EXPECT_GT(grids, 0);
}

class WholePrintsTest : public shell::testing::PrintingProgramTest {
protected:
    template <class View>
    View* Find() {
        for (QWidget* widget : program->MainView().findChildren<QWidget*>())
            if (auto* view = dynamic_cast<View*>(widget)) return view;
        return nullptr;
    }
    // A whole plate of 40 cycles and a melt stage, opened for analysis.
    void OpenFullPlate() {
        shell::testing::WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "plate.odm"),
            {.meltReadings = shell::testing::kMeltReadings,
             .runTimeStamp = 1'700'000'000,
             .cycles = 40,
             .wells = 96});
        shell::testing::OpenThroughTheLibrary(*program, "plate.odm");
        ASSERT_EQ(Shown(), "");
        ui.ui.barLines.clear();
    }
    // The PDF that `print` writes under the name its dialog proposes.
    QString Printed(const std::function<void()>& print) {
        auto answer = std::make_shared<PrintDialogAnswer>();
        AnswerPrintDialog({}, answer);
        print();
        EXPECT_TRUE(answer->shown) << "no print dialog\n" << Shown();
        EXPECT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
        EXPECT_EQ(Shown(), "");
        return answer->offered;
    }
    static std::function<void()> ChartMenu(QWidget* area, const QString& item) {
        return [area, item] {
            ChooseInNextMenu(item);
            QTest::mouseClick(area, Qt::RightButton, {}, area->rect().center());
        };
    }
};

TEST_F(WholePrintsTest, PrintDataGoesOverPagesAtReadableTypeWithItsCaptionsOnEach) {
    OpenFullPlate();
    if (HasFatalFailure()) return;
    auto* ampView = Find<amplification::ui::frmDDPCRAmpCycleView>();
    auto* meltView = Find<meltcurve::ui::frmDDMeltCurveView>();
    ASSERT_TRUE(ampView && meltView);
    QWidget* ampArea = ampView->Chart()->viewport();
    QWidget* meltArea = meltView->ChartView()->viewport();

    const std::function<QTableView*()> meltSheet = [&]() -> QTableView* {
        for (auto* grid : meltView->findChildren<platform::qt::SpreadView*>())
            if (&grid->spreadModel()->sheet() == &program->App().MeltCurveWindow().vaspreadDD) return grid;
        return nullptr;
    };
    struct Sheet {
        const char* what;
        std::function<void()> go;
        std::function<QTableView*()> sheet;
        std::function<void()> print;
    } sheets[] = {
        {"amplification Print Data",
         [&] {
             ShowDataTab(dataanalysis::kTabQuantification);
             if (!In<QTableView>("frmData", "vaspreadDD")->isVisible()) ChartMenu(ampArea, "&Display Data")();
         },
         [&] { return In<QTableView>("frmData", "vaspreadDD"); }, ChartMenu(ampArea, "&Print Data")},
        {"melt Print Data",
         [&] {
             ShowDataTab(dataanalysis::kTabMeltCurve);
             if (!meltSheet() || !meltSheet()->isVisible()) ChartMenu(meltArea, "&Display Data")();
         },
         meltSheet, ChartMenu(meltArea, "&Print Data")},
    };
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.what);
        s.go();
        if (HasFatalFailure()) return;
        QTableView* sheet = s.sheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->isVisible());
        const QStringList columns = Captions(*sheet, Qt::Horizontal);
        const QStringList rows = Captions(*sheet, Qt::Vertical);
        ASSERT_GE(columns.size(), 12);
        const QString pdf = Printed(s.print);
        shell::testing::ExpectPdfHolds(pdf, {columns.front(), columns.back()});
        ExpectSheetReadOnEveryPage(pdf, columns, rows);
    }
}

TEST_F(WholePrintsTest, PrintFormShowsEachGridOnlyWhereTheWindowShowsIt) {
    OpenFullPlate();
    if (HasFatalFailure()) return;
    auto* ampView = Find<amplification::ui::frmDDPCRAmpCycleView>();
    auto* meltView = Find<meltcurve::ui::frmDDMeltCurveView>();
    ASSERT_TRUE(ampView && meltView);
    QWidget* ampArea = ampView->Chart()->viewport();
    QWidget* meltArea = meltView->ChartView()->viewport();
    auto* ampData = In<QTableView>("frmData", "vaspreadDD");
    ASSERT_NE(ampData, nullptr);
    QTableView* meltData = nullptr;
    for (auto* grid : meltView->findChildren<platform::qt::SpreadView*>())
        if (&grid->spreadModel()->sheet() == &program->App().MeltCurveWindow().vaspreadDD) meltData = grid;
    ASSERT_NE(meltData, nullptr);

    struct Form {
        const char* what;
        QWidget* window;
        int tab;
        QWidget* area;
        QTableView* data;  // the data grid
        bool dataShown;
    } forms[] = {
        {"amplification, threshold cycles", ampView, dataanalysis::kTabQuantification, ampArea, ampData,
         false},
        {"amplification, data shown", ampView, dataanalysis::kTabQuantification, ampArea, ampData, true},
        {"melt, data shown", meltView, dataanalysis::kTabMeltCurve, meltArea, meltData, true},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.what);
        ShowDataTab(f.tab);
        if (HasFatalFailure()) return;
        if (f.data->isVisible() != f.dataShown) ChartMenu(f.area, "&Display Data")();
        ASSERT_EQ(f.data->isVisible(), f.dataShown);
        const QString pdf = Printed(ChartMenu(f.area, "Print &Form"));
        ExpectGridsKeepTheirTexts(pdf, *f.window);
    }
}

TEST_F(WholePrintsTest, SummarizedResultsHoldTheWholePlateAtReadableType) {
    OpenFullPlate();
    if (HasFatalFailure()) return;
    ShowDataTab(dataanalysis::kTabViewSaveData);
    if (HasFatalFailure()) return;
    auto* sheet = In<QTableView>("frmData", "vaSpreadDAQuantitiesIDs");
    auto* page = In<QWidget>("frmData", "fraDDViewData");
    ASSERT_TRUE(sheet && page);
    auto* report = page->findChild<QWidget*>("reports");
    ASSERT_NE(report, nullptr);
    const QStringList columns = Captions(*sheet, Qt::Horizontal);
    const QStringList rows = Captions(*sheet, Qt::Vertical);
    ASSERT_EQ(columns.size(), 12);
    ASSERT_EQ(rows.size(), 24);  // a row of sample types, quantities and identifiers for each of A to H
    const QStringList cells = shell::testing::CellTexts(*sheet);
    ASSERT_FALSE(cells.isEmpty());
    // The sheet's own type: the grid is printed no smaller (a word's box is a little
    // taller than its type).
    const double ownType = QFontInfo(sheet->font()).pointSizeF();
    ASSERT_GT(ownType, 0);

    auto answer = std::make_shared<PrintDialogAnswer>();
    PrintFromNextReportViewer(answer);
    QTest::mouseClick(report, Qt::LeftButton);
    ASSERT_TRUE(answer->shown) << Shown();
    EXPECT_EQ(Shown(), "");
    shell::testing::ExpectPdfHolds(answer->offered, {"Summarized Results"});
    const std::vector<PdfWord> words = PdfWords(answer->offered);

    // The column captions in their order, left to right, on one line or on several
    // (a plate too wide for the page goes in pieces); under each line of them, the
    // row captions down the left in their order.
    struct Piece {
        std::vector<const PdfWord*> captions;
    };
    std::vector<Piece> pieces;
    // The captions that follow the caption `start` (column c) on its line.
    const auto runFrom = [&](const PdfWord& start, qsizetype c) {
        Piece piece{{&start}};
        for (++c; c < columns.size(); ++c) {
            const PdfWord* next = nullptr;
            for (const PdfWord& w : words)
                if (w.page == start.page && w.text == columns[c] && SameLine(w, start) &&
                    w.box.left() > piece.captions.back()->box.right() &&
                    (!next || w.box.left() < next->box.left()))
                    next = &w;
            if (!next) break;
            piece.captions.push_back(next);
        }
        return piece;
    };
    const PdfWord* after = nullptr;  // the last caption line's first caption
    for (qsizetype c = 0; c < columns.size();) {
        std::optional<Piece> piece;
        for (const PdfWord& w : words) {
            if (w.text != columns[c] ||
                (after &&
                 (w.page < after->page || (w.page == after->page && w.box.top() <= after->box.bottom()))))
                continue;
            Piece run = runFrom(w, c);
            if (run.captions.size() > 1 || c + 1 == columns.size()) {
                piece = run;
                break;
            }
        }
        ASSERT_TRUE(piece) << "column " << columns[c].toStdString() << " has no caption";
        c += static_cast<qsizetype>(piece->captions.size());
        after = piece->captions.front();
        pieces.push_back(*piece);
    }
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const PdfWord& first = *pieces[p].captions.front();
        const double end = p + 1 < pieces.size() && pieces[p + 1].captions.front()->page == first.page
                               ? pieces[p + 1].captions.front()->box.top()
                               : 1e9;
        const PdfWord* above = &first;
        for (const QString& row : rows) {
            const PdfWord* caption = nullptr;
            for (const PdfWord& w : words)
                if (w.page == first.page && w.text == row && w.box.top() > above->box.bottom() - 1 &&
                    w.box.bottom() < end && w.box.right() <= first.box.left()) {
                    caption = &w;
                    break;
                }
            ASSERT_NE(caption, nullptr) << "row " << row.toStdString()
                                        << " has no caption under columns from " << first.text.toStdString();
            EXPECT_GE(caption->box.height(), kReadable);
            above = caption;
        }
        for (const PdfWord* caption : pieces[p].captions) EXPECT_GE(caption->box.height(), kReadable);
    }
    // The heading stands on the page of the grid's first piece.
    const auto heading = shell::testing::FindWhole(words, "Summarized results:");
    ASSERT_TRUE(heading);
    EXPECT_EQ(words[heading->words.front()].page, pieces.front().captions.front()->page)
        << "the grid's heading is parted from the grid";
    // Every cell's text, each as often as the plate holds it, at readable type.
    std::map<QString, int> wanted;
    for (const QString& text : cells) ++wanted[text.simplified()];
    for (const auto& [text, count] : wanted) {
        for (int n = 0; n < count; ++n) {
            const auto found = shell::testing::FindWhole(words, text, n);
            if (!found) {
                ADD_FAILURE() << "\"" << text.toStdString() << "\" is printed " << n << " times of " << count;
                break;
            }
            for (std::size_t i : found->words) {
                EXPECT_GE(words[i].box.height(), kReadable) << text.toStdString();
                EXPECT_GE(words[i].box.height(), ownType) << text.toStdString() << " is printed smaller";
            }
        }
    }
}

// The words of the headings of a merged report: its paragraphs kept with the next.
std::set<QString> HeadingWords(const reports::RichDoc& doc) {
    std::set<QString> words;
    const std::string& text = doc.Text();
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        if (doc.ParaFormatAt(begin).keepNext)
            for (const QString& word : platform::qt::FromCp1252(text.substr(begin, end - begin))
                                           .simplified()
                                           .split(QChar(' '), Qt::SkipEmptyParts))
                words.insert(word);
        begin = end + 1;
    }
    return words;
}

// The pages (1-based) of a PDF that show a picture.
std::set<int> PagesWithPictures(const QString& pdf) {
    QProcess process;
    process.start("pdfimages", {"-list", pdf});
    std::set<int> pages;
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return pages;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        bool number = false;
        const int page = lines[i].simplified().section(' ', 0, 0).toInt(&number);
        if (number) pages.insert(page);
    }
    return pages;
}

// Reports printed upright and across (the viewer's Printer Setup turned to landscape):
// no page holds headings alone, and the standard curve's statistics stay on one page.
class ReportPagesTest : public shell::testing::ReportKindsTest {};

TEST_F(ReportPagesTest, NoPageHoldsHeadingsAloneAndTheStatisticsStayWhole) {
    // The report plate with its blank on a flat well made a positive control, so that
    // some controls lie outside their limits.
    std::vector<shell::testing::RunSample> plate = shell::testing::kReportPlate;
    plate.back() = {0x2000, 0.0, "Positive control flat"};
    OpenReportPlate(96, plate);
    if (HasFatalFailure()) return;
    // Lines of each kind that go on one page together.
    const std::map<std::string, QStringList> together = {
        {"PCR Standard Curve", {"Standard curve", "Slope:", "Correlation:", "Std. deviation:"}},
        {"End Point Analysis", {}},
    };
    bool outsideSaid = false;
    for (const Kind& kind : Kinds()) {
        const auto lines = together.find(kind.what);
        if (lines == together.end()) continue;
        for (const bool across : {false, true}) {
            SCOPED_TRACE(std::string(kind.what) + (across ? ", across" : ", upright"));
            // The standard curve needs the baselines that the quantification tab
            // subtracts when it is chosen.
            if (kind.tab == dataanalysis::kTabStandardCurve) ShowDataTab(dataanalysis::kTabQuantification);
            QWidget* button = nullptr;
            ReachReportButton(kind, button);
            if (HasFatalFailure()) return;
            if (kind.tab == dataanalysis::kTabEndPoint && !ui.ui.boxes.empty()) {
                EXPECT_NE(ui.ui.boxes.front().text.find("outside tolerance"), std::string::npos) << Shown();
                outsideSaid = true;
                ui.ui.boxes.clear();
            }
            auto answer = std::make_shared<PrintDialogAnswer>();
            reports::RichDoc merged;
            bool turned = !across;
            PrintFromNextReportViewer(answer, [&](QWidget* viewer) {
                auto* report = viewer->findChild<reports::ui::ReportDialogView*>();
                ASSERT_NE(report, nullptr);
                merged = report->model().rtbReport.Document();
                if (!across) return;
                // Printer Setup, its page turned to landscape.
                shell::testing::WhenModal(
                    [](QWidget* w) { return qobject_cast<QPageSetupDialog*>(w) != nullptr; },
                    [&turned](QWidget* dialog) {
                        for (auto* option : dialog->findChildren<QRadioButton*>())
                            if (option->text().remove('&') == "Landscape") {
                                option->click();
                                turned = true;
                            }
                        qobject_cast<QDialog*>(dialog)->accept();
                    });
                for (QPushButton* b : viewer->findChildren<QPushButton*>())
                    if (b->text() == "Printer Setup") QTest::mouseClick(b, Qt::LeftButton);
            });
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_TRUE(answer->shown) << Shown();
            ASSERT_TRUE(turned) << "no landscape in the page setup";
            EXPECT_EQ(Shown(), "");
            ui.ui.boxes.clear();
            ui.ui.barLines.clear();
            shell::testing::ExpectPdfHolds(answer->offered, {kind.what});
            const std::vector<PdfWord> words = PdfWords(answer->offered);
            ASSERT_FALSE(words.empty());
            EXPECT_EQ(words.front().pageSize.width() > words.front().pageSize.height(), across);
            const std::set<QString> headings = HeadingWords(merged);
            const std::set<int> pictured = PagesWithPictures(answer->offered);
            int pages = 0;
            for (const PdfWord& w : words) pages = std::max(pages, w.page);
            for (int page = 1; page <= pages; ++page) {
                QStringList shown;
                bool more = pictured.count(page) > 0;
                for (const PdfWord& w : words)
                    if (w.page == page) {
                        shown << w.text;
                        more = more || headings.count(w.text) == 0;
                    }
                EXPECT_TRUE(more) << "page " << page
                                  << " holds headings alone: " << shown.join(' ').toStdString();
            }
            for (const QString& text : lines->second) {
                const auto found = shell::testing::FindWhole(words, text);
                const auto first = shell::testing::FindWhole(words, lines->second.front());
                ASSERT_TRUE(found && first) << text.toStdString();
                EXPECT_EQ(words[found->words.front()].page, words[first->words.front()].page)
                    << "\"" << text.toStdString() << "\" is parted from \""
                    << lines->second.front().toStdString() << "\"";
            }
        }
    }
    EXPECT_TRUE(outsideSaid) << "no control outside its limits";
}

}  // namespace whole_prints
