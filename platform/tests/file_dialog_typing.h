// A file dialog of the program used as a user uses it: folders opened with a
// double-click on their entries, then a name typed key by key into its name box.
#pragma once

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace platform::testing {

// Lines of `typed` before the last name folders, each opened in turn once the dialog
// lists it; the last line is typed into the name box (Return is left to the caller).
// False when a folder never showed.
inline bool OpenFoldersAndTypeName(QFileDialog& dialog, QLineEdit& name, const QString& typed) {
    const QStringList parts = typed.split(QChar('\n'));
    auto* entries = dialog.findChild<QAbstractItemView*>("treeView");
    for (qsizetype part = 0; part + 1 < parts.size(); ++part) {
        QModelIndexList found;
        for (int tries = 0; entries != nullptr && found.isEmpty() && tries < 100; ++tries) {
            QTest::qWait(20);
            found = entries->model()->match(entries->model()->index(0, 0, entries->rootIndex()),
                                            Qt::DisplayRole, parts[part], 1, Qt::MatchExactly);
        }
        if (found.isEmpty()) return false;
        const QPoint at = entries->visualRect(found[0]).center();
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(entries->viewport(), Qt::LeftButton, {}, at);
    }
    name.setFocus();
    name.clear();
    for (const QChar c : parts.last())
        QTest::sendKeyEvent(QTest::Click, &name, Qt::Key_unknown, QString(c), Qt::NoModifier);
    return true;
}

}  // namespace platform::testing
