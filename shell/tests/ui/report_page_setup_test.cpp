// The report viewer's Printer Setup as a user works it, in the assembled program on a
// machine without a printer: the margins set there print as set, raised and lowered
// again in one window.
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

#include <algorithm>
#include <functional>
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

}  // namespace report_page_setup
