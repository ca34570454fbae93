// Loading a generated animation library (200 symbols x 4 layers x 20 key
// frames x 4 elements): the binary file against a plain read of its bytes,
// the JSON file against the binary one, and the conversion between them.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/files/FileUtils.h"
#include "host/constants/TvStringIntDict.h"
#include "movieclip/convert/TvMovieClipConverter.h"
#include "movieclip/lib/TvMovieClipInfoLib.h"
#include "movieclip/readers/TvMovieclipInitFromBinary.h"
#include "movieclip/readers/TvMovieclipInitFromJson.h"

using namespace tavrin;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Builds one "index":{...} member of an elementDict. Element 3 has type 1 and a "sym" name, the
// others type 2 and a "frame" name. For s=0, l=0, k=1, e=3 this yields key "3", libName
// "sym_3_1.png", position {3.5,21.25}, rect size {23,31} and alpha 51.
std::string element(int s, int l, int k, int e) {
    int kind = e == 3 ? 1 : 2;
    char buf[512];
    // snprintf cuts off what does not fit, which would leave broken JSON. The text stays well
    // below 512 bytes; check that again when adding fields.
    std::snprintf(buf, sizeof buf,
                  "\"%d\":{\"type\":%d,\"libName\":\"%s_%d_%d.png\",\"instanceName\":\"part%d\",\"depth\":%d,"
                  "\"position\":\"{%d.5,%d.25}\",\"rect\":\"{{0,0},{%d,%d}}\",\"scaleValue\":\"{1.5,0.75}\","
                  "\"rotation\":%d.5,\"skewValue\":\"{0,2}\",\"alpha\":%d,\"color_r\":100,\"color_g\":80,"
                  "\"color_b\":60,\"sourceName\":\"src_%d\",\"anchorPoint\":\"{0.5,0.5}\"}",
                  e, kind, kind == 1 ? "sym" : "frame", (s + e) % 300, k % 8, e, l * 4 + e, k * 3, e * 7, 20 + e,
                  30 + k, k * 9, 50 + k, e);
    return buf;
}

// Writes the nested dictionaries straight into one string, keyed by decimal index below the symbol
// level. Each loop puts a comma before every item but the first, and each "}}" closes a dictionary
// together with the object that holds it, so headers and closers have to be changed in pairs.
std::string generateLibrary(int symbols, int layers, int keyFrames, int elements) {
    std::string out = "{\"fileInfo\":{\"pix\":2},\"libItemDict\":{";
    for (int s = 0; s < symbols; ++s) {
        if (s) out += ",";
        out += "\"symbol_" + std::to_string(s) + "\":{\"frameCount\":" + std::to_string(keyFrames * 2) +
               ",\"frameRate\":30,\"layerCount\":" + std::to_string(layers) + ",\"layerDict\":{";
        for (int l = 0; l < layers; ++l) {
            if (l) out += ",";
            out += "\"" + std::to_string(l) + "\":{\"frameCount\":" + std::to_string(keyFrames * 2) +
                   ",\"keyFrameCount\":" + std::to_string(keyFrames) + ",\"keyFrameDict\":{";
            for (int k = 0; k < keyFrames; ++k) {
                if (k) out += ",";
                // Key frame k covers two frames, which is why the frame counts above are keyFrames
                // * 2. With 20 key frames, k=18 starts at 36 and ends its motion at 38, while the
                // last one, k=19, starts at 38 and carries -1 because no key frame follows.
                out += "\"" + std::to_string(k) + "\":{\"startFrame\":" + std::to_string(k * 2) +
                       ",\"motionEndFrameIndex\":" + std::to_string(k + 1 < keyFrames ? k * 2 + 2 : -1) +
                       ",\"elementNum\":" + std::to_string(elements) + ",\"elementDict\":{";
                for (int e = 0; e < elements; ++e) {
                    if (e) out += ",";
                    out += element(s, l, k, e);
                }
                out += "}}";
            }
            out += "}}";
        }
        out += "}}";
    }
    return out + "}}";
}

