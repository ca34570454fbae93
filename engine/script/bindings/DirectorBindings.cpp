// Director, GLView, the scheduler's script functions and touches.

#include "engine/script/bindings/DirectorBindings.h"

#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/script/bindings/ScriptCallback.h"
#include "engine/touch/Touch.h"

namespace engine {
namespace script {

// Binds the director and the objects scripts reach through it. Nearly all entries forward straight
// to C++; the ones with logic of their own are setDesignResolutionSize, which limits its policy
// number, and scheduleScriptFunc, which wraps a script function.
void registerDirectorBindings(lua_State* L) {
    // Shared by the class binders and by the constants below, so it has to live until the end of
    // the function.
    Registration reg(L);
    // getInstance and sharedDirector are two script names for the same object. Methods such as
    // getOpenGLView and getScheduler can be bound before GLView and Scheduler are declared below,
    // since the lambdas run only when a script calls them.
    ClassBinder<Director>(reg)
        .staticFunction("getInstance", []() { return Director::getInstance(); })
        .staticFunction("sharedDirector", []() { return Director::getInstance(); })
        .method("runWithScene", [](Director* d, Scene* s) { d->runWithScene(s); })
        .method("replaceScene", [](Director* d, Scene* s) { d->replaceScene(s); })
        .method("pushScene", [](Director* d, Scene* s) { d->pushScene(s); })
        .method("popScene", [](Director* d) { d->popScene(); })
        .method("popToRootScene", [](Director* d) { d->popToRootScene(); })
        .method("getRunningScene", [](Director* d) { return d->getRunningScene(); })
        .method("pause", [](Director* d) { d->pause(); })
        .method("resume", [](Director* d) { d->resume(); })
        .method("isPaused", [](Director* d) { return d->isPaused(); })
        .method("end", [](Director* d) { d->end(); })
        .method("purgeCachedData", [](Director* d) { d->purgeCachedData(); })
        .method("setAnimationInterval", [](Director* d, double s) { d->setAnimationInterval(s); })
        .method("getAnimationInterval", [](Director* d) { return d->getAnimationInterval(); })
        .method("getDeltaTime", [](Director* d) { return d->getDeltaTime(); })
        .method("getTotalFrames", [](Director* d) { return d->getTotalFrames(); })
        .method("getFrameRate", [](Director* d) { return d->getFrameRate(); })
        .method("getWinSize", [](Director* d) { return d->getWinSize(); })
        .method("getWinSizeInPixels", [](Director* d) { return d->getWinSizeInPixels(); })
        .method("getVisibleSize", [](Director* d) { return d->getVisibleSize(); })
        .method("getVisibleOrigin", [](Director* d) { return d->getVisibleOrigin(); })
        .method("getFrameSize", [](Director* d) { return d->getFrameSize(); })
        .method("getViewScaleX", [](Director* d) { return d->getViewScaleX(); })
        .method("getViewScaleY", [](Director* d) { return d->getViewScaleY(); })
        .method("setContentScaleFactor", [](Director* d, float s) { d->setContentScaleFactor(s); })
        .method("getContentScaleFactor", [](Director* d) { return d->getContentScaleFactor(); })
        .method("setDesignResolutionSize", [](Director* d, float w, float h, int policy) {
            // The policy arrives as a plain script number, so anything outside 0 to UNKNOWN
            // becomes UNKNOWN before the cast: -1 does, and so does UNKNOWN + 1. This treats
            // UNKNOWN as the highest enumerator; a policy added after it would be folded into
            // UNKNOWN as well.
            if (policy < 0 || policy > static_cast<int>(ResolutionPolicy::UNKNOWN)) policy = static_cast<int>(ResolutionPolicy::UNKNOWN);
            d->setDesignResolutionSize(w, h, static_cast<ResolutionPolicy>(policy));
        })
        .method("convertToGL", [](Director* d, const Point& p) { return d->convertToGL(p); })
        .method("convertToUI", [](Director* d, const Point& p) { return d->convertToUI(p); })
        .method("getOpenGLView", [](Director* d) { return d->getOpenGLView(); })
        .method("getScheduler", [](Director* d) { return d->getScheduler(); })
        .method("getDPI", [](Director* d) { return d->getDPI(); })
        .method("setTimingEnabled", [](Director* d, bool v) { d->setTimingEnabled(v); })
        .method("isTimingEnabled", [](Director* d) { return d->isTimingEnabled(); })
        .staticFunction("getScreenDpi", []() { return Director::getScreenDpi(); });
    // These are the values a script passes as the third argument of setDesignResolutionSize. They
    // are taken from the enum rather than written as numbers, so scripts using the names follow a
    // renumbering. UNKNOWN has no constant, being the fallback for numbers out of range.
    reg.constant("kResolutionExactFit", static_cast<int>(ResolutionPolicy::EXACT_FIT))
        .constant("kResolutionNoBorder", static_cast<int>(ResolutionPolicy::NO_BORDER))
        .constant("kResolutionShowAll", static_cast<int>(ResolutionPolicy::SHOW_ALL))
        .constant("kResolutionFixedHeight", static_cast<int>(ResolutionPolicy::FIXED_HEIGHT))
        .constant("kResolutionFixedWidth", static_cast<int>(ResolutionPolicy::FIXED_WIDTH));

    // No create or getInstance is bound here; a script gets the view from Director's
    // getOpenGLView.
    ClassBinder<GLView>(reg)
        .method("getFrameSize", [](GLView* v) { return v->getFrameSize(); })
        .method("setFrameSize", [](GLView* v, float w, float h) { v->setFrameSize(w, h); })
        .method("getDesignResolutionSize", [](GLView* v) { return v->getDesignResolutionSize(); })
        .method("getVisibleSize", [](GLView* v) { return v->getVisibleSize(); })
        .method("getVisibleOrigin", [](GLView* v) { return v->getVisibleOrigin(); })
        .method("getScaleX", [](GLView* v) { return v->getScaleX(); })
        .method("getScaleY", [](GLView* v) { return v->getScaleY(); })
        .method("getViewPortRect", [](GLView* v) { return v->getViewPortRect(); })
        .method("setScissorInPoints", [](GLView* v, float x, float y, float w, float h) { v->setScissorInPoints(x, y, w, h); })
        .method("setScissorEnabled", [](GLView* v, bool e) { v->setScissorEnabled(e); })
        .method("isScissorEnabled", [](GLView* v) { return v->isScissorEnabled(); })
        .method("setIMEKeyboardState", [](GLView* v, bool open) { v->setIMEKeyboardState(open); });

    // Script functions of the engine scheduler: f(dt) every `interval`
    // seconds (0: every frame) until unscheduled. The entry holds the
    // function; unscheduling releases it.
    ClassBinder<Scheduler>(reg)
        .method("scheduleScriptFunc", [](Scheduler* s, ScriptFunction f, float interval, bool paused) {
            // Takes over the script function. The lambda below captures a copy, so the scheduler's
            // entry keeps it after this local is gone.
            ScriptCallback callback(std::move(f));
            // Returns the id of the new entry. The script has to keep it, as unscheduleScriptEntry
            // takes that id and not the function. kRepeatForever means the entry does not run out
            // after a number of calls, so a one-shot timer must unschedule itself.
            return s->scheduleEntry(
                [callback](float dt) {
                    // The engine is asked for on each tick instead of being captured, and may be
                    // null; the tick then does nothing and the entry stays scheduled. The handler
                    // goes through executeSchedule, which is given dt, rather than through
                    // callback.call().
                    if (ScriptEngine* engine = callback.engine()) engine->executeSchedule(callback.handler(), dt);
                },
                interval, kRepeatForever, 0.f, paused);
        })
        .method("unscheduleScriptEntry", [](Scheduler* s, unsigned int id) { s->unscheduleById(id); })
        .method("setTimeScale", [](Scheduler* s, float scale) { s->setTimeScale(scale); })
        .method("getTimeScale", [](Scheduler* s) { return s->getTimeScale(); });

    // Scripts can only read a touch: no constructor or setter is bound. The current, previous and
    // start positions each come in two forms, plain and InView, and the two forms should not be
    // mixed when computing a distance.
    ClassBinder<Touch>(reg)
        .method("getId", [](Touch* t) { return t->getId(); })
        .method("getLocation", [](Touch* t) { return t->getLocation(); })
        .method("getPreviousLocation", [](Touch* t) { return t->getPreviousLocation(); })
        .method("getStartLocation", [](Touch* t) { return t->getStartLocation(); })
        .method("getLocationInView", [](Touch* t) { return t->getLocationInView(); })
        .method("getPreviousLocationInView", [](Touch* t) { return t->getPreviousLocationInView(); })
        .method("getStartLocationInView", [](Touch* t) { return t->getStartLocationInView(); });
}

}  // namespace script
}  // namespace engine
