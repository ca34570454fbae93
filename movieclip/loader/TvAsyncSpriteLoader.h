#pragma once
// Hands out sprites for frames whose sheet is not loaded yet and fills them
// in when their sheet arrives: sheets are queued and loaded one at a time in
// the background. The loader is never put on stage; its per-frame callback
// runs on the scheduler directly, paused while there is nothing to do.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/nodes/Node.h"

namespace engine {
class Sprite;
}

namespace tavrin {

class TvAsyncSpriteLoader : public engine::Node {
public:
    CORVEL_SCRIPT_OBJECT("TvAsyncSpriteLoader", engine::Node);
    static TvAsyncSpriteLoader* instance();

    // The whole file (as given), and the loader started; nothing when it
    // cannot be read. Animation files are read through here.
    static std::optional<engine::Bytes> getAnimxmlFile(const std::string& path, size_t* size);

    // A sprite with the frame when it is loaded; an empty sprite filled in
    // when the frame's sheet arrives; the placeholder image for a frame the
    // texture index does not know. Never null.
    engine::Sprite* getBitmapByName(const std::string& frame);
    // An empty sprite waiting for `frame` of `sheet`.
    engine::Sprite* getTempSpriteByName(const std::string& sheet, const std::string& frame);
    void addPlistNameToQueue(const std::string& sheet, engine::Sprite* sprite, const std::string& frame);
    // Forgets a waiting sprite (it is going away).
    void unloadBitmap(engine::Node* node);

    void startLoader();
    void stopLoader();
    void pauseLoader();
    void resumeLoader();
    void onEnterFrame(float dt);
    void loadNextPlistFile();
    // Completion of the current sheet's load.
    void setRealSpriteFrame(const std::string& sheet);
    void failLoadPlistFile(const std::string& sheet);

    bool isRunning() const { return m_running; }
    bool isLoaderPaused() const { return m_paused; }
    const std::vector<std::string>& queuedSheets() const { return m_queue; }
    const std::string& currentSheet() const { return m_current; }
    size_t waitingSpriteCount() const { return m_spriteFrames.size(); }

private:
    TvAsyncSpriteLoader();
    void removeFirstQueued();

    std::vector<std::string> m_queue;
    std::map<std::string, std::vector<engine::Sprite*>> m_waiting;  // not counted
    std::map<engine::Sprite*, std::string> m_spriteFrames;
    std::string m_current;
    bool m_running = false;
    bool m_paused = false;
};

}  // namespace tavrin
