/*
 * Answers script queries for launch parameters from a list that stays empty, so the count is 0 and
 * any index yields "".
 */
#include "platform/sdk/CmdLinePars.h"

#include <vector>

namespace {
const std::vector<std::string>& parameters() {
    static const std::vector<std::string> none;
    return none;
}
}  // namespace

int CmdLinePars::getCmdLineParCount() { return static_cast<int>(parameters().size()); }

std::string CmdLinePars::getCmdLineParAt(int i) {
    const auto& list = parameters();
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return "";
    return list[static_cast<size_t>(i)];
}
