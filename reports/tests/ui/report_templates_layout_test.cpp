// The report templates the program brings: each label of a line ends before the tab
// stop that follows it, so the value after it stands in its own column.
#include "rich_text_qt.h"

#include "platform/paths.h"
#include "reports/rtf.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <string>

using namespace reports;

TEST(ReportTemplatesLayout, EveryLabelEndsBeforeItsTabStop) {
    // A field alone stands for a value, whose width the template cannot know.
    const QRegularExpression field("^:[^: ]+:$");
    int templates = 0, labels = 0;
    for (const auto& file : platform::paths::DefaultFiles()) {
        if (file.relativePath.rfind("Report Templates/", 0) != 0) continue;
        SCOPED_TRACE(file.relativePath);
        ++templates;
        RichDoc doc;
        ASSERT_EQ(ReadRtf(file.content, doc), 0);
        std::unique_ptr<QTextDocument> shown = ui::ToTextDocument(doc);
        // The line of Letter paper within one-inch margins.
        shown->setTextWidth(9360 / ui::kTwipsPerPixel);
        shown->documentLayout()->documentSize();
        for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            const QList<QTextOption::Tab> stops = block.blockFormat().tabPositions();
            // "::" prints as one colon; the wider form only makes the check stricter.
            const QStringList parts = text.split('\t');
            int at = 0;
            for (int k = 0; k + 1 < parts.size() && k < stops.size(); ++k) {
                const int start = at;
                at += static_cast<int>(parts[k].size());
                if (!field.match(parts[k]).hasMatch() && !parts[k].trimmed().isEmpty()) {
                    ++labels;
                    // The label set from where it starts when what stands before it
                    // fits: the line's start or the stop before.
                    const QTextLine line = block.layout()->lineForTextPosition(start);
                    ASSERT_TRUE(line.isValid());
                    const double width = line.cursorToX(at) - line.cursorToX(start);
                    const double from = k == 0 ? 0.0 : stops[k - 1].position;
                    EXPECT_LT(from + width, stops[k].position)
                        << "\"" << parts[k].toStdString() << "\" in \"" << text.toStdString()
                        << "\": its value is not at the stop " << k + 1;
                }
                ++at;  // the tab
            }
        }
    }
    EXPECT_EQ(templates, 10);
    EXPECT_GT(labels, 100);
}
