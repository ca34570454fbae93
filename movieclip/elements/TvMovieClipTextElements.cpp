/*
 * Makes a text node with the maker registered for the info's type, then applies the info and runs
 * that type's optional after-update hook.
 */
#include "movieclip/elements/TvMovieClipTextElements.h"

#include "movieclip/elements/TvElementRegistry.h"
#include "movieclip/info/TvMovieClipTextElementInfo.h"

namespace tavrin {

bool TvMovieClipTextElement::createSelf() {
    const auto* info = dynamic_cast<const TvMovieClipTextElementInfo*>(m_pInfo);
    // An m_pInfo that is null or of another class makes the cast null, which ends in false just
    // like an unregistered type.
    const TvElementRegistry::TextNodeMaker* maker = info ? TvElementRegistry::textNodeMaker(info->type) : nullptr;
    if (!maker) return false;
    engine::Node* node = (*maker)(*info, hdFactor());
    if (!node) return false;
    setNode(node);
    updateByInfo();
    if (const TvElementRegistry::AfterUpdateHook* after = TvElementRegistry::afterUpdateHook(info->type))
        (*after)(node, *info);
    return true;
}

}  // namespace tavrin
