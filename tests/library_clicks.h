// The Library's file lists as a user clicks them.
#pragma once

#include "frmLibraryView.h"

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace runroad {

// The file `name` of the Library's tab `tab`, clicked; when the tab does not list
// it, the failure names what it lists, then `shown`.
inline void ClickLibraryFile(library::ui::frmLibraryView& view, int tab, const std::string& name,
                             const std::string& shown) {
    view.TabBar()->setCurrentIndex(tab - 1);
    QListView* files = view.FileList(tab);
    ASSERT_NE(files, nullptr);
    for (int row = 0; row < files->model()->rowCount(); ++row) {
        const QModelIndex index = files->model()->index(row, 0);
        if (index.data().toString().toStdString() != name) continue;
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(index).center());
        return;
    }
    std::string rows;
    for (int row = 0; row < files->model()->rowCount(); ++row)
        rows += " [" + files->model()->index(row, 0).data().toString().toStdString() + "]";
    FAIL() << name << " is not in the Library:" << rows << "\n" << shown;
}

}  // namespace runroad
