#pragma once
// A simple sprite with time: a frame counter advanced by the process-wide
// driver at the symbol's (or its own) frame rate, play / stop / goto, and
// callbacks at chosen frames for native code and scripts. Playback loops.

#include <map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "host/bridge/FuncCallDelegates.h"
#include "host/bridge/TvLuaFunctionDelegate.h"
#include "movieclip/playback/TvSimpleSprite.h"

namespace tavrin {

class TvMovieClip : public TvSimpleSprite {
public:
    CORVEL_SCRIPT_OBJECT("TvMovieClip", TvSimpleSprite);

    explicit TvMovieClip(const std::string& symbolName) : TvSimpleSprite(symbolName) {}
    explicit TvMovieClip(const char* symbolName) : TvSimpleSprite(symbolName) {}
    explicit TvMovieClip(int symbolId) : TvSimpleSprite(symbolId) {}
    ~TvMovieClip() override;

    static TvMovieClip* node(const std::string& symbolName);
    static TvMovieClip* node(const char* symbolName);
    static TvMovieClip* node(int symbolId);

    // The simple sprite's init, then stopped at frame 0 for a symbol of
    // fewer than 2 frames, else playing from frame 0.
    bool init() override;

    void play();
    void stop();
    void gotoAndPlay(int frame);
    void gotoAndStop(int frame);
    bool isPlaying() const { return m_bPlaying; }
    int getCurrentFrameIndex() const { return m_nCurrentFrameIndex; }
    // The symbol's frame count.
    int getFrameLength() const;
    // Ignored outside 0 .. frame count - 1.
    void resetToFrame(int frame) override;

    // Shows `frame` (ignored when out of range or already shown).
    void setCurrentFrameIndex(int frame);
    // Runs the callback at `frame` when there is one (it shows the frame),
    // else shows the frame.
    void setCurrentFrameIndexWithCheckCall(int frame);
    // Runs the callback at `frame`, script before native; whether one ran.
    bool checkAndCallAtFrame(int frame);

    // Advances by `dt` seconds (the driver calls it).
    void updateFrame(float dt);

    // 0: the symbol's rate.
    int getSelfInstanceFrameRate() const { return m_nSelfInstanceFrameRate; }
    void setSelfInstanceFrameRate(int rate) { m_nSelfInstanceFrameRate = rate; }

    // A callback at a frame replaces any other at that frame; a null
    // target / handler only removes. Out-of-range frames are ignored.
    void setPlayCallbackAtFrame(int frame, engine::Ref* target, SEL_TvCallFuncO selector);
    void setPlayEndCallback(engine::Ref* target, SEL_TvCallFuncO selector);
    void setLuaCallbackAtFrame(int frame, int scriptTarget, int scriptHandler);
    void setLuaEndCallback(int scriptTarget, int scriptHandler);

    void onEnter() override;
    void onExit() override;
    bool isOnStage() const { return m_bOnStage; }

    // ---- The driver --------------------------------------------------
    // (Re)creates the driver node and schedules it first of every update;
    // playing clips keep playing.
    static void initMovieClipUpdateFrame();
    // Advances every playing clip in steps of at most minInnerTime.
    static void upateAllFrame(float dt);
    // Playing clips known to the driver.
    static size_t playingClipCount();
    static const float minInnerTime;
    static bool isUpdatingAllFrame;

private:
    void joinDriver();
    void leaveDriver();
    bool isCallbackRunning(int frame) const;

    int m_nSelfInstanceFrameRate = 0;
    int m_nCurrentFrameIndex = -1;
    float m_fFrameTime = -1;
    bool m_bPlaying = false;
    bool m_bOnStage = false;
    std::map<int, engine::RefPtr<FuncCallFuncODelegate>> m_mPlayCallbacks;
    std::map<int, engine::RefPtr<TvLuaFunctionDelegate>> m_mLuaCallbacks;
    // Frames whose callback is running (not re-entered).
    std::vector<int> m_vRunningCallbacks;
    // Position in the driver's list: order of the first play, 0 before.
    uint64_t m_nDriverKey = 0;
};

}  // namespace tavrin