// Keeps the smallest result, since outside load can only lengthen a run. run returns its own
// milliseconds, so it can leave setup and checks out of the figure. With zero rounds the result is
// the 1e300 start value.
template <class F>
double bestOf(int rounds, F run) {
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) best = std::min(best, run());
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    // --profile-bobj N: only N binary loads (for a profiler).
    int profileRounds = argc == 3 && std::string(argv[1]) == "--profile-bobj" ? std::atoi(argv[2]) : 0;
    char templ[] = "/tmp/corvel-bench-movieclip-XXXXXX";
    std::string dir = std::string(::mkdtemp(templ)) + "/";
    engine::FileUtils& files = engine::FileUtils::getInstance();

    std::string json = generateLibrary(200, 4, 20, 4);
    files.writeToFile(dir + "library.json", json);
    // Started after the JSON is on disk and stopped before the binary is written, so the
    // conversion time holds no file access.
    auto start = Clock::now();
    ConversionResult converted = convertJsonAnimationToBinary(json.data(), json.size());
    double convertMs = msSince(start);
    if (!converted.ok) {
        std::fprintf(stderr, "conversion failed: %s\n", converted.error.c_str());
        return 1;
    }
    files.writeToFile(dir + "library.bobj", converted.bytes.data(), converted.bytes.size());
    std::printf("library: 200 symbols x 4 layers x 20 key frames x 4 elements (64000 elements)\n");
    std::printf("  .bobj %.2f MB, JSON %.2f MB\n", converted.bytes.size() / 1048576.0, json.size() / 1048576.0);

    // The library has already been generated and converted by now, so a profile also shows that
    // work once, ahead of the N loads.
    if (profileRounds > 0) {
        for (int r = 0; r < profileRounds; ++r) {
            TvMovieClipInfoLib lib;
            if (!TvMovieclipInitFromBinary(&lib).acceptOneFile(dir + "library.bobj")) return 1;
        }
        return 0;
    }
    // Reads and binary loads alternate, so both see the same machine; the
    // best round of each counts.
    const int kRounds = 15;
    // The time is taken before the size check. A short or failed read aborts, so it can't pass for
    // a fast one.
    auto readOnce = [&] {
        auto t = Clock::now();
        auto bytes = files.getFileData(dir + "library.bobj");
        double ms = msSince(t);
        if (!bytes || bytes->size() != converted.bytes.size()) std::abort();
        return ms;
    };
    // Names already interned, as in a game whose libraries share their
    // name dictionaries across files.
    engine::RefPtr<TvStringIntDict> symbolNames =
        engine::RefPtr<TvStringIntDict>::adopt(new TvStringIntDict(TvMovieClipInfoLib::kSymbolNameStart));
    engine::RefPtr<TvStringIntDict> instanceNames =
        engine::RefPtr<TvStringIntDict>::adopt(new TvStringIntDict(TvMovieClipInfoLib::kInstanceNameStart));
    // The dictionaries start out empty: the first call fills them, and only later calls find the
    // names present. Taking the minimum over the rounds keeps that slower first call out of the
    // result. Both RefPtrs outlive each lib built on their raw pointers.
    auto warmLoadOnce = [&] {
        TvMovieClipInfoLib lib(symbolNames.get(), instanceNames.get());
        auto t = Clock::now();
        bool ok = TvMovieclipInitFromBinary(&lib).acceptOneFile(dir + "library.bobj");
        double ms = msSince(t);
        // 200 is the symbol count passed to generateLibrary; the two have to change together.
        if (!ok || lib.symbolCount() != 200) std::abort();
        return ms;
    };
    // Each call gets a new lib without the shared dictionaries, so the names are interned from
    // scratch. Building the lib comes before the timer starts and destroying it after the time is
    // taken, so neither is counted.
    auto loadOnce = [&](bool binary) {
        TvMovieClipInfoLib lib;
        auto t = Clock::now();
        bool ok = binary ? TvMovieclipInitFromBinary(&lib).acceptOneFile(dir + "library.bobj")
                         : TvMovieclipInitFromJson(&lib).acceptOneFile(dir + "library.json");
        double ms = msSince(t);
        if (!ok || lib.symbolCount() != 200) std::abort();
        return ms;
    };
    double readMs = 1e300, bobjMs = 1e300, warmBobjMs = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        readMs = std::min(readMs, readOnce());
        bobjMs = std::min(bobjMs, loadOnce(true));
        warmBobjMs = std::min(warmBobjMs, warmLoadOnce());
    }
    // Five rounds here against fifteen for the binary load, outside the alternating loop.
    double jsonMs = bestOf(5, [&] { return loadOnce(false); });
    // The same read repeated on its own, with every cache warm from the
    // read before: the strictest baseline.
    double warmReadMs = bestOf(kRounds, readOnce);

    std::printf("baseline: plain read of the .bobj bytes (FileUtils::getFileData)  %8.2f ms\n", readMs);
    // The goals are only printed, never enforced: the exit status stays 0 whatever the ratios. A 6
    // ms load over a 1.2 ms read shows as 5.00x.
    std::printf(".bobj acceptOneFile (read included)                             %8.2f ms  = %5.2fx the plain read (goal <= 8x)\n",
                bobjMs, bobjMs / readMs);
    std::printf("  with the names already interned                               %8.2f ms  = %5.2fx the plain read\n",
                warmBobjMs, warmBobjMs / readMs);
    std::printf("  the plain read repeated back to back                          %8.2f ms  (the load = %5.2fx it)\n",
                warmReadMs, bobjMs / warmReadMs);
    // Here the binary load is the divisor, so a larger ratio means a greater gain from the binary
    // format.
    std::printf("JSON acceptOneFile of the same library                          %8.2f ms  = %5.2fx the .bobj load (goal >= 10x)\n",
                jsonMs, jsonMs / bobjMs);
    // convertMs comes from a single run, unlike the best-of figures above, so expect it to vary
    // more.
    std::printf("conversion JSON -> .bobj (in memory)                            %8.2f ms  = %5.2fx the .bobj load\n",
                convertMs, convertMs / bobjMs);
    // rmdir only removes an empty directory, so both files have to go first.
    files.removeFile(dir + "library.json");
    files.removeFile(dir + "library.bobj");
    ::rmdir(dir.c_str());
    return 0;
}
