/*
 * Plays a symbol's frames by turning elapsed time into frame steps. updateFrame gathers time in
 * m_fFrameTime, counted in frames, and once a whole frame is due moves on through
 * checkAndCallAtFrame or straight to setCurrentFrameIndex, where updateToFrame builds a frame not
 * yet shown. Gotos take the same path, so they run callbacks too. A callback may stop the clip,
 * jump elsewhere or replace callbacks while it runs; the list of running frames keeps it from
 * being entered again.
 */
#include "movieclip/playback/TvMovieClip.h"
#include "events/dispatch/TvBaseEventDispatcher.h"

#include <algorithm>

#include "host/bridge/TvLuaEngine.h"

namespace tavrin {

namespace {
template <class A>
TvMovieClip* makeClip(A arg) {
    auto* clip = new TvMovieClip(arg);
    // The clip joins the autorelease pool only after init succeeds, so a failed one can be deleted
    // here directly.
    if (!clip->init()) {
        delete clip;
        return nullptr;
    }
    clip->autorelease();
    return clip;
}
}  // namespace

TvMovieClip* TvMovieClip::node(const std::string& name) { return makeClip(name); }
TvMovieClip* TvMovieClip::node(const char* name) { return makeClip(name); }
TvMovieClip* TvMovieClip::node(int id) { return makeClip(id); }

TvMovieClip::~TvMovieClip() {
    m_mPlayCallbacks.clear();
    m_mLuaCallbacks.clear();
    if (m_bPlaying) stop();
}

bool TvMovieClip::init() {
    if (!TvSimpleSprite::init()) return false;
    // The simple sprite's init has shown frame 0 already.
    if (getFrameLength() > 0) m_nCurrentFrameIndex = 0;
    // The index already equals 0, so setCurrentFrameIndex returns at once and frame 0 is not built
    // twice; only the play state is settled.
    if (getFrameLength() < 2) gotoAndStop(0);
    else gotoAndPlay(0);
    return true;
}

int TvMovieClip::getFrameLength() const { return m_pSymbolInfo ? m_pSymbolInfo->frameCount : 0; }

void TvMovieClip::play() {
    if (m_bPlaying) return;
    m_bPlaying = true;
    m_fFrameTime = 0;
    joinDriver();
}

void TvMovieClip::stop() {
    if (!m_bPlaying) return;
    m_bPlaying = false;
    m_fFrameTime = -1;
    leaveDriver();
}

void TvMovieClip::gotoAndPlay(int frame) {
    setCurrentFrameIndexWithCheckCall(frame);
    // For a stopped clip play() sets this back to 0. A clip already playing keeps -1 and so needs
    // two frame times before its next step.
    m_fFrameTime = -1;
    play();
}

void TvMovieClip::gotoAndStop(int frame) {
    setCurrentFrameIndexWithCheckCall(frame);
    // Follows any callback at the frame, so a play() made inside that callback does not last.
    stop();
}

void TvMovieClip::resetToFrame(int frame) {
    if (frame < 0 || frame >= getFrameLength()) return;
    TvSimpleSprite::resetToFrame(frame);
}

void TvMovieClip::setCurrentFrameIndex(int frame) {
    if (frame < 0 || frame >= getFrameLength() || frame == m_nCurrentFrameIndex) return;
    m_nCurrentFrameIndex = frame;
    updateToFrame(frame);
}

void TvMovieClip::setCurrentFrameIndexWithCheckCall(int frame) {
    if (frame < 0 || frame >= getFrameLength()) return;
    if (!checkAndCallAtFrame(frame)) setCurrentFrameIndex(frame);
}

bool TvMovieClip::isCallbackRunning(int frame) const {
    return std::find(m_vRunningCallbacks.begin(), m_vRunningCallbacks.end(), frame) != m_vRunningCallbacks.end();
}

bool TvMovieClip::checkAndCallAtFrame(int frame) {
    auto lua = m_mLuaCallbacks.find(frame);
    auto native = m_mPlayCallbacks.find(frame);
    if (lua == m_mLuaCallbacks.end() && native == m_mPlayCallbacks.end()) return false;
    if (isCallbackRunning(frame)) {
        // A goto to the frame of the running callback only shows the frame.
        setCurrentFrameIndex(frame);
        return true;
    }
    // Neither the clip nor the callback may go away while it runs.
    engine::RefPtr<TvMovieClip> self(this);
    m_vRunningCallbacks.push_back(frame);
    // Shown before the call, so the callback finds its own frame on display.
    setCurrentFrameIndex(frame);
    if (lua != m_mLuaCallbacks.end()) {
        engine::RefPtr<TvLuaFunctionDelegate> delegate = lua->second;
        if (TvLuaEngine* bridge = TvLuaEngine::current())
            bridge->executeTvMovieclipCallback(delegate->target, delegate->handler, this);
    } else {
        engine::RefPtr<FuncCallFuncODelegate> delegate = native->second;
        delegate->doCallback(this);
    }
    // The check above keeps a frame from being listed twice, so the entry found is the one this
    // call added, even after nested callbacks at other frames.
    m_vRunningCallbacks.erase(std::find(m_vRunningCallbacks.begin(), m_vRunningCallbacks.end(), frame));
    return true;
}

void TvMovieClip::updateFrame(float dt) {
    // Held only by the autorelease pool: about to go; off stage: paused.
    if ((getReferenceCount() == 1 && getAutoreleaseCount() > 0) || !m_bOnStage) return;
    const int frameCount = getFrameLength();
    if (frameCount <= 0) return;
    engine::RefPtr<TvMovieClip> self(this);
    const int rate = m_nSelfInstanceFrameRate != 0 ? m_nSelfInstanceFrameRate : m_pSymbolInfo->frameRate;
    // Counted in frames: from 0, a rate of 24 and a dt of 0.05 give 1.2, which is one step now and
    // 0.2 kept for later.
    m_fFrameTime += rate * dt;
    if (m_fFrameTime < 1) return;
    int index;
    // With callbacks set, frames are walked one at a time so that none with a callback is jumped
    // over; frames without one are only counted, not built.
    if (!m_mPlayCallbacks.empty() || !m_mLuaCallbacks.empty()) {
        index = m_nCurrentFrameIndex;
        bool ran = false;
        while (m_fFrameTime >= 1) {
            m_fFrameTime -= 1;
            index = (std::max(index, -1) + 1) % frameCount;
            ran = checkAndCallAtFrame(index);
            // The callback may have jumped, so counting goes on from where the clip now stands. A
            // stop or goto inside it sets the time below 1, which also ends the loop.
            if (ran) index = m_nCurrentFrameIndex;
        }
        if (ran) return;
    } else {
        const int steps = static_cast<int>(m_fFrameTime);
        // The remainder makes playback loop: from index 2 of 4 frames, 3 steps lead to 5 % 4 = 1.
        index = (std::max(m_nCurrentFrameIndex, 0) + steps) % frameCount;
        m_fFrameTime -= steps;
    }
    setCurrentFrameIndex(index);
}

void TvMovieClip::setPlayCallbackAtFrame(int frame, engine::Ref* target, SEL_TvCallFuncO selector) {
    if (frame < 0 || frame >= getFrameLength()) return;
    // Cleared from both maps, so a frame holds a script callback or a native one, not both.
    m_mPlayCallbacks.erase(frame);
    m_mLuaCallbacks.erase(frame);
    if (target && selector) m_mPlayCallbacks[frame] = FuncCallFuncODelegate::create(target, selector);
}

void TvMovieClip::setPlayEndCallback(engine::Ref* target, SEL_TvCallFuncO selector) {
    // With no frames this passes -1, which the range check ignores.
    setPlayCallbackAtFrame(getFrameLength() - 1, target, selector);
}

void TvMovieClip::setLuaCallbackAtFrame(int frame, int scriptTarget, int scriptHandler) {
    // Made first so that references handed over for an ignored frame are
    // given back when it goes.
    engine::RefPtr<TvLuaFunctionDelegate> delegate = TvLuaFunctionDelegate::create(scriptTarget, scriptHandler);
    if (frame < 0 || frame >= getFrameLength()) return;
    m_mPlayCallbacks.erase(frame);
    m_mLuaCallbacks.erase(frame);
    if (scriptHandler > 0) m_mLuaCallbacks[frame] = delegate;
}

void TvMovieClip::setLuaEndCallback(int scriptTarget, int scriptHandler) {
    setLuaCallbackAtFrame(getFrameLength() - 1, scriptTarget, scriptHandler);
}

void TvMovieClip::onEnter() {
    TvSimpleSprite::onEnter();
    m_bOnStage = true;
}

void TvMovieClip::onExit() {
    // Updates return early while this is false, but m_bPlaying stays, so the clip goes on playing
    // when it enters again.
    m_bOnStage = false;
    TvSimpleSprite::onExit();
}

}  // namespace tavrin
