// Costs of the file and property-list layer: loading a sprite-sheet sized
// property list (XML and binary) into value trees and engine dictionaries,
// whole-file read throughput, and atomic writes.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/containers/Dictionary.h"
#include "engine/containers/GeometryStrings.h"
#include "engine/containers/PlistValue.h"
#include "engine/files/FileUtils.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

static double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int main() {
    // mkdtemp overwrites the X's in place, so the template has to be a writable array, not a
    // string literal.
    char templ[] = "/tmp/corvel-bench-files-XXXXXX";
    std::string dir = std::string(::mkdtemp(templ)) + "/";
    FileUtils& fu = FileUtils::getInstance();
    // The writers below pass bare file names that land under this path, while the reads spell out
    // dir + name, so this has to be set before the first write.
    fu.setWritablePath(dir);

    const int kFrames = 1000;
    PlistValue sheet;
    PlistValue frames = PlistValue::dict();
    for (int i = 0; i < kFrames; ++i) {
        PlistValue f;
        // Cells of 64 points in rows of 32: frame 33 gives {{64,64},{60,62}}, and the last one,
        // 999, sits at (448, 1984).
        f.set("frame", stringFromRect(Rect(i % 32 * 64, i / 32 * 64, 60, 62)));
        f.set("offset", "{0,-1}");
        f.set("rotated", i % 3 == 0);
        f.set("sourceColorRect", "{{2,1},{60,62}}");
        f.set("sourceSize", "{64,64}");
        frames.set("frame_" + std::to_string(i) + ".png", f);
    }
    sheet.set("frames", frames);
    sheet.set("metadata", PlistValue().set("format", 2).set("textureFileName", "sheet.png"));
    writePlistFile(sheet, "sheet.plist", PlistFormat::Xml);
    writePlistFile(sheet, "sheet.bplist", PlistFormat::Binary);

    std::printf("property list of %d frames: XML %lld bytes, binary %lld bytes\n", kFrames,
                static_cast<long long>(fu.getFileSize(dir + "sheet.plist")),
                static_cast<long long>(fu.getFileSize(dir + "sheet.bplist")));
    const int kRounds = 20;
    for (const char* name : {"sheet.plist", "sheet.bplist"}) {
        auto start = Clock::now();
        for (int r = 0; r < kRounds; ++r) {
            auto v = loadPlistFile(dir + name);
            if (!v) return 1;
        }
        double tree = msSince(start) / kRounds;
        start = Clock::now();
        for (int r = 0; r < kRounds; ++r) {
            // Scoped to one round, so whatever the load autoreleases is let go inside the timed
            // span and does not pile up over the rounds.
            AutoreleasePool pool;
            Dictionary* d = Dictionary::createWithContentsOfFile(dir + name);
            if (!d || d->dictionaryForKey("frames")->count() != static_cast<size_t>(kFrames)) return 1;
        }
        double dict = msSince(start) / kRounds;
        // Milliseconds times 1000 are microseconds. With 1000 frames the two figures match: 2.5 ms
        // per load is 2.5 us per frame.
        std::printf("%-13s value tree %.2f ms, engine dictionary %.2f ms (%.2f us per frame)\n", name, tree, dict,
                    dict * 1000 / kFrames);
    }

    std::string big(32u << 20, 'x');
    fu.writeToFile("big.bin", big);
    auto start = Clock::now();
    const int kReads = 10;
    for (int r = 0; r < kReads; ++r) {
        // The buffer goes out of scope in each round, so its allocation and release count towards
        // the read time.
        auto data = fu.getFileData(dir + "big.bin");
        if (!data || data->size() != big.size()) return 1;
    }
    double perRead = msSince(start) / kReads;
    // perRead is in milliseconds, hence the division: 8 ms per read gives 32 / 0.008 = 4000 MiB/s.
    std::printf("whole-file read of 32 MiB: %.1f ms (%.0f MiB/s, page cache warm)\n", perRead, 32 / (perRead / 1000));

    const int kWrites = 200;
    start = Clock::now();
    // Every write after the first replaces an existing file, and the mean includes building the
    // short string.
    for (int i = 0; i < kWrites; ++i) fu.writeToFile("small.txt", std::string("value ") + std::to_string(i));
    std::printf("atomic write of a small file (temp + fsync + rename): %.3f ms each\n", msSince(start) / kWrites);

    (void)std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
