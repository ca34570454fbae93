/*
 * Builds shared path objects whose creation reference goes to the autorelease pool.
 */
#include "movieclip/info/TvResFileNameStr.h"

namespace tavrin {

TvResFileNameStr* TvResFileNameStr::create(const std::string& path) {
    auto* s = new TvResFileNameStr(path);
    s->autorelease();
    return s;
}

}  // namespace tavrin
