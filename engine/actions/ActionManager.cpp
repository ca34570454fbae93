/*
 * Keeps a list of elements, one for each target with its actions, and steps them in order of first
 * action. m_index finds the live element of a target, while m_elements also holds emptied ones
 * until purge deletes them. During an update, removal only clears slots and sets flags, so the
 * loops stay valid while actions add or remove others. purge then compacts the lists and drops the
 * last references to targets, at the end of the outermost update or at the start of the next one.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"

namespace engine {

// A target can have two of these for a while: when its last action goes during an update, the old
// element leaves the index but stays listed, and a newly added action gets a fresh element with
// its own reference to the target.
struct ActionManager::Element {
    Node* target = nullptr;           // counted while listed
    std::vector<Action*> actions;     // counted; null = removed during the update
    bool paused = false;
    bool removed = false;             // no live actions; purge pending
};

ActionManager* ActionManager::create() {
    ActionManager* m = new ActionManager();
    m->autorelease();
    return m;
}

ActionManager::~ActionManager() {
    for (Element* e : m_elements) {
        for (Action* a : e->actions) {
            if (a) a->release();
        }
        if (e->target) e->target->release();
        delete e;
    }
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        e = new Element();
        e->target = target;
        target->retain();
        e->paused = paused;
        m_elements.push_back(e);
        m_index.emplace(target, e);
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
        log("engine: ActionManager::addAction: the action already runs on this target");
        return;
    }
    action->retain();
    e->actions.push_back(action);
    // Runs after the action is listed, so code called from here can already find it by tag.
    action->startWithTarget(target);
}

// Common end of the removal paths. It does not call stop(); callers that want it must do so first.
void ActionManager::removeAt(Element* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    if (m_updating) {
        // update walks this vector by index. Clearing slot 1 of [a, b, c] leaves [a, null, c], so
        // c is still reached at index 2; erasing would shift it and skip its step.
        e->actions[index] = nullptr;
        m_needsPurge = true;
    } else {
        e->actions.erase(e->actions.begin() + static_cast<long>(index));
    }
    a->release();  // a step in progress holds its own reference
    for (Action* other : e->actions) {
        if (other) return;
    }
    // No action left: forget the target now; the element itself is
    // deleted by the next purge (cheap, once per update).
    e->removed = true;
    m_index.erase(e->target);
    m_needsPurge = true;
    if (!m_updating) {
        Node* target = e->target;
        // Cleared before the release so that the later purge does not release the target a second
        // time.
        e->target = nullptr;
        target->release();  // may destroy it; its destructor finds nothing here
    }
}

void ActionManager::removeAllActions() {
    // Emptied elements stay in the vector until a purge, so the index keeps its place; their
    // targets are no longer found and are passed over.
    for (size_t i = 0; i < m_elements.size(); ++i) removeAllActionsFromTarget(m_elements[i]->target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    // Goes from the back, so erasing a slot does not move those still to be visited.
    for (size_t i = e->actions.size(); i-- > 0;) {
        if (i < e->actions.size() && e->actions[i]) {
            e->actions[i]->stop();
            // stop() may have removed actions itself, so the index is checked again; removeAt
            // ignores a slot that is already null.
            if (i < e->actions.size()) removeAt(e, i);
        }
        if (!find(target)) return;  // purged
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The search is limited to the element of the action's original target. The action is dropped
    // without stop().
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] == action) {
            removeAt(e, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        Action* a = e->actions[i];
        if (a && a->getTag() == tag && a->getOriginalTarget() == target) {
            removeAt(e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = e->actions.size(); i-- > 0;) {
        if (!find(target)) return;
        if (i < e->actions.size() && e->actions[i] && e->actions[i]->getTag() == tag) removeAt(e, i);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (Action* a : e->actions) n += a ? 1 : 0;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (Element* e : m_elements) {
        for (Action* a : e->actions) n += a ? 1 : 0;
    }
    return n;
}

size_t ActionManager::getTargetCount() const {
    size_t n = 0;
    // Emptied elements that await a purge are not counted.
    for (Element* e : m_elements) n += e->removed ? 0 : 1;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

// Returns only the targets paused by this call, so handing the list to resumeTargets leaves those
// paused earlier as they were. The pointers are not retained; resuming uses them just as lookup
// keys, and a target without actions is ignored.
std::vector<Node*> ActionManager::pauseAllRunningActions() {
    std::vector<Node*> paused;
    for (Element* e : m_elements) {
        if (!e->paused && !e->removed) {
            e->paused = true;
            paused.push_back(e->target);
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const std::vector<Node*>& targets) {
    for (Node* t : targets) resumeTarget(t);
}

void ActionManager::purge() {
    m_needsPurge = false;
    std::vector<Node*> released;
    for (Element* e : m_elements) {
        if (!e->removed) {
            e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        }
    }
    // A partition keeps the removed pointers intact behind the live ones, so they can still be
    // deleted, and being stable it preserves the stepping order. Removed elements hold no live
    // actions, so only their targets need releasing.
    auto keep = std::stable_partition(m_elements.begin(), m_elements.end(), [](Element* e) { return !e->removed; });
    for (auto it = keep; it != m_elements.end(); ++it) {
        if ((*it)->target) released.push_back((*it)->target);
        delete *it;
    }
    m_elements.erase(keep, m_elements.end());
    // Releasing a target may destroy it, and its destructor calls back
    // into this manager: do it once the lists are consistent.
    for (Node* n : released) n->release();
}

void ActionManager::update(float dt) {
    // Handles removals made between frames, which leave empty elements behind.
    if (!m_updating && m_needsPurge) purge();
    // An action may call update again from its step. The inner call must not purge, as the outer
    // loop still holds element pointers and indices.
    bool nested = m_updating;
    m_updating = true;
    // Taken once, so targets first added during this update wait for the next one.
    const size_t count = m_elements.size();
    for (size_t i = 0; i < count && i < m_elements.size(); ++i) {
        Element* e = m_elements[i];
        if (e->paused || e->removed) continue;
        // Actions added during this update start stepping next frame.
        const size_t actionCount = e->actions.size();
        for (size_t j = 0; j < actionCount && j < e->actions.size(); ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            // The step may remove the action, which releases the manager's reference; this one
            // keeps it alive until the isDone and stop calls are over.
            a->retain();
            a->step(dt);
            // A changed slot means the step removed the action, so it is not stopped or removed
            // again. The same check follows stop(), which can also remove it.
            if (e->actions[j] == a && a->isDone()) {
                a->stop();
                if (e->actions[j] == a) removeAt(e, j);
            }
            a->release();
            // If a step pauses the target, its remaining actions are held back within this same
            // frame.
            if (e->removed || e->paused) break;
        }
    }
    m_updating = nested;
    if (!m_updating && m_needsPurge) purge();
}

}  // namespace engine
