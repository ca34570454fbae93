#pragma once
// A node showing one frame of a symbol: for a frame index it resolves each
// layer's key frame, makes or reuses one element per element info, places
// their nodes as children in layer order and takes off what the frame no
// longer shows. Elements are cached by symbol name and keep their state
// while off stage; they are reset when shown again.

#include <map>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "engine/base/SortableObject.h"
#include "events/node/TvBaseNode.h"
#include "host/constants/TvStringIntDict.h"
#include "movieclip/info/TvMovieClipSymbolInfo.h"
#include "movieclip/playback/SymbolInstanceInfo.h"

namespace engine {
class Sprite;
}

namespace tavrin {

class TvMovieClip;

class TvSimpleSprite : public TvBaseNode, public engine::SortableObject {
public:
    CORVEL_SCRIPT_OBJECT("TvSimpleSprite", TvBaseNode);

    explicit TvSimpleSprite(const std::string& symbolName);
    explicit TvSimpleSprite(const char* symbolName);
    explicit TvSimpleSprite(int symbolId);
    ~TvSimpleSprite() override;

    // Made, initialised and autoreleased; null when init fails.
    static TvSimpleSprite* node(const std::string& symbolName);
    static TvSimpleSprite* node(const char* symbolName);
    static TvSimpleSprite* node(int symbolId);

    // Resolves the symbol (loading its file when needed) and shows frame
    // 0; false for an unknown name or a symbol no file defines.
    bool init() override;

    // Shows frame `frame` of the symbol.
    virtual void updateToFrame(int frame);
    // The same, resetting every reused element.
    virtual void resetToFrame(int frame);

    // Stretch: while on, every element's position is multiplied by it.
    void setStretchX(float x);
    void setStretchY(float y);
    float getStretchX() const { return m_fStretchX; }
    float getStretchY() const { return m_fStretchY; }
    bool getIsStretch() const { return m_bStretch; }

    // Free slot for list widgets; reset() sets it to -1.
    int getIdx() const { return m_nIdx; }
    void setIdx(int idx) { m_nIdx = idx; }
    virtual void reset() { m_nIdx = -1; }

    // Children by instance name (the tag is the name's id).
    void addChildByTagStr(engine::Node* child, int z, const std::string& tagStr);
    void removeChildByTagStr(const std::string& tagStr, bool cleanup);
    engine::Node* getChildByTagStr(const std::string& tagStr) const;
    void setTagStr(const std::string& tagStr);
    // Descends through the children named by the parts of "a.b.c"; null
    // when a part is unknown or missing, or the path is empty.
    engine::Node* getChildByLongTagStr(const std::string& path) const;
    // The same, null unless the node is of the class named.
    engine::Sprite* getChildSpriteByLongTagStr(const std::string& path) const;
    TvSimpleSprite* getChildSimpleSpriteByLongTagStr(const std::string& path) const;
    TvMovieClip* getChildMovieClipByLongTagStr(const std::string& path) const;
    // Classes of higher modules (checked through TvElementRegistry).
    engine::Node* getChildButtonByLongTagStr(const std::string& path) const;
    engine::Node* getChildTextByLongTagStr(const std::string& path) const;
    engine::Node* getChildNumerTextByLongTagStr(const std::string& path) const;
    engine::Node* getChildInputTextByLongTagStr(const std::string& path) const;

    // The symbol's name ("" when unknown).
    std::string getSymbolLibNameStr() const;
    // The nearest ancestor that is a simple sprite, or null.
    TvSimpleSprite* getSimpleSpriteParent() const;

    int getSymbolId() const { return m_nSymbolId; }
    TvMovieClipSymbolInfo* getSymbolInfo() const { return m_pSymbolInfo; }
    // The node of the last scale-9 bitmap element made.
    engine::Node* getScale9Node() const { return m_pScale9Node; }
    // Cached elements (all records), for tests and tools.
    size_t cachedElementCount() const;

    // New elements go to layer z x 100 + depth when on (the default), to
    // layer z when off.
    static void setIsUseDepth(bool useDepth) { _isUseDepth = useDepth; }
    static bool getIsUseDepth() { return _isUseDepth; }
    // Set while resetToFrame runs.
    static bool isGlobalForcedToReset;
    // The library's instance-name dictionary (the factory's init sets it).
    static TvStringIntDict* instanceNameStringToInt;
    // The instance-name dictionary in use.
    static TvStringIntDict* instanceNames();
    // Whether a sprite of `symbolId` is being built or is an ancestor of
    // one being built (a symbol nested in itself).
    static bool isSymbolBeingBuilt(int symbolId);

protected:
    // The cache record of a symbol name id: null when none / made.
    SymbolInstanceInfo* cachedRecord(int symbolNameId) const;
    SymbolInstanceInfo& cacheSlot(int symbolNameId);
    void placeElement(SymbolInstanceInfo& record, int z);
    void applyStretch(TvMovieClipElement* element) const;
    void restretchScale9();

    bool m_bStretch = false;
    float m_fStretchX = 1;
    float m_fStretchY = 1;
    std::unique_ptr<std::string> m_pSymbolName;  // null when made by id
    int m_nIdx = -1;
    int m_nSymbolId = -1;
    TvMovieClipSymbolInfo* m_pSymbolInfo = nullptr;  // not owned
    // By symbol name id, in order of first use: a sprite shows few names,
    // so a flat list beats a tree.
    std::vector<std::pair<int, std::unique_ptr<SymbolInstanceInfo>>> m_vInstanceCache;
    engine::Node* m_pScale9Node = nullptr;  // a cached element's node
    TvMovieClipElementInfo* m_pScale9Info = nullptr;
    int m_nShownFrame = -1;

    static bool _isUseDepth;
};

}  // namespace tavrin
