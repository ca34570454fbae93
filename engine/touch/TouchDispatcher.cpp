/*
 * Turns raw platform touches into counted Touch objects and delivers them to registered delegates,
 * targeted ones first and standard ones with whatever is left; accelerometer samples and keyboard
 * events are passed on here too. Input enters through handle(), which keeps the active touches by
 * id, and goes on to dispatch(), which walks the handler lists. Callbacks may change the
 * registrations, so during a dispatch such changes are only flagged or queued, and applyPending()
 * carries them out when the outermost dispatch ends. The accelerometer and keyboard dispatchers
 * keep plain pointer lists, each with its own way of coping with changes during delivery.
 */
#include "engine/touch/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"

namespace engine {

// One registration, with either targeted or standard set by the add methods. It is shared so that
// a snapshot held by a running dispatch keeps the record alive after it has left the lists.
struct TouchDispatcher::Handler {
    TargetedTouchDelegate* targeted = nullptr;
    StandardTouchDelegate* standard = nullptr;
    int priority = 0;
    bool swallows = false;
    // Grows with every add and puts queued handlers in order in applyPending().
    uint64_t sequence = 0;
    // Set in place of erasing at once; the dispatch loops check it before each call, even on an
    // older snapshot.
    bool removed = false;
    std::vector<Touch*> claimed;  // not counted: the dispatcher keeps active touches
    // Untyped identity, so that forget() can serve both kinds of delegate.
    const void* key() const {
        return targeted ? static_cast<const void*>(targeted) : static_cast<const void*>(standard);
    }
};

TouchDispatcher* TouchDispatcher::getInstance() {
    // Held through a plain pointer, so no destructor runs for it at program exit.
    static TouchDispatcher* dispatcher = new TouchDispatcher();
    return dispatcher;
}

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    // Each entry owns the reference that handle() retained for it.
    for (auto& entry : m_activeTouches) entry.second->release();
}

// Lower numbers are served first, and a newcomer goes behind its equals: adding priority 0 to -1,
// 0, 0, 3 puts it at index 3, just before the 3.
void TouchDispatcher::insertSorted(std::vector<std::shared_ptr<Handler>>& list, std::shared_ptr<Handler> handler) {
    auto pos = std::upper_bound(list.begin(), list.end(), handler->priority,
                                [](int p, const std::shared_ptr<Handler>& h) { return p < h->priority; });
    list.insert(pos, std::move(handler));
}

// Flags the handlers instead of erasing them, as a dispatch further up the stack may be walking
// them. The queue is searched too, so an add and a remove within one dispatch cancel out.
void TouchDispatcher::forget(const void* delegate) {
    auto mark = [&](std::vector<std::shared_ptr<Handler>>& list) {
        for (auto& h : list) {
            if (h->key() == delegate) h->removed = true;
        }
    };
    mark(m_targeted);
    mark(m_standard);
    mark(m_pendingAdds);
    if (!m_locked) applyPending();
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    // Flagged handlers do not count here, so a delegate removed during a dispatch can be added
    // again within the same one.
    if (hasDelegate(delegate)) {
        log("engine: TouchDispatcher: the targeted delegate is already registered");
        return;
    }
    auto h = std::make_shared<Handler>();
    h->targeted = delegate;
    h->priority = priority;
    h->swallows = swallowsTouches;
    h->sequence = ++m_nextSequence;
    // A delegate added from a callback waits in the queue and gets nothing from the batch now
    // being delivered.
    if (m_locked) {
        m_pendingAdds.push_back(h);
    } else {
        insertSorted(m_targeted, h);
    }
}

// Works like the targeted version but has no swallow flag: standard delegates never take touches
// away from one another.
void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    if (hasDelegate(delegate)) {
        log("engine: TouchDispatcher: the standard delegate is already registered");
        return;
    }
    auto h = std::make_shared<Handler>();
    h->standard = delegate;
    h->priority = priority;
    h->sequence = ++m_nextSequence;
    if (m_locked) {
        m_pendingAdds.push_back(h);
    } else {
        insertSorted(m_standard, h);
    }
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    if (delegate) forget(delegate);
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate) {
    if (delegate) forget(delegate);
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&m_targeted, &m_standard, &m_pendingAdds}) {
        for (auto& h : *list) h->removed = true;
    }
    if (!m_locked) applyPending();
}

