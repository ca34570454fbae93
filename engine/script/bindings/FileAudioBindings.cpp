// File utilities and the audio engine.

#include "engine/script/bindings/FileAudioBindings.h"

#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"

namespace engine {
namespace script {

// Binds two singletons, the file utilities and the audio engine. Neither gets a create function,
// so scripts work on the one C++ instance of each.
void registerFileAudioBindings(lua_State* L) {
    Registration reg(L);
    // The C++ accessor returns a reference, so its address is taken to hand the binder a pointer;
    // both script names give the same object. isAbsolutePath is static in C++ but bound as a
    // method, which is why its receiver has no name and is ignored.
    ClassBinder<FileUtils>(reg)
        .staticFunction("getInstance", []() { return &FileUtils::getInstance(); })
        .staticFunction("sharedFileUtils", []() { return &FileUtils::getInstance(); })
        .method("fullPathForFilename", [](FileUtils* f, const std::string& name) { return f->fullPathForFilename(name); })
        .method("isFileExist", [](FileUtils* f, const std::string& name) { return f->isFileExist(name); })
        .method("isDirectoryExist", [](FileUtils* f, const std::string& name) { return f->isDirectoryExist(name); })
        .method("isAbsolutePath", [](FileUtils*, const std::string& path) { return FileUtils::isAbsolutePath(path); })
        .method("getFileSize", [](FileUtils* f, const std::string& name) { return f->getFileSize(name); })
        .method("getStringFromFile", [](FileUtils* f, const std::string& name) { return f->getStringFromFile(name); })
        .method("getWritablePath", [](FileUtils* f) { return f->getWritablePath(); })
        .method("writeStringToFile", [](FileUtils* f, const std::string& text, const std::string& path) {
            // The order is swapped on purpose: scripts pass text then path, C++ takes path then
            // text. writeStringToFile("hi", "a.txt") becomes writeToFile("a.txt", "hi"). Both are
            // strings, so the compiler would not notice a mix-up here.
            return f->writeToFile(path, text);
        })
        .method("createDirectory", [](FileUtils* f, const std::string& path) { return f->createDirectory(path); })
        .method("removeFile", [](FileUtils* f, const std::string& path) { return f->removeFile(path); })
        .method("addSearchPath", [](FileUtils* f, const std::string& path) { f->addSearchPath(path); })
        .method("setSearchPaths", [](FileUtils* f, std::vector<std::string> paths) { f->setSearchPaths(paths); })
        .method("getSearchPaths", [](FileUtils* f) { return f->getSearchPaths(); });

    // The music methods take no id, as they act on the one background track. The effect methods
    // that act on a single sound take the id that playEffect returned, so a script has to keep
    // that id to pause, resume or stop it. Preloading and unloading an effect go by path instead.
    ClassBinder<AudioEngine>(reg)
        .staticFunction("getInstance", []() { return &AudioEngine::getInstance(); })
        .staticFunction("sharedEngine", []() { return &AudioEngine::getInstance(); })
        .method("preloadBackgroundMusic", [](AudioEngine* a, const std::string& p) { a->preloadBackgroundMusic(p); })
        .method("playBackgroundMusic", [](AudioEngine* a, const std::string& p, std::optional<bool> loop) {
            // Music plays once unless the script passes true: an omitted loop becomes false.
            a->playBackgroundMusic(p, loop.value_or(false));
        })
        .method("stopBackgroundMusic", [](AudioEngine* a, std::optional<bool> release) {
            // An omitted argument becomes false, so releasing the music has to be asked for
            // explicitly.
            a->stopBackgroundMusic(release.value_or(false));
        })
        .method("pauseBackgroundMusic", [](AudioEngine* a) { a->pauseBackgroundMusic(); })
        .method("resumeBackgroundMusic", [](AudioEngine* a) { a->resumeBackgroundMusic(); })
        .method("rewindBackgroundMusic", [](AudioEngine* a) { a->rewindBackgroundMusic(); })
        .method("isBackgroundMusicPlaying", [](AudioEngine* a) { return a->isBackgroundMusicPlaying(); })
        .method("getBackgroundMusicVolume", [](AudioEngine* a) { return a->getBackgroundMusicVolume(); })
        .method("setBackgroundMusicVolume", [](AudioEngine* a, float v) { a->setBackgroundMusicVolume(v); })
        .method("playEffect", [](AudioEngine* a, const std::string& p, std::optional<bool> loop,
                                 std::optional<float> gain) {
            // Omitted arguments become no loop and a gain of 1. They are positional, so setting
            // the gain means giving loop as well: playEffect(p) passes false and 1.0,
            // playEffect(p, false, 0.5) passes half the gain.
            return a->playEffect(p, loop.value_or(false), gain.value_or(1.0f));
        })
        .method("pauseEffect", [](AudioEngine* a, unsigned int id) { a->pauseEffect(id); })
        .method("resumeEffect", [](AudioEngine* a, unsigned int id) { a->resumeEffect(id); })
        .method("stopEffect", [](AudioEngine* a, unsigned int id) { a->stopEffect(id); })
        .method("pauseAllEffects", [](AudioEngine* a) { a->pauseAllEffects(); })
        .method("resumeAllEffects", [](AudioEngine* a) { a->resumeAllEffects(); })
        .method("stopAllEffects", [](AudioEngine* a) { a->stopAllEffects(); })
        .method("isEffectPlaying", [](AudioEngine* a, unsigned int id) { return a->isEffectPlaying(id); })
        .method("getEffectsVolume", [](AudioEngine* a) { return a->getEffectsVolume(); })
        .method("setEffectsVolume", [](AudioEngine* a, float v) { a->setEffectsVolume(v); })
        .method("preloadEffect", [](AudioEngine* a, const std::string& p) { a->preloadEffect(p); })
        .method("unloadEffect", [](AudioEngine* a, const std::string& p) { a->unloadEffect(p); })
        .method("getEffectCount", [](AudioEngine* a) { return a->getEffectCount(); })
        .method("willPlayBackgroundMusic", [](AudioEngine* a) { return a->willPlayBackgroundMusic(); })
        .method("end", [](AudioEngine* a) { a->end(); });
}

}  // namespace script
}  // namespace engine
