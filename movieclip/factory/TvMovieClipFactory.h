#pragma once
// Display objects by name: bitmaps from the frames of the texture index,
// scale-9 bitmaps, particle systems (and, through the playback side, movie
// clips and their relatives).

#include <string>

#include "engine/script/ScriptType.h"

namespace engine {
class ParticleSystemQuad;
class Scale9Sprite;
class Sprite;
class SpriteFrame;
}  // namespace engine

namespace tavrin {

class TvMovieClip;
class TvSimpleSprite;

class TvMovieClipFactory {
public:
    CORVEL_SCRIPT_CLASS("TvMovieClipFactory");

    // Connects playback to the libraries; run after the indexes are loaded.
    static void init();

    // A sprite of the frame, loading its sheet when needed. A negative
    // priority uses texturePriority; a priority above 0 puts the frame's
    // sheet into that texture group. Unknown frames, frames their sheet
    // lacks and sheets or textures that fail give the placeholder image.
    // Autoreleased, never null. The bool is not used.
    static engine::Sprite* getBitmapByName(const std::string& frame, int priority, bool ignored);
    static engine::Sprite* getBitmapByName(const std::string& frame, int priority);
    static engine::Sprite* getBitmapByName(const std::string& frame, bool ignored);
    static engine::Sprite* getBitmapByName(const std::string& frame);
    static engine::Sprite* getBitmapDisplayByName(const std::string& frame, bool ignored = false);
    static engine::Sprite* getBimapDisplayByName(const std::string& frame, bool ignored = false);
    // The same lookup as a scale-9 sprite (the placeholder image when the
    // frame is not found; null only when that image is missing too).
    static engine::Scale9Sprite* getBitmapByNameForScale9Sprite(const std::string& frame, int priority = -1,
                                                                bool ignored = false);
    // The frame, its sheet loaded when needed; null when it cannot be found.
    static engine::SpriteFrame* findOrLoadFrame(const std::string& frame, int priority);

    // A particle system from "asset/particle/<name>.plist" (or the path a
    // name with a "/" gives). Null when it cannot be made.
    static engine::ParticleSystemQuad* getParticleByName(const std::string& name, bool ignored = false);

    // Clips of a symbol (TvMovieClipFactoryClips.cpp), autoreleased, null
    // for an unknown symbol. A priority >= 0, while texturePriority is -1,
    // is the texture group of every bitmap made for the clip.
    static TvMovieClip* getMovieClipByName(const std::string& name, int priority = -1);
    static TvSimpleSprite* getSimpleSpriteByName(const std::string& name, int priority = -1);
    // A TvBaseButton / TvTableViewCell (made by the modules that define
    // them, through TvElementRegistry); null while none is registered.
    static TvMovieClip* getButtonByName(const std::string& name);
    static TvMovieClip* getTableViewCellByName(const std::string& name);

    // A known symbol name or texture index frame.
    static bool checkExistByName(const char* name);

    // Texture group of the bitmaps made while a clip is built; -1 none.
    static int texturePriority;
};

}  // namespace tavrin