// Swaps the handler for a copy with the new priority, because changing it in place would leave the
// list unsorted. The copy takes over the claimed touches and the sequence number, and goes to the
// queue rather than into the list being iterated.
void TouchDispatcher::setPriority(TargetedTouchDelegate* delegate, int priority) {
    for (auto& h : m_targeted) {
        if (h->targeted == delegate && !h->removed) {
            // Copied before the original is flagged; otherwise the copy would carry the flag and
            // be dropped as well.
            auto copy = std::make_shared<Handler>(*h);
            copy->priority = priority;
            h->removed = true;
            m_pendingAdds.push_back(copy);
        }
    }
    if (!m_locked) applyPending();
}

void TouchDispatcher::setPriority(StandardTouchDelegate* delegate, int priority) {
    for (auto& h : m_standard) {
        if (h->standard == delegate && !h->removed) {
            auto copy = std::make_shared<Handler>(*h);
            copy->priority = priority;
            h->removed = true;
            m_pendingAdds.push_back(copy);
        }
    }
    if (!m_locked) applyPending();
}

bool TouchDispatcher::hasDelegate(const TargetedTouchDelegate* delegate) const {
    // The queue counts as registered too, which stops a second add of the same delegate during one
    // dispatch.
    for (auto* list : {&m_targeted, &m_pendingAdds}) {
        for (auto& h : *list) {
            if (h->targeted == delegate && !h->removed) return true;
        }
    }
    return false;
}

bool TouchDispatcher::hasDelegate(const StandardTouchDelegate* delegate) const {
    for (auto* list : {&m_standard, &m_pendingAdds}) {
        for (auto& h : *list) {
            if (h->standard == delegate && !h->removed) return true;
        }
    }
    return false;
}

// Brings the lists up to date: flagged handlers go out, queued ones come in. Callers run it only
// while unlocked.
void TouchDispatcher::applyPending() {
    auto removed = [](const std::shared_ptr<Handler>& h) { return h->removed; };
    m_targeted.erase(std::remove_if(m_targeted.begin(), m_targeted.end(), removed), m_targeted.end());
    m_standard.erase(std::remove_if(m_standard.begin(), m_standard.end(), removed), m_standard.end());
    std::vector<std::shared_ptr<Handler>> pending;
    pending.swap(m_pendingAdds);
    // Equal priorities keep the order of registration.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const std::shared_ptr<Handler>& a, const std::shared_ptr<Handler>& b) {
                         return a->sequence < b->sequence;
                     });
    for (auto& h : pending) {
        // A queued handler may have been removed again while it waited.
        if (h->removed) continue;
        insertSorted(h->targeted ? m_targeted : m_standard, h);
    }
}

