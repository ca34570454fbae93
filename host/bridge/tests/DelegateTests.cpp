// Native member-function delegates and the script action.

#include "BridgeFixture.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "host/bridge/FuncCallDelegates.h"
#include "host/bridge/TvCalLuaFunc.h"

namespace bridgetest {
namespace {

// Target object for the delegate tests: each method leaves a trace the test can compare
// afterwards. It is a Ref so that its reference count shows who holds it.
class Receiver : public engine::Ref {
public:
    static Receiver* create() {
        auto* r = new Receiver();
        r->autorelease();
        return r;
    }
    void plain() { ++calls; }
    void withObject(engine::Ref* o) { lastObject = o; }
    void withNode(engine::Node* n) { lastNode = n; }
    int calls = 0;
    engine::Ref* lastObject = nullptr;
    engine::Node* lastNode = nullptr;
};

TEST_F(BridgeTest, MemberDelegatesCallAndKeepTheirTarget) {
    engine::RefPtr<Receiver> receiver = Receiver::create();
    engine::RefPtr<engine::Node> node = engine::Node::create();
    // Draining drops the pool's hold left by create(), so the count taken next covers just the
    // RefPtr above.
    drainPool();
    const unsigned before = receiver->getReferenceCount();
    {
        engine::RefPtr<tavrin::FuncCallFuncDelegate> d =
            tavrin::FuncCallFuncDelegate::create(receiver.get(), tavrin::tv_callfunc_selector(&Receiver::plain));
        engine::RefPtr<tavrin::FuncCallFuncODelegate> o = tavrin::FuncCallFuncODelegate::create(
            receiver.get(), tavrin::tv_callfuncO_selector(&Receiver::withObject));
        engine::RefPtr<tavrin::CallFuncNDelegateOb> n = tavrin::FuncCallFuncNDelegate::create(
            receiver.get(), tavrin::tv_callfuncN_selector(&Receiver::withNode));
        // After this drain the delegates live through d, o and n alone. Each of the three holds
        // the receiver once, hence before + 3.
        drainPool();
        EXPECT_EQ(receiver->getReferenceCount(), before + 3);
        d->doCallback();
        o->doCallback(node.get());
        n->doCallback(node.get());
    }
    // Leaving the block destroyed the delegates, and each must have given its hold on the receiver
    // back.
    EXPECT_EQ(receiver->getReferenceCount(), before);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->lastObject, node.get());
    EXPECT_EQ(receiver->lastNode, node.get());

    // Without a target nothing is called.
    tavrin::FuncCallFuncDelegate::create(nullptr, tavrin::tv_callfunc_selector(&Receiver::plain))->doCallback();
}

TEST_F(BridgeTest, TheScriptActionCallsItsPairWhenItStarts) {
    run("started = 0 function onStart() started = started + 1 end");
    const int func = registerFunction("onStart");
    engine::RefPtr<tavrin::TvCalLuaFunc> action = tavrin::TvCalLuaFunc::create(1000, func);
    engine::RefPtr<engine::Node> node = engine::Node::create();
    action->startWithTarget(node.get());
    // The clone calls the same function when started, so one start of the action and one of the
    // copy make 2.
    engine::RefPtr<tavrin::TvCalLuaFunc> copy = action->clone();
    copy->startWithTarget(node.get());
    EXPECT_EQ(eval("started"), "2");
    EXPECT_TRUE(action->isDone());

    // A null delegate is refused with false; a real one is accepted below, even on an action that
    // already has a delegate.
    EXPECT_FALSE(action->initWithLuaFuncDelegate(nullptr));
    tavrin::TvLuaFunctionDelegate* other = tavrin::TvLuaFunctionDelegate::create(1000, 0);
    EXPECT_TRUE(action->initWithLuaFuncDelegate(other));
    // execute() runs the delegate now in place, not the one from create(), so onStart is not
    // called and the single report comes from handler 0.
    action->execute();  // handler 0: the script says there is no function
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
}  // namespace bridgetest
