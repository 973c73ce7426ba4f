/*
 * Drives the list model as a plain list, a check list, a combo box and a list of keyed items,
 * checking indexes, return codes and events. Tests fill a model, hook its callbacks, and act
 * either through setters, as program code does, or through the User calls, as a person does.
 * Callbacks run inside the call that causes them, so a handler can read the model and even change
 * it.
 */
#include "platform/list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

TEST(ListModel, ItemsIndexAndClickFromCode) {
    ListModel l;
    int clicks = 0;
    l.click = [&] { ++clicks; };
    for (const char* t : {"Quantity", "Copies", "ng"}) ASSERT_EQ(l.AddItem(t), 0);
    EXPECT_EQ(l.NewIndex(), 2);
    // Inserting at 0 shifts the others, giving first, Quantity, Copies, ng; index 2 is therefore
    // Copies below.
    EXPECT_EQ(l.AddItem("first", 0), 0);
    EXPECT_EQ(l.AddItem("x", 9), listerr::InvalidArgument);
    EXPECT_EQ(l.ListCount(), 4);
    EXPECT_EQ(l.ListIndex(), -1);
    EXPECT_EQ(l.SetListIndex(2), 0);
    EXPECT_EQ(clicks, 1) << "code that moves the index raises click";
    EXPECT_EQ(l.SetListIndex(2), 0);
    EXPECT_EQ(clicks, 1) << "no move, no click";
    EXPECT_EQ(l.Text(), "Copies");
    EXPECT_EQ(l.SetListIndex(4), listerr::InvalidPropertyValue);
    // Removing "first" moves Copies from 2 to 1, and the chosen index follows it. The next removal
    // takes the chosen item itself, which leaves nothing chosen, -1.
    EXPECT_EQ(l.RemoveItem(0), 0);
    EXPECT_EQ(l.ListIndex(), 1) << "the chosen item keeps being chosen";
    EXPECT_EQ(l.RemoveItem(1), 0);
    EXPECT_EQ(l.ListIndex(), -1);
    EXPECT_EQ(l.RemoveItem(5), listerr::InvalidArgument);
    EXPECT_EQ(l.SetItemData(0, 42), 0);
    EXPECT_EQ(l.ItemData(0), 42);
    EXPECT_EQ(l.List(7), "");
    l.Clear();
    EXPECT_EQ(l.ListCount(), 0);
}

TEST(ListModel, SortedAndMultipleSelection) {
    ListModel l;
    l.SetSorted(true);
    for (const char* t : {"pico", "Atto", "femto", "micro"}) l.AddItem(t);
    EXPECT_EQ(l.List(0), "Atto");
    EXPECT_EQ(l.List(3), "pico");
    EXPECT_EQ(l.NewIndex(), 2) << "micro went between femto and pico";
    l.SetMultiSelect(true);
    int clicks = 0;
    l.click = [&] { ++clicks; };
    l.UserSelect(1);
    l.UserSelect(3);
    // Each user selection flips one item. Had choosing 3 cleared item 1, this call would have
    // turned 1 on again, so the checks also prove that choices stand side by side.
    l.UserSelect(1);
    EXPECT_FALSE(l.Selected(1));
    EXPECT_TRUE(l.Selected(3));
    EXPECT_EQ(clicks, 3);
}

TEST(ListModel, CheckListRaisesItemCheckFromCodeAndUser) {
    ListModel l(ListStyle::CheckList);
    for (const char* t : {"Infinite Hold", "Gradient", "Melt Curve"}) l.AddItem(t);
    std::vector<std::string> log;
    l.itemCheck = [&](int i) {
        // Logged before the re-check, because SetChecked runs this handler again from inside
        // itself; the other way round, "on" would be logged ahead of "off".
        log.push_back(l.List(i) + (l.Checked(i) ? " on" : " off"));
        // A handler that refuses re-checks the item from inside the event.
        if (i == 2 && !l.Checked(2)) l.SetChecked(2, true);
    };
    EXPECT_EQ(l.SetChecked(1, true), 0);
    EXPECT_EQ(l.SetChecked(1, true), 0);  // unchanged: no event
    l.UserToggleCheck(2);
    // This toggle unchecks item 2, and the handler checks it again before the call returns, so one
    // user action logs two entries. The nested event finds the item checked, which ends the
    // recursion.
    l.UserToggleCheck(2);
    EXPECT_EQ(l.SetChecked(3, true), listerr::InvalidPropertyValue);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Gradient on", "Melt Curve on", "Melt Curve off", "Melt Curve on"}));
    EXPECT_TRUE(l.Checked(2));
    // A user's toggle also makes the item current. SetChecked sends no Current notice, as the
    // ChangeNotices test shows.
    EXPECT_EQ(l.ListIndex(), 2);
}

