/*
 * Creates empty dictionaries; a caller keeping one must retain it.
 */
#include "platform/sdk/TvToNSDictionary.h"

namespace tavrin {

TvToNSDictionary* TvToNSDictionary::create() {
    auto* dictionary = new TvToNSDictionary();
    dictionary->autorelease();
    return dictionary;
}

}  // namespace tavrin
