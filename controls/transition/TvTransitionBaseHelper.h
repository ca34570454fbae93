#pragma once
// How a child of a transition container goes out or comes in. The base
// helper only waits: the in-transition counts as finished after
// m_fTransInTime seconds, the out-transition after m_fTransOutTime (0.5 s
// each), and the incoming child waits for the outgoing one
// (m_bWaitTransOut). Its subclasses move the view meanwhile.
//
// The timing runs as actions on the helper itself; the in and out timers
// are separate, so one helper may serve both views of a swap at once.

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "host/bridge/TvLuaFunctionDelegate.h"

namespace tavrin {

class TvTransitionBaseHelper : public engine::Node {
public:
    // A helper that only waits.
    static TvTransitionBaseHelper* create();
    ~TvTransitionBaseHelper() override;
    CORVEL_SCRIPT_OBJECT("TvTransitionBaseHelper", engine::Node);

    bool init() override;

    virtual void setView(engine::Node* view);
    virtual void startTransitionIn(bool reverse);
    virtual void startTransitionOut(bool reverse);
    // m_fTransOutTime when the incoming child waits, else 0.
    virtual float getTransOutDelay();
    virtual void afterTransitionIn();
    virtual void afterTransitionOut();

    // Native code told when a transition finishes (the container).
    void setTransInCallback(std::function<void()> callback) { m_fnInCallback = std::move(callback); }
    void setTransOutCallback(std::function<void()> callback) { m_fnOutCallback = std::move(callback); }
    template <class T>
    void setTransInCallback(T* target, void (T::*member)()) {
        setTransInCallback([target, member] { (target->*member)(); });
    }
    template <class T>
    void setTransOutCallback(T* target, void (T::*member)()) {
        setTransOutCallback([target, member] { (target->*member)(); });
    }
    // Script pairs called after in / out.
    void setLuaAfterInCallback(int target, int handler);
    void setLuaAfterOutCallback(int target, int handler);
    void setWaitTransOut(bool wait) { m_bWaitTransOut = wait; }
    bool getWaitTransOut() const { return m_bWaitTransOut; }
    float getTransInTime() const { return m_fTransInTime; }
    float getTransOutTime() const { return m_fTransOutTime; }
    engine::Node* getView() const { return m_pView; }
    bool isTransitionInRunning() const;
    bool isTransitionOutRunning() const;
    // While set, finishing calls no script (a container being destroyed).
    void setScriptCallsSuppressed(bool suppressed) { m_bScriptsSuppressed = suppressed; }

    static constexpr int kTransInTimerTag = 0x7EA1;
    static constexpr int kTransOutTimerTag = 0x7EA2;

protected:
    TvTransitionBaseHelper() = default;
    // Runs the timer of one direction on the helper.
    void startTimer(int tag, float seconds, void (TvTransitionBaseHelper::*after)());
    // Stops that timer; the helper leaves the running state once neither runs.
    void stopTimer(int tag);
    void callScript(TvLuaFunctionDelegate* delegate);

    engine::Node* m_pView = nullptr;  // not counted: a child of the container
    float m_fTransInTime = 0.5f;
    float m_fTransOutTime = 0.5f;
    bool m_bWaitTransOut = true;
    std::function<void()> m_fnInCallback;
    std::function<void()> m_fnOutCallback;
    engine::RefPtr<TvLuaFunctionDelegate> m_pLuaAfterInCallback;
    engine::RefPtr<TvLuaFunctionDelegate> m_pLuaAfterOutCallback;
    bool m_bScriptsSuppressed = false;
};

}  // namespace tavrin
