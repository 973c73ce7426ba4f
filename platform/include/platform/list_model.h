// List box, combo box, check-list box and list view without a display (list-view
// items add a key, a tag and a small picture key). Items are 0-based;
// ListIndex -1 means none. As the controls did, a change of ListIndex or of an
// item's check raises its event also when code makes the change, inside the call.
#pragma once

#include "platform/event.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace listerr {
inline constexpr std::int32_t InvalidArgument = 5;         // AddItem/RemoveItem index
inline constexpr std::int32_t InvalidPropertyValue = 380;  // ListIndex, Selected, Checked index
inline constexpr std::int32_t ReadOnlyText = 383;          // Text of a fixed drop-down list
inline constexpr std::int32_t KeyNotUnique = 35602;        // list-view item keys
}  // namespace listerr

enum class ListStyle {
    ListBox,        // plain list, single or multiple selection
    CheckList,      // list with a check box per item
    DropDownCombo,  // editable text with a list
    DropDownList,   // choice from the list only
};

struct ListItem {
    ListItem() = default;
    explicit ListItem(std::string text_, std::string key_ = {}, std::string icon_ = {})
        : text(std::move(text_)), key(std::move(key_)), icon(std::move(icon_)) {}

    std::string text;
    std::int32_t itemData = 0;
    std::string key;        // list view: unique when not empty
    std::string tag;        // list view
    std::string icon;       // list view: picture key
    bool selected = false;  // multiple selection
    bool checked = false;   // CheckList
};

struct ListChange {
    enum Kind { Reset, Inserted, Removed, ItemChanged, Current, Text };
    Kind kind = Reset;
    int index = -1;
};

class ListModel {
public:
    explicit ListModel(ListStyle style = ListStyle::ListBox) : style_(style) {}

    ListStyle Style() const { return style_; }
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool on) { multiSelect_ = on; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on) { sorted_ = on; }  // applies to later AddItem calls

    int ListCount() const { return static_cast<int>(items_.size()); }
    // Inserts at index (-1: the end, or the sorted place). Answers 0 or InvalidArgument;
    // NewIndex() gives where the item went.
    std::int32_t AddItem(const std::string& text, int index = -1);
    // The same with key, tag and picture; a key already present answers KeyNotUnique.
    std::int32_t AddListItem(const ListItem& item, int index = -1);
    int NewIndex() const { return newIndex_; }
    std::int32_t RemoveItem(int index);
    void Clear();

    const std::string& List(int index) const;
    std::int32_t SetList(int index, const std::string& text);
    std::int32_t ItemData(int index) const;
    std::int32_t SetItemData(int index, std::int32_t data);
    const ListItem* Item(int index) const;
    // The first item whose text is `text` (exact), -1 when none.
    int Find(const std::string& text) const;
    int FindKey(const std::string& key) const;
    std::int32_t SetIcon(int index, const std::string& icon);

    int ListIndex() const { return listIndex_; }
    // -1 .. ListCount-1, else InvalidPropertyValue. A change raises click.
    std::int32_t SetListIndex(int index);

    // List box: the chosen item's text. Combo box: its edit text.
    std::string Text() const;
    // Combo: sets the edit text (and ListIndex to the matching item or -1); fixed
    // list: must name an item (ReadOnlyText otherwise); list box: selects the item.
    std::int32_t SetText(const std::string& text);

    bool Selected(int index) const;
    std::int32_t SetSelected(int index, bool selected);
    bool Checked(int index) const;
    // A change raises itemCheck, from code as from the user.
    std::int32_t SetChecked(int index, bool checked);

    // The user's actions.
    void UserSelect(int index);
    void UserToggleCheck(int index);
    void UserEditText(const std::string& text);  // combo edit box
    void UserDblClick();

    std::function<void()> click;
    std::function<void(int index)> itemClick;  // list view: the item the user clicked
    std::function<void(int index)> itemCheck;
    std::function<void()> change;  // the combo's text edited by the user
    std::function<void()> dblClick;

    // The control's own tag (a list view keeps the picked tool's name there).
    std::string tag;

    using Listener = Event<const ListChange&>::Handler;
    int Subscribe(Listener listener) { return notifier_.Connect(std::move(listener)); }
    void Unsubscribe(int id) { notifier_.Disconnect(id); }

private:
    bool valid(int index) const { return index >= 0 && index < ListCount(); }

    ListStyle style_;
    bool multiSelect_ = false;
    bool sorted_ = false;
    std::vector<ListItem> items_;
    int listIndex_ = -1;
    int newIndex_ = -1;
    std::string editText_;
    Event<const ListChange&> notifier_;
};

}  // namespace platform
