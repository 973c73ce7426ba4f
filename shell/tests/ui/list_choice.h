// For the tests of the assembled program: an entry of a drop-down list chosen as a
// user chooses it, the list opened and the entry clicked.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace shell::testing {

inline void ChooseFromList(QComboBox* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    box->showPopup();
    QAbstractItemView* list = box->view();
    // The list ignores a release that comes right after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
    ASSERT_EQ(box->currentIndex(), row) << text.toStdString();
}

}  // namespace shell::testing
