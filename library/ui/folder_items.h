// The folder lists of the Library and of the Save As dialog: ".." (but at the root),
// then the subfolders, each line knowing its entry, so that two folders that show
// alike are never taken for one another.
#pragma once

#include "platform/file_lists.h"

class QListWidget;
class QListWidgetItem;

namespace library::ui {

void FillFolderItems(QListWidget& list, const platform::DirListModel& folders);
// The entry of a line: its index in Folders(), or kParentFolderEntry for "..".
int FolderIndex(const QListWidgetItem& item);

}  // namespace library::ui
