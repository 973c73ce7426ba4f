// The report viewer's Printer Setup as a user works it, in the assembled program on a
// machine without a printer: the margins set there print as set, raised and lowered
// again in one window; a page turned across takes the plate's grid in pieces as wide
// as its line, each word still readable.
#include "list_choice.h"
#include "print_dialog_answer.h"
#include "printed_pdf.h"
#include "report_kinds.h"

#include "platform/paths.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Named: the test files are compiled together.
namespace report_page_setup {

using shell::testing::PdfWord;
using shell::testing::PdfWords;
using shell::testing::PrintDialogAnswer;

// The smallest type a reader reads without a glass, in points (a word's box is a
// little taller than its type).
constexpr double kReadable = 7.0;

class ReportPageSetupTest : public shell::testing::ReportKindsTest {
protected:
    // A file in the folder printouts are proposed in.
    static QString ReportFile(const QString& name) {
        return QString::fromStdString(platform::paths::ReportFilesFolder()) + "/" + name + ".pdf";
    }

    // The viewer's button `text` clicked.
    static void Click(QWidget* viewer, const QString& text) {
        for (QPushButton* b : viewer->findChildren<QPushButton*>())
            if (b->text() == text) return QTest::mouseClick(b, Qt::LeftButton);
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    // Printer Setup in the viewer: the margins all round set to `mm` millimetres in
    // the dialog's own units list and boxes, or the page turned across; then OK.
    static void SetUpPage(QWidget* viewer, std::optional<double> mm, bool across = false) {
        auto done = std::make_shared<bool>(false);
        shell::testing::WhenModal(
            [](QWidget* w) { return qobject_cast<QPageSetupDialog*>(w) != nullptr; },
            [mm, across, done](QWidget* dialog) {
                if (mm) {
                    auto* units = dialog->findChild<QComboBox*>("unitCombo");
                    ASSERT_NE(units, nullptr);
                    int row = -1;
                    for (int i = 0; i < units->count(); ++i)
                        if (units->itemText(i).contains("(mm)")) row = i;
                    ASSERT_GE(row, 0);
                    shell::testing::ChooseFromList(units, units->itemText(row));
                    const QString typed = QLocale().toString(*mm, 'f', 2);
                    for (const char* name : {"topMargin", "bottomMargin", "leftMargin", "rightMargin"}) {
                        auto* box = dialog->findChild<QDoubleSpinBox*>(name);
                        ASSERT_NE(box, nullptr) << name;
                        box->setFocus();
                        box->selectAll();
                        QTest::keyClicks(box, typed);
                        QTest::keyClick(box, Qt::Key_Tab);
                        ASSERT_NEAR(box->value(), *mm, 0.005) << name;
                    }
                }
                if (across)
                    for (auto* option : dialog->findChildren<QRadioButton*>())
                        if (option->text().remove('&') == "Landscape") option->click();
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                ASSERT_NE(buttons, nullptr);
                *done = true;
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
        Click(viewer, "Printer Setup");
        EXPECT_TRUE(*done) << "no page setup";
    }

    // Print in the viewer, to `file`.
    static void PrintTo(QWidget* viewer, const QString& file) {
        auto answer = std::make_shared<PrintDialogAnswer>();
        shell::testing::AnswerPrintDialog(file, answer);
        Click(viewer, "Print");
        EXPECT_TRUE(answer->shown) << "no print dialog";
        EXPECT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
    }

    // The report of `kind` opened with its button and worked with `work`, then closed.
    void InNextViewer(const Kind& kind, const std::function<void(QWidget*)>& work) {
        QWidget* button = nullptr;
        ReachReportButton(kind, button);
        if (HasFatalFailure()) return;
        auto opened = std::make_shared<bool>(false);
        shell::testing::WhenModal(
            [](QWidget* w) {
                return w->findChild<QPushButton*>() != nullptr && !qobject_cast<QPrintDialog*>(w) &&
                       !qobject_cast<QPageSetupDialog*>(w);
            },
            [work, opened](QWidget* viewer) {
                *opened = true;
                work(viewer);
                qobject_cast<QDialog*>(viewer)->reject();
            });
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(*opened) << Shown();
    }
};

// The first word printed: where the report's first line sits on its first page.
QRectF FirstWord(const QString& pdf) {
    const std::vector<PdfWord> words = PdfWords(pdf);
    EXPECT_FALSE(words.empty()) << pdf.toStdString();
    return words.empty() ? QRectF() : words.front().box;
}

int PageCount(const QString& pdf) {
    const std::vector<PdfWord> words = PdfWords(pdf);
    return words.empty() ? 0 : words.back().page;
}

TEST_F(ReportPageSetupTest, MarginsPrintAsPrinterSetupLastSetThemRaisedOrLowered) {
    OpenReportPlate(8);
    if (HasFatalFailure()) return;
    const Kind quantification = Kinds().front();
    ASSERT_EQ(std::string(quantification.what), "PCR Quantification");
    constexpr double kPointsPerMm = 72.0 / 25.4;
    struct Case {
        const char* what;
        double first, second;  // millimetres all round, set one after the other
    } cases[] = {
        {"lowered", 40.0, 3.53},
        {"raised", 3.53, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString first = ReportFile(QString("%1 first").arg(c.what));
        const QString second = ReportFile(QString("%1 second").arg(c.what));
        const QString fresh = ReportFile(QString("%1 fresh").arg(c.what));
        InNextViewer(quantification, [&](QWidget* viewer) {
            SetUpPage(viewer, c.first);
            PrintTo(viewer, first);
            SetUpPage(viewer, c.second);
            PrintTo(viewer, second);
        });
        if (HasFatalFailure()) return;
        // The page set-up stays with the printer: a fresh window prints with it.
        InNextViewer(quantification, [&](QWidget* viewer) { PrintTo(viewer, fresh); });
        if (HasFatalFailure()) return;
        EXPECT_EQ(Shown(), "");
        // A wide margin prints as wide: the first word sits under it (its box rises a
        // little above the line it sits on).
        const QRectF wide = FirstWord(c.first > c.second ? first : second);
        EXPECT_GE(wide.top(), 40.0 * kPointsPerMm - 1.0);
        // The second print sits where the fresh window's does, on as many pages.
        const QRectF secondWord = FirstWord(second);
        const QRectF freshWord = FirstWord(fresh);
        EXPECT_NEAR(secondWord.top(), freshWord.top(), 0.5);
        EXPECT_NEAR(secondWord.left(), freshWord.left(), 0.5);
        EXPECT_EQ(PageCount(second), PageCount(fresh));
        // Lowered, the line comes up again off the 40 mm.
        if (c.second < c.first) {
            EXPECT_LT(secondWord.top(), 40.0 * kPointsPerMm);
        }
    }
}

// The plate's grid in a printed Summarized Results report, read piece by piece: its
// column captions on one line, in their order across the pieces, and under each
// piece's captions the row captions down its left in their order.
struct GridPiece {
    int page = 0;
    double top = 0, bottom = 0, left = 0, right = 0;
    int columns = 0;
};

bool SameLine(const PdfWord& a, const PdfWord& b) {
    return a.page == b.page &&
           std::abs(a.box.center().y() - b.box.center().y()) < std::min(a.box.height(), b.box.height()) / 2;
}

std::vector<GridPiece> GridPieces(const std::vector<PdfWord>& words, const QStringList& columns,
                                  const QStringList& rows) {
    // The lines of the document, in reading order.
    std::vector<std::vector<const PdfWord*>> lines;
    for (const PdfWord& w : words) {
        auto line =
            std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return SameLine(*l.front(), w); });
        if (line == lines.end())
            lines.push_back({&w});
        else
            line->push_back(&w);
    }
    for (auto& line : lines)
        std::sort(line.begin(), line.end(), [](auto* a, auto* b) { return a->box.left() < b->box.left(); });
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return a.front()->page != b.front()->page ? a.front()->page < b.front()->page
                                                  : a.front()->box.top() < b.front()->box.top();
    });
    std::vector<GridPiece> pieces;
    qsizetype next = 0;  // the column whose caption comes next
    for (std::size_t l = 0; l < lines.size() && next < columns.size(); ++l) {
        const auto& line = lines[l];
        qsizetype c = next;
        for (const PdfWord* w : line) c = c >= 0 && c < columns.size() && w->text == columns[c] ? c + 1 : -1;
        if (c <= next || (c - next < 2 && c != columns.size())) continue;  // not the captions that follow
        GridPiece piece{line.front()->page,       line.front()->box.top(),  line.front()->box.bottom(),
                        line.front()->box.left(), line.back()->box.right(), static_cast<int>(c - next)};
        next = c;
        // The row captions, in their order, under the captions and left of them.
        std::size_t r = l + 1;
        for (const QString& row : rows) {
            while (r < lines.size() && lines[r].front()->page == piece.page && lines[r].front()->text != row)
                ++r;
            if (r == lines.size() || lines[r].front()->page != piece.page ||
                lines[r].front()->box.right() > line.front()->box.left()) {
                ADD_FAILURE() << "row " << row.toStdString() << " has no caption under column "
                              << columns[next - piece.columns].toStdString();
                return pieces;
            }
            for (const PdfWord* w : lines[r]) {
                piece.left = std::min(piece.left, w->box.left());
                piece.right = std::max(piece.right, w->box.right());
            }
            piece.bottom = lines[r].front()->box.bottom();
            ++r;
        }
        pieces.push_back(piece);
    }
    EXPECT_EQ(next, columns.size()) << "column " << columns.value(next).toStdString() << " has no caption";
    return pieces;
}

TEST_F(ReportPageSetupTest, AcrossThePageTheGridGoesInPiecesAsWideAsItsLine) {
    // Identifiers of 20 characters: the plate is three upright lines wide.
    OpenReportPlate(96);
    if (HasFatalFailure()) return;
    const Kind summarized = Kinds()[3];
    ASSERT_EQ(std::string(summarized.what), "Summarized Results");
    ShowDataTab(summarized.tab);
    auto* option = In<QWidget>("frmData", summarized.option);
    ASSERT_NE(option, nullptr);
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    auto* sheet = In<QTableView>("frmData", "vaSpreadDAQuantitiesIDs");
    ASSERT_NE(sheet, nullptr);
    QStringList columns, rows;
    for (int c = 0; c < sheet->model()->columnCount(); ++c)
        if (!sheet->isColumnHidden(c)) columns << sheet->model()->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < sheet->model()->rowCount(); ++r)
        if (!sheet->isRowHidden(r))
            rows << sheet->model()->headerData(r, Qt::Vertical).toString().simplified();
    ASSERT_EQ(columns.size(), 12);
    ASSERT_EQ(rows.size(), 24);
    const QStringList cells = shell::testing::CellTexts(*sheet);

