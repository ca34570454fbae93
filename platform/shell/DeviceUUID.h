#pragma once
// The device UUID functions bound for scripts.

#include <string>

namespace corvel {

// The shell's device UUID, or "android_pid" when the shell has none.
std::string getCFUUID();
// A fresh "android<seconds since the epoch>"; nothing is stored.
std::string resetCFUUID();

}  // namespace corvel
