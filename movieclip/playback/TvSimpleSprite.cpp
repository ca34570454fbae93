/*
 * Builds the display of one symbol frame out of cached elements. init resolves the symbol and
 * calls updateToFrame, which marks each cached record unused, claims or creates a record for each
 * element the frame shows, and finally takes unclaimed elements off the stage. Stretch changes and
 * resets go through updateToFrame as well, so it is the one place where children are matched to a
 * frame. Elements stay in the cache after leaving the stage. The tag-string functions find
 * children through the ids of the instance-name dictionary.
 */
#include "movieclip/playback/TvSimpleSprite.h"
#include "events/dispatch/TvBaseEventDispatcher.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "movieclip/elements/TvElementRegistry.h"
#include "movieclip/info/TvMovieClipElementKinds.h"
#include "movieclip/playback/TvMovieClip.h"
#include "movieclip/playback/TvSymbolLookup.h"

namespace tavrin {

bool TvSimpleSprite::_isUseDepth = true;
// Shared by all sprites, so nested sprites updated while it is set reset their reused elements
// too.
bool TvSimpleSprite::isGlobalForcedToReset = false;
TvStringIntDict* TvSimpleSprite::instanceNameStringToInt = nullptr;

namespace {

// Sprites whose frame is being built, outermost first.
std::vector<const TvSimpleSprite*>& spritesBeingBuilt() {
    static std::vector<const TvSimpleSprite*> stack;
    return stack;
}

struct BuildScope {
    explicit BuildScope(const TvSimpleSprite* s) { spritesBeingBuilt().push_back(s); }
    ~BuildScope() { spritesBeingBuilt().pop_back(); }
};

}  // namespace

TvSimpleSprite::TvSimpleSprite(const std::string& symbolName)
    : m_pSymbolName(std::make_unique<std::string>(symbolName)) {}
// A null name becomes an empty one because std::string cannot be built from null. The non-null
// m_pSymbolName is what makes init look the id up by name.
TvSimpleSprite::TvSimpleSprite(const char* symbolName)
    : m_pSymbolName(std::make_unique<std::string>(symbolName ? symbolName : "")) {}
TvSimpleSprite::TvSimpleSprite(int symbolId) : m_nSymbolId(symbolId) {}

TvSimpleSprite::~TvSimpleSprite() = default;

template <class S, class A>
static S* makeSprite(A arg) {
    auto* s = new S(arg);
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

TvSimpleSprite* TvSimpleSprite::node(const std::string& name) { return makeSprite<TvSimpleSprite>(name); }
TvSimpleSprite* TvSimpleSprite::node(const char* name) { return makeSprite<TvSimpleSprite>(name); }
TvSimpleSprite* TvSimpleSprite::node(int id) { return makeSprite<TvSimpleSprite>(id); }

TvStringIntDict* TvSimpleSprite::instanceNames() {
    return instanceNameStringToInt ? instanceNameStringToInt : instanceNameDictionary();
}

// The stack is searched first because a nested sprite shows its first frame in init, before it has
// a parent. The outermost sprite's ancestors are then added by walking up from the front of the
// stack. If 7 contains 9, asking for 7 while 9 is built in that frame gives true.
bool TvSimpleSprite::isSymbolBeingBuilt(int symbolId) {
    const auto& stack = spritesBeingBuilt();
    for (const TvSimpleSprite* s : stack)
        if (s->m_nSymbolId == symbolId) return true;
    if (stack.empty()) return false;
    for (engine::Node* p = stack.front()->getParent(); p; p = p->getParent()) {
        if (auto* s = dynamic_cast<TvSimpleSprite*>(p); s && s->m_nSymbolId == symbolId) return true;
    }
    return false;
}

bool TvSimpleSprite::init() {
    if (!TvBaseNode::init()) return false;
    if (m_pSymbolName) {
        int id = -1;
        if (!symbolNameDictionary()->getInt(*m_pSymbolName, &id)) {
            engine::log("TvSimpleSprite: unknown symbol \"%s\"", m_pSymbolName->c_str());
            return false;
        }
        // Must be set before updateToFrame below, since isSymbolBeingBuilt compares this id while
        // the frame is built.
        m_nSymbolId = id;
    }
    m_pSymbolInfo = lookUpSymbol(m_nSymbolId);
    if (!m_pSymbolInfo) {
        engine::log("TvSimpleSprite: symbol %d (\"%s\") cannot be loaded", m_nSymbolId, getSymbolLibNameStr().c_str());
        return false;
    }
    updateToFrame(0);
    return true;
}

// Only stores the factors; the callers follow with updateByInfo or updateByMotionInfo to put them
// into effect.
void TvSimpleSprite::applyStretch(TvMovieClipElement* element) const {
    if (!m_bStretch) return;
    element->m_fStretchX = m_fStretchX;
    element->m_fStretchY = m_fStretchY;
}

SymbolInstanceInfo* TvSimpleSprite::cachedRecord(int symbolNameId) const {
    for (const auto& entry : m_vInstanceCache)
        if (entry.first == symbolNameId) return entry.second.get();
    return nullptr;
}

SymbolInstanceInfo& TvSimpleSprite::cacheSlot(int symbolNameId) {
    if (SymbolInstanceInfo* record = cachedRecord(symbolNameId)) return *record;
    // Records are held by pointer, so the returned reference stays valid when the vector grows. A
    // new record is empty until add() is called on it.
    m_vInstanceCache.emplace_back(symbolNameId, std::make_unique<SymbolInstanceInfo>());
    return *m_vInstanceCache.back().second;
}

// Needs a single record, not a list, because it uses the record's own element. A node sitting
// under another parent is moved here without cleanup.
void TvSimpleSprite::placeElement(SymbolInstanceInfo& record, int z) {
    engine::Node* node = record.getElement()->getNode();
    if (!node) return;
    if (node->getParent() == this) {
        // Most frames keep an element's place: no re-sort then.
        if (node->getZOrder() != z) reorderChild(node, z);
    } else {
        if (node->getParent()) node->removeFromParentAndCleanup(false);
        addChild(node, z);
    }
}

void TvSimpleSprite::updateToFrame(int frame) {
    if (!m_pSymbolInfo) return;
    BuildScope scope(this);
    m_nShownFrame = frame;
    // Start of the claim cycle: what is still unused after the layers are done is no longer shown
    // and gets taken off.
    for (auto& entry : m_vInstanceCache) entry.second->forEach([](SymbolInstanceInfo& r) { r.m_bUsed = false; });

    const auto& layers = m_pSymbolInfo->layers;
    // Layers are walked from last to first, so the first ends on top. With 3 layers that all have
    // a key frame, z starts at -4 and runs -3, -2, -1. These stay below 0, under children added at
    // 0 or higher. A layer without a key frame at this frame uses up no z.
    int z = -static_cast<int>(layers.size()) - 1;
    for (auto layerIt = layers.rbegin(); layerIt != layers.rend(); ++layerIt) {
        TvMovieClipLayerInfo* layer = *layerIt;
        TvMovieClipKeyFrameInfo* key = layer->getKeyFrameInfoByFrameIndex(frame);
        if (!key) continue;
        ++z;

        // Tween: one element moving towards the one element of a later key frame.
        TvMovieClipKeyFrameInfo* toKey = nullptr;
        if (key->elements.size() == 1 && key->motionEndFrameIndex >= 0)
            toKey = layer->getKeyFrameInfoByFrameIndex(key->motionEndFrameIndex);
        // With key frames starting at 10 and 20, frame 13 gives a duration of 10 and an offset of
        // 3.
        const int duration = toKey ? toKey->startFrame - key->startFrame : 0;
        const int offset = frame - key->startFrame;
        // At offset 0, or when the two ends show different symbols, the plain path below shows the
        // key frame's elements as they are.
        if (toKey && toKey->elements.size() == 1 && duration > 0 && offset > 0 &&
            key->elements[0]->symbolNameId == toKey->elements[0]->symbolNameId) {
            TvMovieClipElementInfo* from = key->elements[0];
            TvMovieClipElementInfo* to = toKey->elements[0];
            // Gives each layer a band of 100: z -3 and depth 5 make -295, so depths 0 to 99 do not
            // reach into the next layer.
            const int elementZ = _isUseDepth ? z * 100 + from->depth : z;
            SymbolInstanceInfo* cached = cachedRecord(from->symbolNameId);
            SymbolInstanceInfo* record = cached ? cached->firstUnused() : nullptr;
            if (record) {
                // The flag is set for an element that left the stage, so it starts afresh on its
                // return, while one shown in the frame before keeps its state.
                if (record->m_bNeedReset || isGlobalForcedToReset) {
                    record->m_bNeedReset = false;
                    record->getElement()->doRest();
                }
                record->getElement()->setPInfo(from);
                applyStretch(record->getElement());
                record->getElement()->updateByMotionInfo(from, to, offset, duration);
                placeElement(*record, elementZ);
            } else {
                TvMovieClipElement* element = TvMovieClipElement::createElementByInfo(from);
                if (!element) continue;
                record = cacheSlot(from->symbolNameId).add(element);
                record->m_bNeedReset = false;
                placeElement(*record, elementZ);
                applyStretch(element);
                element->updateByMotionInfo(from, to, offset, duration);
            }
            record->m_bUsed = true;
            continue;
        }

        for (TvMovieClipElementInfo* info : key->elements) {
            const int elementZ = _isUseDepth ? z * 100 + info->depth : z;
            SymbolInstanceInfo* cached = cachedRecord(info->symbolNameId);
            // A name shown twice in one frame claims two records: the first use marks its record,
            // so the second gets another or, when none is free, a new element.
            SymbolInstanceInfo* record = cached ? cached->firstUnused() : nullptr;
            if (record) {
                TvMovieClipElement* element = record->getElement();
                if (record->m_bNeedReset || isGlobalForcedToReset) {
                    record->m_bNeedReset = false;
                    element->doRest();
                }
                element->setPInfo(info);
                applyStretch(element);
                element->updateByInfo();
                placeElement(*record, elementZ);
            } else {
                TvMovieClipElement* element = TvMovieClipElement::createElementByInfo(info);
                // Skipped before cacheSlot is called, so a failed element leaves no empty record
                // behind.
                if (!element) continue;
                record = cacheSlot(info->symbolNameId).add(element);
                // New elements need no reset. Clearing the flag also marks the element as on
                // stage, which the removal pass relies on to call removeFromStage.
                record->m_bNeedReset = false;
                placeElement(*record, elementZ);
                // Kept so that restretchScale9 can resize the node later without searching for it.
                if (info->type == kElementScale9Bitmap && element->getNode()) {
                    m_pScale9Node = element->getNode();
                    m_pScale9Info = info;
                }
                // Creation is given only the info, not this sprite's stretch, so a stretched
                // sprite has to update the new element once more.
                if (m_bStretch) {
                    applyStretch(element);
                    element->updateByInfo();
                }
            }
            record->m_bUsed = true;
        }
    }

    for (auto& entry : m_vInstanceCache) {
        entry.second->forEach([this](SymbolInstanceInfo& r) {
            if (r.m_bUsed) return;
            TvMovieClipElement* element = r.getElement();
            // Elements already off stage have the flag set, so removeFromStage runs once per
            // departure and not at each later frame.
            if (!r.m_bNeedReset) {
                r.m_bNeedReset = true;
                element->removeFromStage();
            }
            if (engine::Node* node = element->getNode(); node && node->getParent() == this) removeChild(node, true);
        });
    }
}

void TvSimpleSprite::resetToFrame(int frame) {
    // Saved rather than simply cleared afterwards, so that a resetToFrame nested in another does
    // not end the outer one's reset early.
    const bool saved = isGlobalForcedToReset;
    isGlobalForcedToReset = true;
    updateToFrame(frame);
    isGlobalForcedToReset = saved;
}

void TvSimpleSprite::restretchScale9() {
    // Computed from the info's unstretched size, so repeated calls do not add up: a width of 100
    // becomes 150 at 1.5 and then 200 at 2.
    if (m_pScale9Node && m_pScale9Info)
        m_pScale9Node->setContentSize(m_pScale9Info->size.width * m_fStretchX,
                                      m_pScale9Info->size.height * m_fStretchY);
    // Rebuilds the shown frame to pass the new factors to its elements, without forcing a reset.
    // Before any frame was shown there is nothing to rebuild.
    if (m_nShownFrame >= 0) updateToFrame(m_nShownFrame);
}

void TvSimpleSprite::setStretchX(float x) {
    m_bStretch = true;
    m_fStretchX = x;
    restretchScale9();
}

void TvSimpleSprite::setStretchY(float y) {
    m_bStretch = true;
    m_fStretchY = y;
    restretchScale9();
}

size_t TvSimpleSprite::cachedElementCount() const {
    size_t n = 0;
    for (auto& entry : m_vInstanceCache) entry.second->forEach([&n](SymbolInstanceInfo&) { ++n; });
    return n;
}

void TvSimpleSprite::addChildByTagStr(engine::Node* child, int z, const std::string& tagStr) {
    if (!child) return;
    addChild(child, z, idOfName(instanceNames(), tagStr));
}

void TvSimpleSprite::removeChildByTagStr(const std::string& tagStr, bool cleanup) {
    int tag = 0;
    // An unknown name removes nothing; without the check, tag 0 would be used.
    if (instanceNames()->getInt(tagStr, &tag)) removeChildByTag(tag, cleanup);
}

engine::Node* TvSimpleSprite::getChildByTagStr(const std::string& tagStr) const {
    int tag = 0;
    return instanceNames()->getInt(tagStr, &tag) ? getChildByTag(tag) : nullptr;
}

void TvSimpleSprite::setTagStr(const std::string& tagStr) { setTag(idOfName(instanceNames(), tagStr)); }

engine::Node* TvSimpleSprite::getChildByLongTagStr(const std::string& path) const {
    if (path.empty()) return nullptr;
    const engine::Node* node = this;
    size_t start = 0;
    // For "a.b" the first round looks up "a" and moves start to 2, the second looks up "b" and
    // finds no further dot, so it ends. A missing child makes node null, which ends the walk with
    // null.
    while (node) {
        const size_t dot = path.find('.', start);
        const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        int tag = 0;
        if (!instanceNames()->getInt(part, &tag)) return nullptr;
        node = node->getChildByTag(tag);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return const_cast<engine::Node*>(node);
}

engine::Sprite* TvSimpleSprite::getChildSpriteByLongTagStr(const std::string& path) const {
    // A missing node and a node of another class both give null, so callers cannot tell them
    // apart.
    return dynamic_cast<engine::Sprite*>(getChildByLongTagStr(path));
}
TvSimpleSprite* TvSimpleSprite::getChildSimpleSpriteByLongTagStr(const std::string& path) const {
    // Movie clips pass this cast too, as they derive from the simple sprite.
    return dynamic_cast<TvSimpleSprite*>(getChildByLongTagStr(path));
}
TvMovieClip* TvSimpleSprite::getChildMovieClipByLongTagStr(const std::string& path) const {
    return dynamic_cast<TvMovieClip*>(getChildByLongTagStr(path));
}

namespace {
// The result stays a plain engine::Node, so the caller does the cast to the concrete class.
engine::Node* ofKind(engine::Node* node, TvElementRegistry::NodeKind kind) {
    return TvElementRegistry::isNodeOfKind(kind, node) ? node : nullptr;
}
}  // namespace

engine::Node* TvSimpleSprite::getChildButtonByLongTagStr(const std::string& path) const {
    return ofKind(getChildByLongTagStr(path), TvElementRegistry::kButton);
}
engine::Node* TvSimpleSprite::getChildTextByLongTagStr(const std::string& path) const {
    return ofKind(getChildByLongTagStr(path), TvElementRegistry::kText);
}
engine::Node* TvSimpleSprite::getChildNumerTextByLongTagStr(const std::string& path) const {
    return ofKind(getChildByLongTagStr(path), TvElementRegistry::kNumberText);
}
engine::Node* TvSimpleSprite::getChildInputTextByLongTagStr(const std::string& path) const {
    return ofKind(getChildByLongTagStr(path), TvElementRegistry::kInputText);
}

std::string TvSimpleSprite::getSymbolLibNameStr() const {
    // Needs only the name or the id, not the symbol info, so init can use it in its log line when
    // loading fails.
    if (m_pSymbolName) return *m_pSymbolName;
    const char* name = symbolNameDictionary()->getStringFromInt(m_nSymbolId);
    return name ? name : "";
}

TvSimpleSprite* TvSimpleSprite::getSimpleSpriteParent() const {
    // Starts at the parent, so the sprite does not find itself, and passes over plain nodes in
    // between.
    for (engine::Node* p = getParent(); p; p = p->getParent())
        if (auto* s = dynamic_cast<TvSimpleSprite*>(p)) return s;
    return nullptr;
}

}  // namespace tavrin