TEST(ListModel, ComboTexts) {
    ListModel combo(ListStyle::DropDownCombo);
    combo.AddItem("MAX");
    combo.AddItem("MIN");
    int changes = 0;
    combo.change = [&] { ++changes; };
    EXPECT_EQ(combo.SetText("MIN"), 0);
    EXPECT_EQ(combo.ListIndex(), 1);
    // "2.5" matches no item, so the index drops to -1 while the typed text is kept.
    EXPECT_EQ(combo.SetText("2.5"), 0);
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), "2.5");
    combo.UserEditText("3.0");
    // The count also covers the two SetText calls above, so a change event from each of them would
    // fail here.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo.SetListIndex(0), 0);
    EXPECT_EQ(combo.Text(), "MAX");

    ListModel fixed(ListStyle::DropDownList);
    fixed.AddItem("Standard");
    EXPECT_EQ(fixed.SetText("Blank"), listerr::ReadOnlyText);
    EXPECT_EQ(fixed.SetText("Standard"), 0);
    EXPECT_EQ(fixed.Text(), "Standard");
}

TEST(ListModel, ListViewItemsCarryKeysTagsAndPictures) {
    ListModel tools;
    ListItem standard("Standard", "Standard", "standard");
    ASSERT_EQ(tools.AddListItem(standard), 0);
    ListItem unknown("Unknown", "Unknown", "Unknown");
    ASSERT_EQ(tools.AddListItem(unknown), 0);
    EXPECT_EQ(tools.AddListItem(standard), listerr::KeyNotUnique);
    EXPECT_EQ(tools.AddListItem(ListItem{"no key"}), 0);
    EXPECT_EQ(tools.AddListItem(ListItem{"no key"}), 0) << "empty keys may repeat";
    EXPECT_EQ(tools.FindKey("Unknown"), 1);
    // Two items with empty keys exist by now, yet an empty key must find none of them.
    EXPECT_EQ(tools.FindKey(""), -1);
    EXPECT_EQ(tools.SetIcon(1, "UnknownSel"), 0);
    EXPECT_EQ(tools.Item(1)->icon, "UnknownSel");

    std::vector<int> clicked;
    tools.itemClick = [&](int i) {
        clicked.push_back(i);
        tools.tag = tools.Item(i)->key;
    };
    tools.UserSelect(0);
    tools.UserSelect(0);
    EXPECT_EQ(clicked, (std::vector<int>{0, 0})) << "each click on an item is reported";
    EXPECT_EQ(tools.tag, "Standard");
}

TEST(ListModel, ChangeNotices) {
    ListModel l(ListStyle::CheckList);
    std::vector<ListChange> changes;
    l.Subscribe([&](const ListChange& c) { changes.push_back(c); });
    l.AddItem("a");
    l.AddItem("b");
    l.SetChecked(1, true);
    l.SetListIndex(0);
    l.SetList(0, "A");
    l.RemoveItem(1);
    l.Clear();
    std::vector<std::pair<ListChange::Kind, int>> seen;
    for (const auto& c : changes) seen.emplace_back(c.kind, c.index);
    // One notice is expected for each call, in call order. Removing item 1 sends no Current
    // notice, since the chosen item 0 keeps its place, and Reset carries -1 because it concerns no
    // single item.
    std::vector<std::pair<ListChange::Kind, int>> expected = {
        {ListChange::Inserted, 0}, {ListChange::Inserted, 1},    {ListChange::ItemChanged, 1},
        {ListChange::Current, 0},  {ListChange::ItemChanged, 0}, {ListChange::Removed, 1},
        {ListChange::Reset, -1}};
    EXPECT_EQ(seen, expected);
}
