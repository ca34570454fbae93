// Look properties and their cascade through the node tree.

#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"

using engine::Color3B;
using engine::Node;
using engine::RefPtr;

namespace {

// The returned RefPtr is what keeps a root alive. Children in these tests are held as plain
// pointers because their parent keeps them once addChild has run.
RefPtr<Node> makeNode() { return RefPtr<Node>(Node::create()); }

TEST(NodeLook, AlphaIsOpacityAsAFraction) {
    RefPtr<Node> n = makeNode();
    n->setAlpha(0.5f);
    // 0.5 x 255 is 127.5 and the fraction is dropped, so the alpha read back is 127/255, about
    // 0.498, and not the 0.5 that was set.
    EXPECT_EQ(n->getOpacity(), 127);
    EXPECT_FLOAT_EQ(n->getAlpha(), 127 / 255.0f);
    // Out-of-range fractions are clamped rather than converted undefined.
    n->setAlpha(2.0f);
    EXPECT_EQ(n->getOpacity(), 255);
    n->setAlpha(-1.0f);
    EXPECT_EQ(n->getOpacity(), 0);
}

TEST(NodeLook, DarkAndGreySwitchesCascade) {
    RefPtr<Node> root = makeNode();
    Node* child = Node::create();
    root->addChild(child);
    root->setIsDark(true);
    // The child's own white (255) shows as 210 while an ancestor is dark, although nothing was set
    // on the child itself.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(210, 210, 210));
    root->setIsGrey(true);
    EXPECT_EQ(child->getDisplayedSaturation(), 0.0f);
    // A child added under a grey parent is grey at once.
    Node* late = Node::create();
    child->addChild(late);
    EXPECT_EQ(late->getDisplayedSaturation(), 0.0f);
    root->setIsDark(false);
    root->setIsGrey(false);
    // The late child joined while both switches were on, yet it returns to white and full
    // saturation. What it took from its parent is therefore recomputed, not stored as its own
    // look.
    EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 255, 255));
    EXPECT_EQ(late->getDisplayedSaturation(), 1.0f);
}

TEST(NodeLook, SaturationMultipliesDownTheTree) {
    RefPtr<Node> root = makeNode();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    root->setSaturation(0.5f);
    child->setSaturation(0.5f);
    EXPECT_FLOAT_EQ(child->getDisplayedSaturation(), 0.25f);
    // The grandchild's own 1.0 times its parent's displayed 0.25. Multiplying by the parent's own
    // 0.5 would lose the root's share.
    EXPECT_FLOAT_EQ(grandchild->getDisplayedSaturation(), 0.25f);
    EXPECT_FLOAT_EQ(grandchild->getSaturation(), 1.0f);
}

TEST(NodeLook, ColourOffsetAddsAndCapsAt255) {
    RefPtr<Node> root = makeNode();
    Node* child = Node::create();
    root->addChild(child);
    child->setColorOffset(Color3B(200, 10, 0));
    // A root's own offset reaches the children it already has.
    root->setColorOffset(Color3B(100, 20, 0));
    EXPECT_EQ(root->getDisplayedColorOffset(), Color3B(100, 20, 0));
    // Per channel: 200 + 100 is capped at 255, 10 + 20 gives 30 and 0 + 0 stays 0.
    EXPECT_EQ(child->getDisplayedColorOffset(), Color3B(255, 30, 0));
    Node* late = Node::create();
    child->addChild(late);
    EXPECT_EQ(late->getDisplayedColorOffset(), Color3B(255, 30, 0));
    EXPECT_EQ(late->getColorOffset(), Color3B(0, 0, 0));
}

TEST(NodeLook, BlendModesSpreadFromNonNormalParents) {
    struct Case {
        const char* what;
        int parentMode, childMode, expectedChild, expectedGrandchild;
    };
    const Case cases[] = {
        {"additive element in a normal parent keeps its mode", 0, 1, 1, 1},
        {"child of an additive parent becomes additive", 1, 0, 1, 1},
        {"erase parent wins over an additive child", 2, 1, 2, 2},
        {"all normal stays normal", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> parent = makeNode();
        Node* child = Node::create();
        Node* grandchild = Node::create();
        child->addChild(grandchild);
        // Both modes are set before the child joins the parent, so the parent's mode has to spread
        // during addChild. With parent 2 and child 1, the grandchild first becomes 1 here and then
        // 2 on attachment.
        child->setBlendMode(c.childMode);
        parent->setBlendMode(c.parentMode);
        parent->addChild(child);
        // Unlike getOpacity or getSaturation, getBlendMode answers the mode in effect after the
        // spread, not the value last set on the node.
        EXPECT_EQ(child->getBlendMode(), c.expectedChild);
        EXPECT_EQ(grandchild->getBlendMode(), c.expectedGrandchild);
    }
    // Setting a mode on an attached parent reaches its existing subtree.
    RefPtr<Node> root = makeNode();
    Node* a = Node::create();
    Node* b = Node::create();
    root->addChild(a);
    a->addChild(b);
    root->setBlendMode(engine::kBlendModeAdd);
    EXPECT_EQ(b->getBlendMode(), engine::kBlendModeAdd);
}

}  // namespace
