// For the tests that read a report as its viewer shows it: the text of the report
// box line by line, a table's row as one line with its cells parted by tabs, as the
// report was written.
#pragma once

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>

namespace shell::testing {

inline QString ShownReportText(const QTextEdit& box) {
    const QTextDocument& doc = *box.document();
    QString text;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextCursor at(block);
        QTextTable* table = at.currentTable();
        if (!table) {
            text += block.text() + '\n';
            continue;
        }
        const QTextTableCell cell = table->cellAt(block.position());
        // A cell of several paragraphs reads as one line.
        const bool cellEnds = !block.next().isValid() || block.next().position() > cell.lastPosition();
        text += block.text();
        if (!cellEnds)
            text += ' ';
        else
            text += cell.column() + 1 < table->columns() ? '\t' : '\n';
    }
    return text;
}

}  // namespace shell::testing