// Delivers one batch of a single phase. Each touch is offered to the targeted handlers in priority
// order, and the touches not swallowed then go to the standard handlers as one group. A callback
// may start another dispatch, so the lock state is saved on entry and restored at the end.
void TouchDispatcher::dispatch(const std::vector<Touch*>& touches, TouchEvent* event, Phase phase) {
    if (touches.empty()) return;
    bool wasLocked = m_locked;
    m_locked = true;
    // Keep the touches and the event alive whatever the delegates do.
    for (Touch* t : touches) t->retain();
    if (event) event->retain();

    // Swallowed touches are taken out of this copy; the original list is still needed for the
    // releases at the end.
    std::vector<Touch*> remaining = touches;
    const std::vector<std::shared_ptr<Handler>> targeted = m_targeted;  // snapshot
    if (!targeted.empty()) {
        for (Touch* touch : touches) {
            for (const auto& h : targeted) {
                // Read afresh for every touch, since an earlier callback may have removed this
                // delegate.
                if (h->removed) continue;
                bool claimed = false;
                if (phase == Phase::BEGAN) {
                    claimed = h->targeted->onTouchBegan(touch, event);
                    // A delegate that removed itself inside the callback gets no claim recorded,
                    // yet its true answer still counts for swallowing below.
                    if (claimed && !h->removed) h->claimed.push_back(touch);
                } else {
                    // Later phases reach only the handlers that claimed this touch when it began.
                    auto it = std::find(h->claimed.begin(), h->claimed.end(), touch);
                    if (it != h->claimed.end()) {
                        claimed = true;
                        if (phase == Phase::MOVED) {
                            h->targeted->onTouchMoved(touch, event);
                        } else {
                            // The claim is dropped before the callback, so the iterator is no
                            // longer needed once delegate code runs.
                            h->claimed.erase(it);
                            if (phase == Phase::ENDED) {
                                h->targeted->onTouchEnded(touch, event);
                            } else {
                                h->targeted->onTouchCancelled(touch, event);
                            }
                        }
                    }
                }
                // With a swallowing handler at -1 and another at 0, a claim by the first means the
                // second is never asked and the standard delegates do not see the touch. The
                // recorded claim gives the same result in the later phases.
                if (claimed && h->swallows) {
                    remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                    break;
                }
            }
        }
    }

    if (!remaining.empty()) {
        const std::vector<std::shared_ptr<Handler>> standard = m_standard;
        for (const auto& h : standard) {
            if (h->removed) continue;
            switch (phase) {
                case Phase::BEGAN: h->standard->onTouchesBegan(remaining, event); break;
                case Phase::MOVED: h->standard->onTouchesMoved(remaining, event); break;
                case Phase::ENDED: h->standard->onTouchesEnded(remaining, event); break;
                case Phase::CANCELLED: h->standard->onTouchesCancelled(remaining, event); break;
            }
        }
    }

    // Restored rather than cleared: a nested dispatch must leave the lists locked for the outer
    // one.
    m_locked = wasLocked;
    if (!m_locked) applyPending();
    if (event) event->release();
    // Comes last, because this may be the final reference to a touch.
    for (Touch* t : touches) t->release();
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches, TouchEvent* event) {
    dispatch(touches, event, Phase::BEGAN);
}
void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches, TouchEvent* event) {
    dispatch(touches, event, Phase::MOVED);
}
void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches, TouchEvent* event) {
    dispatch(touches, event, Phase::ENDED);
}
void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches, TouchEvent* event) {
    dispatch(touches, event, Phase::CANCELLED);
}

// Maps one batch of platform inputs to Touch objects by id and dispatches them together. A begin
// creates the entry, a move updates it, and an end or cancel takes it out. Inputs that match no
// active touch are skipped, and a batch left empty dispatches nothing.
void TouchDispatcher::handle(const std::vector<TouchInput>& inputs, Phase phase) {
    if (!m_dispatchEvents) return;
    GLView* view = Director::getInstance()->getOpenGLView();
    std::vector<Touch*> touches;
    std::vector<Touch*> finished;
    for (const TouchInput& in : inputs) {
        // Without a view the coordinates are used as they come.
        Point p = view ? view->convertFrameToView(in.x, in.y) : Point(in.x, in.y);
        auto it = m_activeTouches.find(in.id);
        if (phase == Phase::BEGAN) {
            if (it != m_activeTouches.end()) {
                log("engine: TouchDispatcher: touch %ld began twice; ignored", static_cast<long>(in.id));
                continue;
            }
            Touch* t = Touch::create(in.id, p.x, p.y);
            // create() returns an autoreleased object; this reference belongs to the map and keeps
            // the touch alive between batches.
            t->retain();
            m_activeTouches.emplace(in.id, t);
            touches.push_back(t);
        } else {
            if (it == m_activeTouches.end()) continue;  // never began (or already ended)
            Touch* t = it->second;
            // Done for ends and cancels too, so delegates see the final position.
            t->moveTo(p.x, p.y);
            touches.push_back(t);
            if (phase != Phase::MOVED) {
                // Erased before the dispatch, so the id is already free when the callbacks run.
                m_activeTouches.erase(it);
                finished.push_back(t);  // the reference moves here
            }
        }
    }
    if (!touches.empty()) {
        TouchEvent::Phase ep = phase == Phase::BEGAN   ? TouchEvent::Phase::BEGAN
                               : phase == Phase::MOVED ? TouchEvent::Phase::MOVED
                               : phase == Phase::ENDED ? TouchEvent::Phase::ENDED
                                                       : TouchEvent::Phase::CANCELLED;
        dispatch(touches, TouchEvent::create(ep), phase);
    }
    // Given up only after the callbacks have finished with the touches.
    for (Touch* t : finished) t->release();
}

