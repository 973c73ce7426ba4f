/*
 * Holds the items of a list or combo box together with the current index, selection marks, check
 * marks and edit text. Changes follow one pattern: check the index, update the state, raise a
 * notice through notifier_, then run the click or check callback where there is one. The User
 * methods stand for input and go through the same setters, adding what belongs to a real user
 * action, such as itemClick or change. The style decides whether text lives in editText_ or comes
 * from the current item.
 */
#include "platform/list_model.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool lessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast matters because tolower is undefined for negative char values, which bytes
        // above 127 can be.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::int32_t ListModel::AddItem(const std::string& text, int index) {
    return AddListItem(ListItem{text}, index);
}

// Index -1 leaves the place to the list; an explicit one, up to ListCount() for the end, is used
// as given even when sorted_ is set. A non-empty key must be unique, while items without a key may
// repeat.
std::int32_t ListModel::AddListItem(const ListItem& item, int index) {
    if (index < -1 || index > ListCount()) return listerr::InvalidArgument;
    if (!item.key.empty() && FindKey(item.key) >= 0) return listerr::KeyNotUnique;
    // The search for the upper bound puts an equal text after those present: "bee" added to "ant",
    // "Bee" goes to index 2. It relies on the items being in order.
    if (index == -1) {
        index = ListCount();
        if (sorted_)
            index = static_cast<int>(std::upper_bound(items_.begin(), items_.end(), item.text,
                                                      [](const std::string& t, const ListItem& it) {
                                                          return lessNoCase(t, it.text);
                                                      }) -
                                     items_.begin());
    }
    items_.insert(items_.begin() + index, item);
    // Keeps the same item current: with index 2 current, an insertion at 1 makes it 3. No
    // selection (-1) stays, as index is never below 0 here.
    if (listIndex_ >= index) ++listIndex_;
    newIndex_ = index;
    notifier_.Raise({ListChange::Inserted, index});
    return 0;
}

// Removing the current item leaves nothing current, and removing an earlier one moves the index
// down with its item. No click follows in either case.
std::int32_t ListModel::RemoveItem(int index) {
    if (!valid(index)) return listerr::InvalidArgument;
    items_.erase(items_.begin() + index);
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    notifier_.Raise({ListChange::Removed, index});
    return 0;
}

void ListModel::Clear() {
    items_.clear();
    listIndex_ = -1;
    newIndex_ = -1;
    if (style_ == ListStyle::DropDownCombo || style_ == ListStyle::DropDownList) editText_.clear();
    notifier_.Raise({ListChange::Reset});
}

const std::string& ListModel::List(int index) const {
    static const std::string none;
    return valid(index) ? items_[static_cast<std::size_t>(index)].text : none;
}

// The item keeps its position, in a sorted list too.
std::int32_t ListModel::SetList(int index, const std::string& text) {
    if (!valid(index)) return listerr::InvalidPropertyValue;
    items_[static_cast<std::size_t>(index)].text = text;
    notifier_.Raise({ListChange::ItemChanged, index});
    return 0;
}

std::int32_t ListModel::ItemData(int index) const {
    return valid(index) ? items_[static_cast<std::size_t>(index)].itemData : 0;
}

std::int32_t ListModel::SetItemData(int index, std::int32_t data) {
    if (!valid(index)) return listerr::InvalidPropertyValue;
    items_[static_cast<std::size_t>(index)].itemData = data;
    return 0;
}

