/*
 * Turns a directory model into list rows, each carrying a number in its user data that FolderIndex
 * reads back.
 */
#include "folder_items.h"

#include "library/library_roles.h"
#include "qt_text.h"

#include <QListWidget>

namespace library::ui {

void FillFolderItems(QListWidget& list, const platform::DirListModel& folders) {
    list.clear();
    // At "/" row 0 is folder 0; elsewhere ".." comes first and row 1 is folder 0, so rows cannot
    // serve as indexes.
    if (folders.Path() != "/") {
        auto* up = new QListWidgetItem("..", &list);
        up->setData(Qt::UserRole, kParentFolderEntry);
    }
    const auto& names = folders.Folders();
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(platform::qt::FromProgramText(names[i]), &list);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    list.setToolTip(platform::qt::FromCp1252(folders.Path()));
}

int FolderIndex(const QListWidgetItem& item) {
    return item.data(Qt::UserRole).toInt();
}

}  // namespace library::ui
