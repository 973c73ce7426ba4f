/*
 * Checks a tree whose nodes sit in one list numbered from 1, with parents, children and siblings
 * answered as indices into that list and 0 meaning no such node. The tests share one six-node
 * fixture. A removal shifts the indices behind it, so a node is looked up again by its key
 * afterwards. Edits return 0 or a treeerr code, and subscribers are told what changed.
 */
#include "platform/tree_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// S1 { S1P1, S1P2 }, S2 { S2P1 }, S3
TreeModel makeTree() {
    // S1P2 goes in after S2, so the list order (S1 1, S1P1 2, S2 3, S1P2 4, S2P1 5, S3 6) differs
    // from a walk down the branches. The expected indices below depend on this order.
    TreeModel t;
    EXPECT_EQ(t.Add("", "S1", "Cycle 1", "DataCollectionNo"), 0);
    EXPECT_EQ(t.Add("S1", "S1P1", "Step 1"), 0);
    EXPECT_EQ(t.Add("", "S2", "Cycle 2"), 0);
    EXPECT_EQ(t.Add("S1", "S1P2", "Step 2", "DataAnalyzeYes"), 0);
    EXPECT_EQ(t.Add("S2", "S2P1", "Step 1"), 0);
    EXPECT_EQ(t.Add("", "S3", "Cycle 3"), 0);
    return t;
}

}  // namespace

TEST(TreeModel, NodesKeepCollectionOrderAndChildOrder) {
    TreeModel t = makeTree();
    EXPECT_EQ(t.Count(), 6);
    EXPECT_EQ(t.IndexOf("S1P2"), 4) << "indices follow the order of adding";
    EXPECT_EQ(t.NodeByKey("S1P2")->image, "DataAnalyzeYes");
    EXPECT_EQ(t.Roots(), (std::vector<int>{1, 3, 6}));
    int s1 = t.IndexOf("S1");
    EXPECT_EQ(t.ChildCount(s1), 2);
    EXPECT_EQ(t.FirstChild(s1), t.IndexOf("S1P1"));
    EXPECT_EQ(t.NextSibling(t.IndexOf("S1P1")), t.IndexOf("S1P2"));
    EXPECT_EQ(t.NextSibling(t.IndexOf("S1P2")), 0);
    EXPECT_EQ(t.PreviousSibling(t.IndexOf("S1P2")), t.IndexOf("S1P1"));
    EXPECT_EQ(t.FirstSibling(t.IndexOf("S3")), s1);
    EXPECT_EQ(t.LastSibling(s1), t.IndexOf("S3"));
    EXPECT_EQ(t.Parent(t.IndexOf("S2P1")), t.IndexOf("S2"));
    EXPECT_EQ(t.Parent(s1), 0);
    EXPECT_EQ(t.FirstChild(t.IndexOf("S3")), 0);
}

TEST(TreeModel, KeysAreCheckedAndRemovalTakesTheSubtree) {
    TreeModel t = makeTree();
    EXPECT_EQ(t.Add("", "S2", "again"), treeerr::KeyNotUnique);
    EXPECT_EQ(t.Add("S9", "S9P1", "x"), treeerr::ElementNotFound);
    EXPECT_EQ(t.Add("", "", "no key"), 0);
    EXPECT_EQ(t.Add("", "", "no key either"), 0) << "empty keys may repeat";
    // The two refused adds leave nothing behind: 6 nodes plus the 2 without a key.
    EXPECT_EQ(t.Count(), 8);

    ASSERT_EQ(t.SetSelected(t.IndexOf("S3")), 0);
    EXPECT_EQ(t.RemoveByKey("S1"), 0);
    // S1 takes S1P1 and S1P2 with it, 8 - 3 = 5, which leaves S2 at 1, S2P1 at 2, S3 at 3 and the
    // keyless nodes at 4 and 5.
    EXPECT_EQ(t.Count(), 5);
    EXPECT_EQ(t.IndexOf("S1P1"), 0);
    EXPECT_EQ(t.IndexOf("S2"), 1) << "later nodes are renumbered";
    EXPECT_EQ(t.SelectedIndex(), t.IndexOf("S3")) << "the selection follows its node";
    EXPECT_EQ(t.Add("", "S1", "Cycle 1"), 0) << "a removed key is free again";

    EXPECT_EQ(t.Remove(t.IndexOf("S2P1")), 0);
    EXPECT_EQ(t.ChildCount(t.IndexOf("S2")), 0);
    EXPECT_EQ(t.Remove(0), treeerr::IndexOutOfBounds);
    EXPECT_EQ(t.Remove(99), treeerr::IndexOutOfBounds);
    EXPECT_EQ(t.RemoveByKey("nope"), treeerr::ElementNotFound);
    EXPECT_EQ(t.SetText(99, "x"), treeerr::IndexOutOfBounds);
    EXPECT_EQ(t.Node(99), nullptr);
}

TEST(TreeModel, EditsClicksAndNotices) {
    TreeModel t = makeTree();
    std::vector<TreeChange> changes;
    t.Subscribe([&](const TreeChange& c) { changes.push_back(c); });
    std::vector<int> clicks;
    t.nodeClick = [&](int index) { clicks.push_back(index); };

    int p = t.IndexOf("S1P2");
    EXPECT_EQ(t.SetImage(p, "MeltCurveYes"), 0);
    EXPECT_EQ(t.SetTag(p, "2"), 0);
    EXPECT_EQ(t.SetExpanded(t.IndexOf("S1"), true), 0);
    EXPECT_EQ(t.Node(p)->image, "MeltCurveYes");
    EXPECT_EQ(t.Node(p)->tag, "2");
    EXPECT_TRUE(t.NodeByKey("S1")->expanded);
    t.UserClickNode(p);
    t.UserClickNode(0);  // no node: nothing
    EXPECT_EQ(t.SelectedIndex(), p);
    EXPECT_EQ(clicks, std::vector<int>{p});
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.SelectedIndex(), 0);
    // Three edits, one selection and one reset: the click on index 0 adds none, and Clear drops
    // the selection without a Selection notice of its own.
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[0].kind, TreeChange::NodeChanged);
    EXPECT_EQ(changes[0].index, p);
    EXPECT_EQ(changes[3].kind, TreeChange::Selection);
    EXPECT_EQ(changes[4].kind, TreeChange::Reset);
}
