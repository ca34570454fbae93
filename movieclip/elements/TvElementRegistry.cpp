/*
 * Keeps one process-wide table of callbacks, filled through the setters and read by the code that
 * builds or classifies nodes. Text makers and their hooks are looked up by kind and come back as
 * pointers, null when absent; the other makers come back as references to functions that may be
 * empty.
 */
#include "movieclip/elements/TvElementRegistry.h"

#include <map>

namespace tavrin {

namespace {

struct TextKind {
    TvElementRegistry::TextNodeMaker maker;
    TvElementRegistry::AfterUpdateHook afterUpdate;
};

struct Registry {
    std::map<int, TextKind> textKinds;
    TvElementRegistry::ButtonMaker button;
    TvElementRegistry::NamedClipMaker buttonByName;
    TvElementRegistry::NamedClipMaker cellByName;
    TvElementRegistry::NodeKindCheck checks[TvElementRegistry::kNodeKindCount];
};

Registry& registry() {
    static Registry* r = new Registry();  // filled once at start-up, kept for the process
    return *r;
}

}  // namespace

// Replaces the whole entry of the kind, so registering again without a hook drops the earlier
// hook.
void TvElementRegistry::setTextNodeMaker(int kind, TextNodeMaker maker, AfterUpdateHook afterUpdate) {
    registry().textKinds[kind] = TextKind{std::move(maker), std::move(afterUpdate)};
}

// The pointer leads into the map: adding other kinds leaves it valid, but clear() does not, so it
// should not be kept. An entry with an empty maker counts as unregistered.
const TvElementRegistry::TextNodeMaker* TvElementRegistry::textNodeMaker(int kind) {
    auto it = registry().textKinds.find(kind);
    return it == registry().textKinds.end() || !it->second.maker ? nullptr : &it->second.maker;
}

const TvElementRegistry::AfterUpdateHook* TvElementRegistry::afterUpdateHook(int kind) {
    auto it = registry().textKinds.find(kind);
    return it == registry().textKinds.end() || !it->second.afterUpdate ? nullptr : &it->second.afterUpdate;
}

void TvElementRegistry::setButtonMaker(ButtonMaker maker) { registry().button = std::move(maker); }
// Test the result before calling it: an empty std::function throws when called.
const TvElementRegistry::ButtonMaker& TvElementRegistry::buttonMaker() { return registry().button; }
void TvElementRegistry::setButtonByNameMaker(NamedClipMaker maker) { registry().buttonByName = std::move(maker); }
const TvElementRegistry::NamedClipMaker& TvElementRegistry::buttonByNameMaker() { return registry().buttonByName; }
void TvElementRegistry::setTableViewCellByNameMaker(NamedClipMaker maker) { registry().cellByName = std::move(maker); }
const TvElementRegistry::NamedClipMaker& TvElementRegistry::tableViewCellByNameMaker() { return registry().cellByName; }

void TvElementRegistry::setNodeKindCheck(NodeKind kind, NodeKindCheck check) {
    if (kind >= 0 && kind < kNodeKindCount) registry().checks[kind] = std::move(check);
}

bool TvElementRegistry::isNodeOfKind(NodeKind kind, const engine::Node* node) {
    // The range test guards the array index, and a registered check is not called with a null
    // node.
    if (!node || kind < 0 || kind >= kNodeKindCount) return false;
    const NodeKindCheck& check = registry().checks[kind];
    return check && check(node);
}

void TvElementRegistry::clear() { registry() = Registry(); }

}  // namespace tavrin
