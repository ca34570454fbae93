/*
 * Holds the storage for the isInited flag, which starts false.
 */
#include "platform/sdk/TvAnalyticsAgents.h"

namespace tavrin {

bool TvMPAgent::isInited = false;

}  // namespace tavrin
