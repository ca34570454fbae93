/*
 * Builds a particle system from a plist description. particlePath turns the name into a file path;
 * getParticleByName loads that file, settles where the texture comes from, and hands the
 * dictionary and a texture directory to the engine.
 */
#include "engine/containers/PlistValue.h"
#include "engine/files/FileUtils.h"
#include "engine/sprites/ParticleSystemQuad.h"
#include "movieclip/factory/TvMovieClipFactory.h"
#include "movieclip/lib/AssetPaths.h"

namespace tavrin {

namespace {

// The description file of a particle name.
std::string particlePath(const std::string& name) {
    if (engine::FileUtils::isAbsolutePath(name)) return name;
    std::string path = name.find('/') == std::string::npos ? "asset/particle/" + name + ".plist" : name;
    // Long names with a "/" at index 48 are already file paths.
    if (name.size() > 48 && name[48] == '/') return path;
    // Reached by a name without "/" such as "fire.abc": the built path contains ".a" and differs
    // from the name, so the name is returned as given, without being resolved.
    if (path.find(".a") != std::string::npos && path != name) return name;
    return resolveAssetPath(path);
}

}  // namespace

engine::ParticleSystemQuad* TvMovieClipFactory::getParticleByName(const std::string& name, bool) {
    std::string path = particlePath(name);
    if (path.empty()) return nullptr;
    std::optional<engine::PlistValue> dict = engine::loadPlistFile(path);
    if (!dict || !dict->isDict()) return nullptr;
    std::string directory = "asset/particle/";
    const engine::PlistValue* assetId = dict->get("TvAssetID");
    // TvAssetID wins over textureImageData. With neither, the dictionary goes on unchanged and the
    // directory stays asset/particle/.
    if (assetId && assetId->stringPtr() && !assetId->stringPtr()->empty()) {
        const std::string& id = *assetId->stringPtr();
        if (id.find('/') == std::string::npos) return nullptr;
        std::string texture = resolveAssetPath(id);
        size_t slash = texture.rfind('/');
        if (slash == std::string::npos) return nullptr;
        directory = texture.substr(0, slash + 1);
        // A resolved "a/b/spark.png" is split into the directory "a/b/" and the textureFileName
        // "spark.png".
        dict->set("textureFileName", texture.substr(slash + 1));
    } else if (const engine::PlistValue* data = dict->get("textureImageData");
               data && data->stringPtr() && !data->stringPtr()->empty()) {
        directory.clear();
    }
    return engine::ParticleSystemQuad::createWithDictionary(*dict, directory);
}

}  // namespace tavrin
