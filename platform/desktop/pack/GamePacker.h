#pragma once
// `corvel pack`: turns a plain game tree (script/ with dotted module names
// as folders, asset/) into the release tree the runtime loads in release
// mode: every file under release/, and the resource library database that
// maps each script and asset name to its file.

#include <functional>
#include <string>

namespace corvel {

struct PackOptions {
    std::string source;
    std::string output;
    bool encrypt = false;   // scripts encrypted with the build's asset key
    bool compress = false;  // scripts compressed (before encryption)
    std::string version = "4602";  // the resource version the runtime opens
};

struct PackResult {
    bool ok = false;
    std::string error;
    int scripts = 0;
    int assets = 0;
};

// Called after each file with (done, total).
using PackProgress = std::function<void(int done, int total)>;

PackResult packGame(const PackOptions& options, const PackProgress& progress = nullptr);

// The text progress bar `corvel pack` prints on standard error.
void printProgressBar(int done, int total);

// Name of the file beside the resource library that tells the desktop
// runner which script encodings the tree uses.
extern const char* const kPackManifestName;

}  // namespace corvel
