// The driver: one scheduled node and the list of playing clips it walks.
//
// The list holds only playing clips, ordered by their first play (a key
// each clip keeps), so a clip stopped and started again returns to its
// place. Clips leave it when they stop or are destroyed; while a walk is
// in progress they are only blanked out and swept afterwards, so starting,
// stopping or destroying clips from a callback is safe.

#include "movieclip/playback/JustForTvMovieclipUpdateFrame.h"
#include "events/dispatch/TvBaseEventDispatcher.h"

#include <algorithm>
#include <map>

#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "movieclip/playback/TvMovieClip.h"

namespace tavrin {

const float TvMovieClip::minInnerTime = 0.016666668f;
bool TvMovieClip::isUpdatingAllFrame = false;

namespace {

struct Driver {
    std::map<uint64_t, TvMovieClip*> clips;  // not retained: clips leave before they die
    uint64_t nextKey = 0;
    bool blanked = false;
    engine::RefPtr<JustForTvMovieclipUpdateFrame> node;
    engine::RefPtr<engine::Scheduler> scheduler;
};

Driver& driver() {
    static Driver* d = new Driver();  // for the process
    return *d;
}

void sweep() {
    Driver& d = driver();
    if (!d.blanked) return;
    for (auto it = d.clips.begin(); it != d.clips.end();) {
        if (it->second) ++it;
        else it = d.clips.erase(it);
    }
    d.blanked = false;
}

}  // namespace

JustForTvMovieclipUpdateFrame* JustForTvMovieclipUpdateFrame::create() {
    auto* node = new JustForTvMovieclipUpdateFrame();
    node->init();
    node->autorelease();
    return node;
}

void JustForTvMovieclipUpdateFrame::update(float dt) { TvMovieClip::upateAllFrame(dt); }

void TvMovieClip::joinDriver() {
    Driver& d = driver();
    if (m_nDriverKey == 0) m_nDriverKey = ++d.nextKey;
    d.clips[m_nDriverKey] = this;
}

void TvMovieClip::leaveDriver() {
    Driver& d = driver();
    auto it = d.clips.find(m_nDriverKey);
    if (it == d.clips.end()) return;
    if (isUpdatingAllFrame) {
        it->second = nullptr;
        d.blanked = true;
    } else {
        d.clips.erase(it);
    }
}

size_t TvMovieClip::playingClipCount() {
    sweep();
    return driver().clips.size();
}

void TvMovieClip::initMovieClipUpdateFrame() {
    Driver& d = driver();
    if (d.node && d.scheduler) d.scheduler->unscheduleUpdate(d.node.get());
    d.node = JustForTvMovieclipUpdateFrame::create();
    d.scheduler = engine::Director::getInstance()->getScheduler();
    if (d.scheduler)
        d.scheduler->scheduleUpdateForTarget(d.node.get(), engine::Scheduler::PRIORITY_MOVIE_CLIP_DRIVER, false);
}

void TvMovieClip::upateAllFrame(float dt) {
    if (isUpdatingAllFrame) return;  // a callback driving the clips again
    Driver& d = driver();
    isUpdatingAllFrame = true;
    float remaining = dt;
    while (remaining > 0) {
        const float step = std::min(remaining, minInnerTime);
        remaining -= step;
        for (auto it = d.clips.begin(); it != d.clips.end(); ++it) {
            if (TvMovieClip* clip = it->second) clip->updateFrame(step);
        }
    }
    isUpdatingAllFrame = false;
    sweep();
}

}  // namespace tavrin