void TouchDispatcher::handleTouchesBegin(const std::vector<TouchInput>& touches) { handle(touches, Phase::BEGAN); }
void TouchDispatcher::handleTouchesMove(const std::vector<TouchInput>& touches) { handle(touches, Phase::MOVED); }
void TouchDispatcher::handleTouchesEnd(const std::vector<TouchInput>& touches) { handle(touches, Phase::ENDED); }
void TouchDispatcher::handleTouchesCancel(const std::vector<TouchInput>& touches) {
    handle(touches, Phase::CANCELLED);
}

// Joins three parallel arrays, each of which must hold at least count elements. A count of zero or
// less gives an empty list.
static std::vector<TouchInput> toInputs(int count, const intptr_t ids[], const float xs[], const float ys[]) {
    std::vector<TouchInput> v;
    for (int i = 0; i < count; ++i) v.push_back(TouchInput{ids[i], xs[i], ys[i]});
    return v;
}

void TouchDispatcher::handleTouchesBegin(int count, const intptr_t ids[], const float xs[], const float ys[]) {
    handle(toInputs(count, ids, xs, ys), Phase::BEGAN);
}
void TouchDispatcher::handleTouchesMove(int count, const intptr_t ids[], const float xs[], const float ys[]) {
    handle(toInputs(count, ids, xs, ys), Phase::MOVED);
}
void TouchDispatcher::handleTouchesEnd(int count, const intptr_t ids[], const float xs[], const float ys[]) {
    handle(toInputs(count, ids, xs, ys), Phase::ENDED);
}
void TouchDispatcher::handleTouchesCancel(int count, const intptr_t ids[], const float xs[], const float ys[]) {
    handle(toInputs(count, ids, xs, ys), Phase::CANCELLED);
}

// Ends every active touch at its last known position. The local list takes over the map's
// references, and the map is emptied before any callback runs, so later moves or ends for these
// ids are ignored.
void TouchDispatcher::cancelAllTouches() {
    if (m_activeTouches.empty()) return;
    std::vector<Touch*> touches;
    for (auto& entry : m_activeTouches) touches.push_back(entry.second);
    m_activeTouches.clear();
    dispatch(touches, TouchEvent::create(TouchEvent::Phase::CANCELLED), Phase::CANCELLED);
    for (Touch* t : touches) t->release();
}

// ---- Accelerometer -------------------------------------------------------------

Accelerometer* Accelerometer::getInstance() {
    static Accelerometer* a = new Accelerometer();
    return a;
}

void Accelerometer::addDelegate(AccelerometerDelegate* delegate) {
    if (delegate && !hasDelegate(delegate)) m_delegates.push_back(delegate);
}

void Accelerometer::removeDelegate(AccelerometerDelegate* delegate) {
    auto it = std::find(m_delegates.begin(), m_delegates.end(), delegate);
    // Nulling the slot keeps the indexes steady for an onAcceleration() loop that may be running.
    if (it != m_delegates.end()) *it = nullptr;  // compacted after dispatch
    if (m_depth == 0) m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), nullptr), m_delegates.end());
}

// Replaces all delegates with one. During a delivery to two delegates the list becomes null, null,
// new; the running loop stops after its original two slots, so the new one first hears the next
// sample.
void Accelerometer::setDelegate(AccelerometerDelegate* delegate) {
    for (auto& d : m_delegates) d = nullptr;
    if (m_depth == 0) m_delegates.clear();
    if (delegate) m_delegates.push_back(delegate);
}

