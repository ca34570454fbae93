#pragma once
// Routes touches from the platform shell to delegates.
//
// Targeted delegates are asked one by one in priority order (lower value
// first; equal priorities in the order they were added). onTouchBegan
// returning true claims the touch: its moved/ended/cancelled then go to
// that delegate, and when the delegate swallows, the touch is taken out of
// the set handed to later targeted delegates and to the standard ones.
// Standard delegates (same priority rule) get every remaining touch.
// Adding or removing delegates during a dispatch takes effect after it
// (a removed delegate is not called again, even within the dispatch).
//
// Entry points take (id, x, y) in frame pixels with the top-left origin
// (what the platform shell reports); they are converted to view points by
// the director's GL view (identity when there is none).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDelegates.h"

namespace engine {

struct TouchInput {
    intptr_t id;
    float x, y;
};

class TouchDispatcher {
public:
    static TouchDispatcher* getInstance();

    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeDelegate(StandardTouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(TargetedTouchDelegate* delegate, int priority);
    void setPriority(StandardTouchDelegate* delegate, int priority);
    bool hasDelegate(const TargetedTouchDelegate* delegate) const;
    bool hasDelegate(const StandardTouchDelegate* delegate) const;

    // While disabled, incoming touches are ignored.
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    // Platform entry points (frame pixels, top-left origin).
    void handleTouchesBegin(const std::vector<TouchInput>& touches);
    void handleTouchesMove(const std::vector<TouchInput>& touches);
    void handleTouchesEnd(const std::vector<TouchInput>& touches);
    void handleTouchesCancel(const std::vector<TouchInput>& touches);
    void handleTouchesBegin(int count, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const intptr_t ids[], const float xs[], const float ys[]);
    // Ends every active touch with a cancel (lost focus, background).
    void cancelAllTouches();

    // Dispatch of already made touches (tests, synthetic input).
    void touchesBegan(const std::vector<Touch*>& touches, TouchEvent* event);
    void touchesMoved(const std::vector<Touch*>& touches, TouchEvent* event);
    void touchesEnded(const std::vector<Touch*>& touches, TouchEvent* event);
    void touchesCancelled(const std::vector<Touch*>& touches, TouchEvent* event);

    size_t activeTouchCount() const { return m_activeTouches.size(); }

    ~TouchDispatcher();

private:
    TouchDispatcher();
    struct Handler;
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    void dispatch(const std::vector<Touch*>& touches, TouchEvent* event, Phase phase);
    void handle(const std::vector<TouchInput>& touches, Phase phase);
    void applyPending();
    void insertSorted(std::vector<std::shared_ptr<Handler>>& list, std::shared_ptr<Handler> handler);
    void forget(const void* delegate);

    std::vector<std::shared_ptr<Handler>> m_targeted;
    std::vector<std::shared_ptr<Handler>> m_standard;
    std::vector<std::shared_ptr<Handler>> m_pendingAdds;
    bool m_locked = false;
    bool m_dispatchEvents = true;
    uint64_t m_nextSequence = 0;
    std::map<intptr_t, Touch*> m_activeTouches;  // counted
};

// Accelerometer samples from the platform to registered delegates.
class Accelerometer {
public:
    static Accelerometer* getInstance();
    void addDelegate(AccelerometerDelegate* delegate);
    void removeDelegate(AccelerometerDelegate* delegate);
    // Kept for the single-delegate style: replaces all delegates (null clears).
    void setDelegate(AccelerometerDelegate* delegate);
    bool hasDelegate(const AccelerometerDelegate* delegate) const;
    // Wanted sampling interval in seconds (the shell reads it).
    void setAccelerometerInterval(float interval) { m_interval = interval; }
    float getAccelerometerInterval() const { return m_interval; }
    // Platform entry point.
    void onAcceleration(double x, double y, double z, double timestamp);
    void onAcceleration(const Acceleration& sample);

private:
    std::vector<AccelerometerDelegate*> m_delegates;
    float m_interval = 1.0f / 60;
    int m_depth = 0;
};

// Keyboard (IME) notifications and the text-entry attachment.
class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();
    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);
    bool hasDelegate(const IMEDelegate* delegate) const;

    // Attaching asks canAttachWithIME (and the current one's
    // canDetachWithIME), then calls didDetachWithIME / didAttachWithIME.
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);
    IMEDelegate* getAttachedDelegate() const { return m_attached; }

    // Platform entry points.
    void dispatchInsertText(const char* text, size_t length);
    void dispatchDeleteBackward();
    const char* getContentText();
    void dispatchKeyboardWillShow(const IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(const IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(const IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(const IMEKeyboardNotificationInfo& info);

private:
    template <class F>
    void each(F f);
    std::vector<IMEDelegate*> m_delegates;
    IMEDelegate* m_attached = nullptr;
};

}  // namespace engine
