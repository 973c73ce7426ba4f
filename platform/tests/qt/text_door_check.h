// The check of a text field's door, on whatever road text comes: "Ωmega" brought
// at the end of the field's text leaves the text and the caret as they were (typed,
// only its "Ω" is refused, and "mega" follows the text where the caret stayed), and
// the error bar says why; "Prüfung ß €" typed there is kept.
#pragma once

#include "editor_text_roads.h"
#include "platform/ui_service.h"
#include "text_door.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform::testing {

struct FieldState {
    QString text;
    int caret = -1;
};

inline QLineEdit* LineOf(QWidget& field) {
    if (auto* box = qobject_cast<QComboBox*>(&field)) return box->lineEdit();
    return qobject_cast<QLineEdit*>(&field);
}

inline FieldState StateOf(QWidget& field) {
    if (QLineEdit* line = LineOf(field)) return {line->text(), line->cursorPosition()};
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&field))
        return {plain->toPlainText(), plain->textCursor().position()};
    if (auto* rich = qobject_cast<QTextEdit*>(&field))
        return {rich->toPlainText(), rich->textCursor().position()};
    ADD_FAILURE() << "not a text field";
    return {};
}

inline void CaretToEnd(QWidget& field) {
    field.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&field, Qt::Key_End, LineOf(field) ? Qt::NoModifier : Qt::ControlModifier);
}

inline std::string Said(const RecordingUi& ui) {
    std::string said;
    for (const auto& line : ui.barLines) said += "bar: " + line.text + "\n";
    for (const auto& box : ui.boxes) said += "box: " + box.text + "\n";
    return said;
}

// Every road of "Ωmega" at the end of the field's text; the field is left as it was.
inline void ExpectRefusedAtTheEnd(QWidget& field, RecordingUi& ui) {
    std::vector<TextRoad> roads = TextRoads();
    roads.push_back(ContextMenuPaste());
    // A field without a context menu (a sheet that takes only typed keys) is left out of
    // its road; an editable combo box shows its line's menu itself.
    const bool menu = field.contextMenuPolicy() == Qt::DefaultContextMenu &&
                      (qobject_cast<QComboBox*>(&field) != nullptr || LineOf(field) == nullptr ||
                       LineOf(field)->contextMenuPolicy() == Qt::DefaultContextMenu);
    for (const TextRoad& road : roads) {
        if (!RoadAvailable(road, field) || (std::string(road.how) == "context menu" && !menu)) continue;
        SCOPED_TRACE(road.how);
        CaretToEnd(field);
        const FieldState before = StateOf(field);
        ui.barLines.clear();
        road.bring(field, QString::fromUtf8("\u03A9mega"));
        const bool typed = std::string(road.how) == "typed";
        // Typed, the keys after the refused one come in, as far as the line's length allows.
        QString tail = typed ? QString("mega") : QString();
        if (const QLineEdit* line = LineOf(field))
            tail.truncate(std::max<qsizetype>(0, line->maxLength() - before.text.size()));
        const FieldState after = StateOf(field);
        EXPECT_EQ(after.text, before.text + tail);
        EXPECT_EQ(after.caret, before.caret + tail.size());
        ASSERT_EQ(ui.barLines.size(), 1u) << Said(ui);
        EXPECT_EQ(ui.barLines[0].text, platform::qt::TextNotKeptText());
        EXPECT_EQ(ui.barLines[0].type, 1);
        for (int i = 0; i < tail.size(); ++i) QTest::keyClick(&field, Qt::Key_Backspace);
        EXPECT_EQ(StateOf(field).text, before.text);
    }
    ui.barLines.clear();
}

// "Prüfung ß €" typed at the end of the field's text is kept, without a word.
inline void TypeKept(QWidget& field, RecordingUi& ui, const QString& kept) {
    CaretToEnd(field);
    const FieldState before = StateOf(field);
    TextRoads().front().bring(field, kept);
    const FieldState after = StateOf(field);
    EXPECT_EQ(after.text, before.text + kept);
    EXPECT_EQ(after.caret, before.caret + kept.size());
    EXPECT_TRUE(ui.barLines.empty()) << Said(ui);
}

}  // namespace platform::testing