// The pointer leads into items_, so it must not be kept across insertions or removals.
const ListItem* ListModel::Item(int index) const {
    return valid(index) ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

// Matches exactly, case included, unlike the sort order, and returns the first hit.
int ListModel::Find(const std::string& text) const {
    for (int i = 0; i < ListCount(); ++i)
        if (items_[static_cast<std::size_t>(i)].text == text) return i;
    return -1;
}

int ListModel::FindKey(const std::string& key) const {
    // Items without a key hold an empty one, so an empty search would otherwise find them.
    if (key.empty()) return -1;
    for (int i = 0; i < ListCount(); ++i)
        if (items_[static_cast<std::size_t>(i)].key == key) return i;
    return -1;
}

std::int32_t ListModel::SetIcon(int index, const std::string& icon) {
    if (!valid(index)) return listerr::InvalidPropertyValue;
    items_[static_cast<std::size_t>(index)].icon = icon;
    notifier_.Raise({ListChange::ItemChanged, index});
    return 0;
}

std::int32_t ListModel::SetListIndex(int index) {
    if (index < -1 || index >= ListCount()) return listerr::InvalidPropertyValue;
    // Setting the index it already has raises no notice and no click, which is why UserSelect
    // fires click itself in that case.
    if (index == listIndex_) return 0;
    listIndex_ = index;
    // The text is copied before the notice, so listeners read matching values. Clearing with -1
    // leaves editText_ alone.
    if (index >= 0 && (style_ == ListStyle::DropDownCombo || style_ == ListStyle::DropDownList))
        editText_ = List(index);
    notifier_.Raise({ListChange::Current, index});
    if (click) click();
    return 0;
}

std::string ListModel::Text() const {
    if (style_ == ListStyle::DropDownCombo) return editText_;
    return List(listIndex_);
}

std::int32_t ListModel::SetText(const std::string& text) {
    int match = Find(text);
    // This style accepts any text, and the index follows it: the matching item, or -1 if there is
    // none. No click runs here, unlike the path through SetListIndex below.
    if (style_ == ListStyle::DropDownCombo) {
        editText_ = text;
        notifier_.Raise({ListChange::Text});
        if (match != listIndex_) {
            listIndex_ = match;
            notifier_.Raise({ListChange::Current, match});
        }
        return 0;
    }
    // Elsewhere text can only choose an existing item, and the style picks the error code.
    if (match < 0)
        return style_ == ListStyle::DropDownList ? listerr::ReadOnlyText : listerr::InvalidPropertyValue;
    return SetListIndex(match);
}

bool ListModel::Selected(int index) const {
    if (!valid(index)) return false;
    return multiSelect_ ? items_[static_cast<std::size_t>(index)].selected : index == listIndex_;
}

std::int32_t ListModel::SetSelected(int index, bool selected) {
    if (!valid(index)) return listerr::InvalidPropertyValue;
    // Without multiple selection this moves the current index. With 2 current, deselecting 2
    // passes -1, while deselecting 1 passes 2 again and changes nothing.
    if (!multiSelect_) return SetListIndex(selected ? index : (index == listIndex_ ? -1 : listIndex_));
    ListItem& it = items_[static_cast<std::size_t>(index)];
    if (it.selected == selected) return 0;
    it.selected = selected;
    notifier_.Raise({ListChange::ItemChanged, index});
    if (click) click();
    return 0;
}

bool ListModel::Checked(int index) const {
    return valid(index) && items_[static_cast<std::size_t>(index)].checked;
}

std::int32_t ListModel::SetChecked(int index, bool checked) {
    if (!valid(index)) return listerr::InvalidPropertyValue;
    ListItem& it = items_[static_cast<std::size_t>(index)];
    if (it.checked == checked) return 0;
    it.checked = checked;
    notifier_.Raise({ListChange::ItemChanged, index});
    // Runs only on a real change and after it is stored, so the callback reads the new state.
    if (itemCheck) itemCheck(index);
    return 0;
}

void ListModel::UserSelect(int index) {
    if (!valid(index)) return;
    if (multiSelect_)
        SetSelected(index, !Selected(index));
    else if (index != listIndex_)
        SetListIndex(index);
    else if (click)
        click();  // a click on the chosen item is still a click
    if (itemClick) itemClick(index);
}

void ListModel::UserToggleCheck(int index) {
    if (!valid(index)) return;
    // Toggling also makes the item current, so click can run before itemCheck.
    SetListIndex(index);
    SetChecked(index, !Checked(index));
}

void ListModel::UserEditText(const std::string& text) {
    // Unchanged text stops here, so change runs for real edits alone; a direct SetText does not
    // run it.
    if (style_ != ListStyle::DropDownCombo || text == editText_) return;
    SetText(text);
    if (change) change();
}

void ListModel::UserDblClick() {
    if (dblClick) dblClick();
}

}  // namespace platform
