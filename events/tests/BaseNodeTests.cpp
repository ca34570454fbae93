// The base node's dispatcher, bounds and clipping (hit side and pixels).

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/tests/GLTestSupport.h"
#include "engine/sprites/LayerColor.h"
#include "events/dispatch/EventDispatcherRegistry.h"
#include "events/dispatch/TvBaseEventDispatcher.h"
#include "events/dispatch/TvEventMap.h"
#include "events/node/TvBaseNode.h"

using engine::Node;
using engine::Point;
using engine::Rect;
using engine::RefPtr;
using namespace tavrin;

namespace {

Node* sized(float x, float y, float w, float h) {
    Node* n = Node::create();
    n->setPosition(x, y);
    n->setContentSize(w, h);
    return n;
}

TEST(BaseNode, DispatcherAndMapAreMadeOnceAndGoWithTheNode) {
    uint32_t id;
    RefPtr<TvBaseEventDispatcher> kept;
    {
        RefPtr<TvBaseNode> node(TvBaseNode::create());
        // Drops the creation reference held by the pool, leaving the local pointer as sole owner,
        // so the closing brace really destroys the node.
        engine::AutoreleasePool::current().clear();
        // Copied now because the registry is queried by this id after the node is gone.
        id = node->getObjectId();
        // Creating a node must not register a dispatcher; only asking for one does.
        EXPECT_EQ(registry::find(id), nullptr);
        kept = node->getEventDispatcher();
        EXPECT_EQ(node->getEventDispatcher(), kept.get());
        EXPECT_EQ(registry::find(id), kept.get());
        EXPECT_EQ(node->getEventMap(), node->getEventMap());
        EXPECT_EQ(node->getEventMap()->getDispatcher(), kept.get());
        EXPECT_EQ(kept->getReferenceCount(), 4u);  // registry, node, map, us
    }
    EXPECT_EQ(registry::find(id), nullptr);
    // The registry, node and map have each let go, leaving the reference held by this test. The
    // dispatcher survives its owner but knows that the owner is dead.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_TRUE(kept->isDelegateTargetDead());
}

// Content of 10 by 20 joined with a 10 by 10 child at (30, -5) spans x 0..40 and y -5..20, hence
// the expected 40 by 25. Without usable content the child's rectangle stands alone and is not
// stretched to the origin. The last row has height 7 but no width, and expects an empty result.
TEST(NodeBounds, OwnContentAndChildrenInOwnSpace) {
    struct Case {
        const char* title;
        float w, h;
        bool child, ignored, hidden, visibleOnly;
        Rect expected;
    } cases[] = {
        {"content only", 10, 20, false, false, false, true, Rect(0, 0, 10, 20)},
        {"a child widens it", 10, 20, true, false, false, true, Rect(0, -5, 40, 25)},
        {"an ignored child does not", 10, 20, true, true, false, true, Rect(0, 0, 10, 20)},
        {"a hidden child only counts when asked for all", 10, 20, true, false, true, true, Rect(0, 0, 10, 20)},
        {"hidden but all asked for", 10, 20, true, false, true, false, Rect(0, -5, 40, 25)},
        {"no content: the child alone", 0, 0, true, false, false, true, Rect(30, -5, 10, 10)},
        {"no content, nothing counted", 0, 7, true, true, false, true, Rect()},
    };
    for (const Case& c : cases) {
        RefPtr<Node> parent(sized(100, 100, c.w, c.h));
        if (c.child) {
            Node* child = sized(30, -5, 10, 10);
            child->setIsIgnoreBoundForParent(c.ignored);
            child->setVisible(!c.hidden);
            parent->addChild(child);
        }
        EXPECT_EQ(parent->getBoundRectAsSelf(c.visibleOnly), c.expected) << c.title;
    }
    RefPtr<Node> scaled(sized(100, 50, 10, 20));
    scaled->setScale(2);
    // This one is in the parent's space: scale 2 doubles 10 by 20 to 20 by 40, while the position
    // stays at (100, 50).
    EXPECT_EQ(scaled->getBoundRect(true), Rect(100, 50, 20, 40));
    engine::AutoreleasePool::current().clear();
}

TEST(BaseNode, ClipExcludesTouchesAndLimitsBounds) {
    RefPtr<TvBaseNode> view(TvBaseNode::create());
    view->setPosition(100, 100);
    view->setContentSize(50, 50);
    view->addChild(sized(0, 0, 200, 30));  // content running past the clip
    // The point lies far outside the 50 by 50 content, yet without a clip the node may not rule it
    // out.
    EXPECT_FALSE(view->isSureTouchNotInSelf(Point(300, 110)));
    view->setScissorRect(Rect(0, 0, 50, 50));
    Rect r;
    EXPECT_TRUE(view->getScissorRect(r));
    EXPECT_EQ(r, Rect(0, 0, 50, 50));
    // No visit has happened yet, so this checks that setting the rectangle refreshes the box.
    EXPECT_EQ(view->getScissorBox(), Rect(100, 100, 50, 50));
    // World x 160 is 60 in the node, past the clip's 50; x 120 on the next line is 20 and inside.
    EXPECT_TRUE(view->isSureTouchNotInSelf(Point(160, 110)));
    EXPECT_FALSE(view->isSureTouchNotInSelf(Point(120, 110)));
    // The child stretches the bounds to 200 wide, and the clip brings them back to 50.
    EXPECT_EQ(view->getBoundRectAsSelf(true), Rect(0, 0, 50, 50));

    // A mask node drives the clip from its bounds at every visit.
    engine::Node* mask = sized(10, 5, 20, 20);
    view->addChild(mask);
    view->setScissorMaskNode(mask);
    // Without a render context nothing is drawn, but the mask is still read and the shared clip
    // state is still set and restored.
    view->visit(nullptr, engine::AffineTransform::identity());
    EXPECT_TRUE(view->getScissorRect(r));
    EXPECT_EQ(r, Rect(10, 5, 20, 20));
    EXPECT_FALSE(TvBaseNode::isSissorActive);
    view->setScissorMaskNode(nullptr);

    // A mirrored node still gets a box with positive sides.
    view->setScaleX(-1);
    view->setScissorRect(Rect(0, 0, 50, 50));
    EXPECT_EQ(view->getScissorBox(), Rect(50, 100, 50, 50));
    engine::AutoreleasePool::current().clear();
}

// The outer clip covers 20..80 in world space and the inner node's origin is at 20. An inner clip
// starting at 30 with size 100 spans 50..150, is cut at 80, and leaves 30 lit pixels a side. The
// zero-width row must light nothing rather than fall back to the outer clip.
TEST(BaseNodeDrawing, NestedClipsIntersectAndAnEmptyInnerClipDrawsNothing) {
    using namespace engine::testing_gl;
    struct Case {
        const char* title;
        Rect inner;
        Rect lit;
    } cases[] = {
        {"inner inside outer", Rect(10, 10, 20, 20), Rect(30, 30, 20, 20)},
        {"inner crossing outer's right and top", Rect(30, 30, 100, 100), Rect(50, 50, 30, 30)},
        {"zero width inside a clip", Rect(10, 10, 0, 20), Rect()},
    };
    for (const Case& c : cases) {
        RefPtr<engine::Node> root(engine::Node::create());
        TvBaseNode* outer = TvBaseNode::create();
        outer->setPosition(20, 20);
        outer->setScissorRect(Rect(0, 0, 60, 60));  // world 20..80
        TvBaseNode* inner = TvBaseNode::create();
        inner->setScissorRect(c.inner);
        // At 128 a side the layer covers 20..148, more than the outer clip, so the lit area
        // depends on the clips alone.
        inner->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 128, 128));
        // The LayerColor starts at the inner node's origin (world 20,20).
        inner->setPosition(0, 0);
        outer->addChild(inner);
        root->addChild(outer);
        beginFrame();
        // With an identity transform and an unmoved root, node positions can be read directly as
        // world positions.
        root->visit(&renderContext(), engine::AffineTransform::identity());
        endFrame();
        EXPECT_EQ(litBounds(), c.lit) << c.title;
        // A clip left active here would also narrow the drawing of the next row.
        EXPECT_FALSE(TvBaseNode::isSissorActive);
        engine::AutoreleasePool::current().clear();
    }
}

}  // namespace