bool Accelerometer::hasDelegate(const AccelerometerDelegate* delegate) const {
    // The null check matters because removed slots hold null during a delivery and a search for
    // null would find them.
    return delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void Accelerometer::onAcceleration(double x, double y, double z, double timestamp) {
    Acceleration a;
    a.x = x;
    a.y = y;
    a.z = z;
    a.timestamp = timestamp;
    onAcceleration(a);
}

// The depth counts nested deliveries, and only the outermost one compacts the list, as an inner
// one would shift the slots under the outer loop.
void Accelerometer::onAcceleration(const Acceleration& sample) {
    ++m_depth;
    const size_t n = m_delegates.size();
    for (size_t i = 0; i < n && i < m_delegates.size(); ++i) {
        if (m_delegates[i]) m_delegates[i]->didAccelerate(sample);
    }
    if (--m_depth == 0) {
        m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), nullptr), m_delegates.end());
    }
}

// ---- IME -----------------------------------------------------------------------

IMEDispatcher* IMEDispatcher::getInstance() {
    static IMEDispatcher* d = new IMEDispatcher();
    return d;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (delegate && !hasDelegate(delegate)) m_delegates.push_back(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    auto it = std::find(m_delegates.begin(), m_delegates.end(), delegate);
    // Erasing at once is fine here, because each() walks a copy of the list.
    if (it != m_delegates.end()) m_delegates.erase(it);
    // The attachment ends without a didDetachWithIME() call.
    if (m_attached == delegate) m_attached = nullptr;
}

bool IMEDispatcher::hasDelegate(const IMEDelegate* delegate) const {
    return delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

// Moves the keyboard to a new delegate. The current holder may refuse to let go, then the newcomer
// may refuse to take over; either refusal changes nothing. Asking again for the attached delegate
// succeeds without any callback.
bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate) return false;
    if (m_attached == delegate) return true;
    if (m_attached && !m_attached->canDetachWithIME()) return false;
    if (!delegate->canAttachWithIME()) return false;
    IMEDelegate* old = m_attached;
    // Switched before the callbacks, so both of them already see the new holder.
    m_attached = delegate;
    if (old) old->didDetachWithIME();
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || m_attached != delegate) return false;
    if (!delegate->canDetachWithIME()) return false;
    // Cleared first, so the callback finds nothing attached and may attach another delegate.
    m_attached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t length) {
    // Null or empty text never reaches the delegate.
    if (m_attached && text && length) m_attached->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (m_attached) m_attached->deleteBackward();
}

const char* IMEDispatcher::getContentText() { return m_attached ? m_attached->getContentText() : ""; }

// Calls f for each delegate registered at the start. The check against the live list skips one
// that an earlier callback removed, whose pointer may no longer be valid; one added meanwhile
// waits for the next notification.
template <class F>
void IMEDispatcher::each(F f) {
    std::vector<IMEDelegate*> snapshot = m_delegates;
    for (IMEDelegate* d : snapshot) {
        if (hasDelegate(d)) f(d);
    }
}

void IMEDispatcher::dispatchKeyboardWillShow(const IMEKeyboardNotificationInfo& info) {
    each([&](IMEDelegate* d) { d->keyboardWillShow(info); });
}
void IMEDispatcher::dispatchKeyboardDidShow(const IMEKeyboardNotificationInfo& info) {
    each([&](IMEDelegate* d) { d->keyboardDidShow(info); });
}
void IMEDispatcher::dispatchKeyboardWillHide(const IMEKeyboardNotificationInfo& info) {
    each([&](IMEDelegate* d) { d->keyboardWillHide(info); });
}
void IMEDispatcher::dispatchKeyboardDidHide(const IMEKeyboardNotificationInfo& info) {
    each([&](IMEDelegate* d) { d->keyboardDidHide(info); });
}

}  // namespace engine
