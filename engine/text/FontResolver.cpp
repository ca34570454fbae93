#include "engine/text/FontResolver.h"

#include "engine/textures/ResourceFile.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace engine {

namespace {
std::mutex g_mutex;

bool isFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool looksLikePath(const std::string& name) {
    auto ends = [&](const char* ext) {
        size_t n = std::char_traits<char>::length(ext);
        if (name.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower((unsigned char)name[name.size() - n + i]) != ext[i]) return false;
        return true;
    };
    return name.find('/') != std::string::npos || ends(".ttf") || ends(".otf") || ends(".ttc");
}

bool fontconfigReady() {
    static bool initialised = [] {
        if (!FcInit()) return false;
        // Releases fontconfig's configuration at exit (it is kept for the
        // whole process otherwise, and leak checkers report it).
        std::atexit([] { FcFini(); });
        return true;
    }();
    return initialised;
}

// The family a font name stands for: a missing font file falls back to
// its base name as a family.
std::string familyOf(const std::string& fontName) {
    std::string family = fontName;
    size_t slash = family.find_last_of('/');
    if (slash != std::string::npos) family = family.substr(slash + 1);
    size_t dot = family.find_last_of('.');
    if (looksLikePath(fontName) && dot != std::string::npos) family = family.substr(0, dot);
    return family.empty() ? "sans-serif" : family;
}

// `codePoint` 0: any font of the family; otherwise one covering it.
std::string matchFamily(const std::string& family, uint32_t codePoint = 0) {
    if (!fontconfigReady()) return std::string();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return std::string();
    if (codePoint) {
        FcCharSet* chars = FcCharSetCreate();
        FcCharSetAddChar(chars, codePoint);
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
        FcCharSetDestroy(chars);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        FcCharSet* covered = nullptr;
        // The best match may still lack the character: then there is none.
        bool covers = !codePoint || (FcPatternGetCharSet(match, FC_CHARSET, 0, &covered) == FcResultMatch &&
                                     FcCharSetHasChar(covered, codePoint));
        if (covers && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}
}  // namespace

std::string resolveFontFile(const std::string& fontName) {
    std::lock_guard<std::mutex> lock(g_mutex);
    static std::map<std::string, std::string> cache;
    auto it = cache.find(fontName);
    if (it != cache.end()) return it->second;
    std::string file;
    if (looksLikePath(fontName)) {
        std::string full = resolveResourcePath(fontName);
        if (isFile(full)) file = full;
        else if (isFile(fontName)) file = fontName;
    }
    if (file.empty()) file = matchFamily(familyOf(fontName));
    cache[fontName] = file;
    return file;
}

std::string resolveFallbackFontFile(const std::string& fontName, uint32_t codePoint) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Keyed by family and character: a paragraph asks for the same few
    // characters again and again.
    static std::map<std::pair<std::string, uint32_t>, std::string> cache;
    const std::string family = familyOf(fontName);
    auto key = std::make_pair(family, codePoint);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::string file = matchFamily(family, codePoint);
    cache[key] = file;
    return file;
}

}  // namespace engine
