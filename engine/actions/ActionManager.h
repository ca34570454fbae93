#pragma once
// Runs the actions of every target once per frame (scheduled by the
// director at Scheduler::PRIORITY_ACTION_MANAGER). Targets and actions are
// kept (counted) while they have running actions. Actions may add or
// remove actions (their own included) and stop or remove their targets
// during the update: removed actions are not stepped again, and nothing
// is destroyed until the step that removed it returns.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    static ActionManager* create();
    ~ActionManager() override;
    CORVEL_SCRIPT_OBJECT("ActionManager", Ref);

    // Starts the action on the target. `paused` applies when the target has
    // no running action yet (otherwise the target's state is kept).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    size_t getTargetCount() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    std::vector<Node*> pauseAllRunningActions();
    void resumeTargets(const std::vector<Node*>& targets);

    // One frame.
    void update(float dt);

private:
    ActionManager() = default;
    struct Element;
    Element* find(const Node* target) const;
    void removeAt(Element* element, size_t index);
    void purge();

    std::vector<Element*> m_elements;  // in order of first action
    std::unordered_map<const Node*, Element*> m_index;
    bool m_updating = false;
    bool m_needsPurge = false;
};

}  // namespace engine
