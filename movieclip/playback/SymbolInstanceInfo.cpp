/*
 * Hands out a frame's element records: firstUnused finds one still free to claim, and add grows a
 * single record into a list once a name needs several.
 */
#include "movieclip/playback/SymbolInstanceInfo.h"

namespace tavrin {

SymbolInstanceInfo* SymbolInstanceInfo::firstUnused() {
    if (m_pElement) return m_bUsed ? nullptr : this;
    for (auto& r : m_vList)
        if (!r->m_bUsed) return r.get();
    return nullptr;
}

SymbolInstanceInfo* SymbolInstanceInfo::add(TvMovieClipElement* element) {
    if (!m_pElement && m_vList.empty()) {
        m_pElement = element;
        return this;
    }
    if (m_pElement) {
        // Becomes a list: the single record moves into it first.
        auto first = std::make_unique<SymbolInstanceInfo>();
        first->m_pElement = std::move(m_pElement);
        // Carried over so that an element already claimed in this frame is not handed out a second
        // time.
        first->m_bUsed = m_bUsed;
        first->m_bNeedReset = m_bNeedReset;
        m_vList.push_back(std::move(first));
    }
    m_vList.push_back(std::make_unique<SymbolInstanceInfo>(element));
    return m_vList.back().get();
}

}  // namespace tavrin
