#pragma once
// The base of the framework's nodes: its own dispatcher and event map,
// made on first use, and rectangular clipping of its subtree. A clipped
// node is never hit outside its clip, nor is anything below it.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "events/dispatch/EventSelector.h"

namespace tavrin {

class ITvEventDispatcher;
class TvBaseEventDispatcher;
class TvEventMap;

class TvBaseNode : public engine::Node {
public:
    static TvBaseNode* create();
    static TvBaseNode* node() { return create(); }
    ~TvBaseNode() override;
    CORVEL_SCRIPT_OBJECT("TvBaseNode", engine::Node);

    // Made through the dispatcher centre on first call; this node keeps
    // one reference.
    TvBaseEventDispatcher* getEventDispatcher();
    // Made on first call, bound to getEventDispatcher(); owned here.
    TvEventMap* getEventMap();
    void mapEventListener(ITvEventDispatcher* dispatcher, int type, engine::Ref* target,
                          SEL_TvEventHandler selector, int priority);
    void unmapEventListener(ITvEventDispatcher* dispatcher, int type, engine::Ref* target,
                            SEL_TvEventHandler selector);

    // Clip rectangle in the node's own space; turns clipping on.
    void setScissorRect(const engine::Rect& rect);
    // Copies the rectangle out; returns whether clipping is on.
    bool getScissorRect(engine::Rect& rect) const;
    bool getHaveScissorRect() const { return m_bHaveScissor; }
    void setHaveScissorRect(bool have) { m_bHaveScissor = have; }
    // While set, the clip follows the mask node's bounds (in this node's
    // space) at every visit. Counted.
    engine::Node* getScissorMaskNode() const { return m_pScissorMaskNode.get(); }
    void setScissorMaskNode(engine::Node* mask) { m_pScissorMaskNode = mask; }
    // The clip in world space, as last computed.
    const engine::Rect& getScissorBox() const { return m_tScissorBox; }

    engine::Ref* getTransitionHelper() const { return m_pTransitionHelper.get(); }
    void setTransitionHelper(engine::Ref* helper) { m_pTransitionHelper = helper; }

    bool isSureTouchNotInSelf(const engine::Point& worldPoint) const override;
    engine::Rect getBoundRectAsSelf(bool visibleOnly) const override;

    // Free slot for scripts.
    int intData = 0;

    // The clip applied while a clipped subtree is drawn (one draw pass at
    // a time).
    static bool isSissorActive;
    static engine::Rect activeScissorRect;

protected:
    TvBaseNode() = default;
    bool onBeforeVisit(engine::RenderContext* context, const engine::AffineTransform& nodeToWorld) override;
    void onAfterVisit(engine::RenderContext* context, const engine::AffineTransform& nodeToWorld) override;
    // World-space box of the scissor rectangle under `nodeToWorld`.
    void freshScissorBoxRect(const engine::AffineTransform& nodeToWorld);

    std::string m_sUserString;  // not used by the framework
    engine::RefPtr<engine::Ref> m_pTransitionHelper;
    engine::Point m_tUserPoint;  // not used by the framework
    engine::RefPtr<TvBaseEventDispatcher> m_pEventDispatcher;
    TvEventMap* m_pEventMap = nullptr;  // owned
    engine::Rect m_tScissorRect;
    engine::Rect m_tScissorBox;
    bool m_bHaveScissor = false;
    engine::RefPtr<engine::Node> m_pScissorMaskNode;

private:
    // What this visit changed, undone after the subtree is drawn.
    bool m_bClipPushed = false;
    bool m_bSavedActive = false;
    engine::Rect m_tSavedActiveRect;
};

}  // namespace tavrin