    std::map<bool, std::vector<GridPiece>> cut;  // across -> the grid's pieces
    for (const bool across : {false, true}) {
        SCOPED_TRACE(across ? "across" : "upright");
        const QString pdf = ReportFile(across ? "grid across" : "grid upright");
        InNextViewer(summarized, [&](QWidget* viewer) {
            if (across) SetUpPage(viewer, std::nullopt, true);
            PrintTo(viewer, pdf);
        });
        if (HasFatalFailure()) return;
        EXPECT_EQ(Shown(), "");
        shell::testing::ExpectPdfHolds(pdf, {"Summarized Results"});
        const std::vector<PdfWord> words = PdfWords(pdf);
        ASSERT_FALSE(words.empty());
        for (const PdfWord& w : words) {
            EXPECT_EQ(w.pageSize.width() > w.pageSize.height(), across) << "page " << w.page;
            EXPECT_GE(w.box.height(), kReadable) << "\"" << w.text.toStdString() << "\" on page " << w.page;
        }
        // Every cell's text, each as often as the plate holds it.
        std::map<QString, int> wanted;
        for (const QString& text : cells) ++wanted[text.simplified()];
        for (const auto& [text, count] : wanted)
            for (int n = 0; n < count; ++n)
                if (!shell::testing::FindWhole(words, text, n)) {
                    ADD_FAILURE() << "\"" << text.toStdString() << "\" is printed " << n << " times of "
                                  << count;
                    break;
                }
        const std::vector<GridPiece> pieces = GridPieces(words, columns, rows);
        if (HasFailure()) return;
        ASSERT_FALSE(pieces.empty());
        const QSizeF page = words.front().pageSize;
        // The line: the page within the margin its words keep from the left edge; the
        // foot: the page within the margin they keep from the top.
        double margin = page.width(), top = page.height();
        for (const PdfWord& w : words) {
            margin = std::min(margin, w.box.left());
            top = std::min(top, w.box.top());
        }
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            SCOPED_TRACE("piece " + std::to_string(p + 1));
            EXPECT_LE(pieces[p].right, page.width() - margin + 1) << "the piece runs past its line";
            if (p == 0) continue;
            // A piece goes to a new page only when it would not fit under the one before.
            const GridPiece& before = pieces[p - 1];
            if (pieces[p].page != before.page) {
                EXPECT_GT(before.bottom + (pieces[p].bottom - pieces[p].top), page.height() - top)
                    << "piece " << p + 1 << " would have fitted under piece " << p;
            }
        }
        cut[across] = pieces;
    }
    // Across, every piece but the last is wider than an upright line could hold, and
    // the plate goes in fewer pieces.
    const double upright = 8.0 * 72.0;
    for (std::size_t p = 0; p + 1 < cut[true].size(); ++p)
        EXPECT_GT(cut[true][p].right - cut[true][p].left, upright) << "piece " << p + 1 << " is cut upright";
    EXPECT_LT(cut[true].size(), cut[false].size());
}

}  // namespace report_page_setup
