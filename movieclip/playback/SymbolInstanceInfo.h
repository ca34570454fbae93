#pragma once
// A sprite's cache entry for one symbol name: the element last made for it
// or, once a frame shows the name more than once, a list of such records.

#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "movieclip/elements/TvMovieClipElement.h"

namespace tavrin {

class SymbolInstanceInfo {
public:
    SymbolInstanceInfo() = default;
    explicit SymbolInstanceInfo(TvMovieClipElement* element) : m_pElement(element) {}
    SymbolInstanceInfo(const SymbolInstanceInfo&) = delete;
    SymbolInstanceInfo& operator=(const SymbolInstanceInfo&) = delete;

    // True when the record holds a list and no element of its own.
    bool isVec() const { return !m_pElement && !m_vList.empty(); }

    TvMovieClipElement* getElement() const { return m_pElement.get(); }
    bool m_bUsed = false;
    // Set when the element left the stage: reset it before showing it again.
    bool m_bNeedReset = true;

    // The first unused single record, or null.
    SymbolInstanceInfo* firstUnused();
    // Adds a single record for `element` (turning this record into a list
    // when it holds one already) and returns it.
    SymbolInstanceInfo* add(TvMovieClipElement* element);
    // Calls `f` on every single record.
    template <class F>
    void forEach(F&& f) {
        if (m_pElement) f(*this);
        for (auto& r : m_vList) f(*r);
    }

private:
    engine::RefPtr<TvMovieClipElement> m_pElement;
    std::vector<std::unique_ptr<SymbolInstanceInfo>> m_vList;
};

}  // namespace tavrin
