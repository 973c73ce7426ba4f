/*
 * Sends simulated mouse and key events to a protocol graph view and checks their effect on its
 * model, the clipboard and a printed PDF. Each test starts from a shown graph of a ten-minute
 * protocol, 1000 pixels wide, so 100 pixels stand for one minute. Zooming is read back from the
 * model, and menu actions are triggered directly once the menu has been opened.
 */
#include "protocol_graph_view.h"

#include "../protocol_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

namespace charts {
namespace {

using testing::MakeProtocol;
using testing::RowSpec;

protocol::TODocRec TenMinutes() {
    std::vector<RowSpec> rows;
    // Ten dwells of 60 seconds make 600 seconds, which is why the unzoomed graph ends at 10.0
    // minutes.
    for (int i = 0; i < 10; ++i) rows.push_back({.cycle = static_cast<std::int16_t>(i + 1), .dwell = 60});
    return MakeProtocol(rows);
}

struct Shown {
    explicit Shown(GraphInstance instance) : model(instance, MeasureGraphText) {
        view.resize(1000, 300);
        // The size matches the view's, so pixel positions in the events agree with the layout the
        // model worked out.
        model.DisplayProtocolGraph(TenMinutes(), 1000, 300, false);
        view.show();
        QApplication::processEvents();
    }
    // Must stay declared before the view, whose initializer takes the model by reference; the view
    // is then also destroyed first.
    ProtocolGraphModel model;
    ProtocolGraphView view{model, [this](int w, int h) { model.Recreate(w, h); }};
};

TEST(ProtocolGraphEvents, ControlDragZoomsAndEscapeOrRUnzooms) {
    Shown g(GraphInstance::Library);
    // On 1000 pixels for ten minutes, x 200 is minute 2 and x 500 is minute 5: the limits expected
    // after the release.
    QTest::mousePress(&g.view, Qt::LeftButton, Qt::ControlModifier, QPoint(200, 100));
    QTest::mouseMove(&g.view, QPoint(500, 150));
    QTest::mouseRelease(&g.view, Qt::LeftButton, Qt::ControlModifier, QPoint(500, 150));
    EXPECT_TRUE(g.model.ZoomActive());
    EXPECT_NEAR(g.model.XMin(), 2.0, 1e-9);
    EXPECT_NEAR(g.model.XMax(), 5.0, 1e-9);
    for (const auto key : {Qt::Key_Escape, Qt::Key_R}) {
        // Zoomed again in each pass, because the key before has already restored the full range.
        g.model.ZoomTo(2, 0, 5, 100);
        QTest::keyClick(&g.view, key);
        EXPECT_FALSE(g.model.ZoomActive()) << key;
        EXPECT_DOUBLE_EQ(g.model.XMax(), 10.0);
    }
    QTest::keyClick(&g.view, 'r');  // not zoomed: nothing
    EXPECT_DOUBLE_EQ(g.model.XMax(), 10.0);
    g.model.ZoomTo(2, 0, 5, 100);
    QTest::mouseClick(&g.view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(g.model.ZoomActive());
}

TEST(ProtocolGraphEvents, TheRightClickMenuCopiesAndPrints) {
    Shown g(GraphInstance::Editor);
    QTest::mouseClick(&g.view, Qt::RightButton, Qt::NoModifier, QPoint(300, 100));
    QMenu& menu = g.view.ContextMenu();
    EXPECT_TRUE(menu.isVisible());
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), "&Copy Graph");
    EXPECT_EQ(menu.actions()[1]->text(), "&Print Graph");
    menu.hide();

    QApplication::clipboard()->clear();
    menu.actions()[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(1000, 300));

    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    const QString pdf = PARVEX_BINARY_DIR "/artifacts/protocol_graph_print.pdf";
    // A file left by an earlier run would pass the size check below, so it goes first.
    QFile::remove(pdf);
    int asked = 0;
    // Stands in for the printer dialog: it counts the requests and hands over a printer that
    // writes to the PDF file.
    g.view.PrinterSetup = [&]() -> std::unique_ptr<QPrinter> {
        ++asked;
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    };
    menu.actions()[1]->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // A cancelled printer set-up prints nothing.
    QFile::remove(pdf);
    // A null printer stands for the cancelled dialog. With the file removed just before, its
    // absence shows that nothing was printed.
    g.view.PrinterSetup = [] { return std::unique_ptr<QPrinter>(); };
    menu.actions()[1]->trigger();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST(ProtocolGraphEvents, TheRunPrepGraphNeitherZoomsNorShowsAMenu) {
    Shown g(GraphInstance::RunPrep);
    g.view.SetInteractive(false);
    QTest::mouseClick(&g.view, Qt::RightButton, Qt::NoModifier, QPoint(300, 100));
    EXPECT_FALSE(g.view.ContextMenu().isVisible());
    QTest::mousePress(&g.view, Qt::LeftButton, Qt::ControlModifier, QPoint(200, 100));
    QTest::mouseRelease(&g.view, Qt::LeftButton, Qt::ControlModifier, QPoint(500, 150));
    EXPECT_FALSE(g.model.ZoomActive());
}

}  // namespace
}  // namespace charts
