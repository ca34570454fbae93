/*
 * Turns frame time into progress and progress into changes on a node. ActionInterval::step() keeps
 * the clock and calls update(t); RepeatForever instead steps its inner action directly. Sequence,
 * Spawn and Repeat retain the actions they combine and translate their own t for them. Actions
 * such as MoveBy and FadeTo read the node's state in startWithTarget() and compute each update
 * from that, so starting must come before updating, and the moment of starting decides what they
 * build on.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
template <class T>
T* make() {
    T* a = new T();
    a->autorelease();
    return a;
}
// Gives exactly a at 0 and b at 1; a + (b - a) * t could miss b by a rounding error.
inline float lerp(float a, float b, float t) { return a * (1 - t) + b * t; }

// Folds the non-null actions left to right into pairs made by
// Combined::createWithTwoActions; a lone action is paired with a zero delay.
template <class Combined>
Combined* combineAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions) {
        if (a) list.push_back(a);
    }
    if (list.empty()) return nullptr;
    if (list.size() == 1) return Combined::createWithTwoActions(list[0], DelayTime::create(0));
    FiniteTimeAction* prev = list[0];
    // A, B and C become ((A, B), C). Each pair retains its parts, so the autoreleased pairs made
    // on the way stay alive inside the result.
    for (size_t i = 1; i < list.size(); ++i) prev = Combined::createWithTwoActions(prev, list[i]);
    // The cast holds because, with two or more actions, prev was last set by
    // createWithTwoActions().
    return static_cast<Combined*>(prev);
}
}  // namespace

// ---- ActionInterval ------------------------------------------------------------

bool ActionInterval::initWithDuration(float duration) {
    // A negative duration becomes 0, which step() treats as complete on its first call.
    m_duration = std::max(0.0f, duration);
    m_elapsed = 0;
    m_firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

// The first step after a start adds no time, so a long frame before it cannot swallow the
// beginning. With a duration of 1 s and steps of 0.1 s, progress runs 0, 0.1, 0.2.
void ActionInterval::step(float dt) {
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    // Only the progress is clamped. m_elapsed may run past the duration, and RepeatForever relies
    // on that surplus.
    float t = m_duration > 0 ? std::max(0.0f, std::min(1.0f, m_elapsed / m_duration)) : 1.0f;
    update(t);
}

// ---- Sequence ----------------------------------------------------------------

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return nullptr;
    Sequence* s = new Sequence();
    s->initWithDuration(one->getDuration() + two->getDuration());
    one->retain();
    two->retain();
    s->m_actions[0] = one;
    s->m_actions[1] = two;
    // Worked out once here, so update() needs no type test per frame.
    s->m_instant[0] = dynamic_cast<ActionInstant*>(one) != nullptr;
    s->m_instant[1] = dynamic_cast<ActionInstant*>(two) != nullptr;
    s->autorelease();
    return s;
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) { return combineAll<Sequence>(actions); }

Sequence::~Sequence() {
    for (FiniteTimeAction* a : m_actions) {
        if (a) a->release();
    }
}

Sequence* Sequence::clone() const { return createWithTwoActions(m_actions[0]->clone(), m_actions[1]->clone()); }

Sequence* Sequence::reverse() const {
    FiniteTimeAction* r1 = m_actions[1]->reverse();
    FiniteTimeAction* r0 = m_actions[0]->reverse();
    // Both parts must be reversible. The reversed copies are autoreleased, so giving up here needs
    // no release.
    if (!r0 || !r1) return nullptr;
    return createWithTwoActions(r1, r0);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The share of the total time that belongs to the first action: 1 s followed by 3 s gives
    // 0.25. A zero total gives 0, which sends the first update straight to the second action;
    // update() then runs the first one on the way.
    m_split = m_duration > 0 ? m_actions[0]->getDuration() / m_duration : 0;
    // -1 means that neither action has started in this run.
    m_last = -1;
}

void Sequence::stop() {
    // Only the action in progress needs stopping, because update() stopped the other one when it
    // moved on.
    if (m_last != -1 && m_actions[m_last]) m_actions[m_last]->stop();
    ActionInterval::stop();
}

// Picks the action that t falls in and rescales t to that action's own range. With a split of
// 0.25, t = 0.5 selects the second action at 0.25 / 0.75, about 0.33.
void Sequence::update(float t) {
    int found;
    float newT;
    if (t < m_split) {
        found = 0;
        newT = m_split != 0 ? t / m_split : 1;
    } else {
        found = 1;
        // A split of 1 means the second action takes no time. It is reached only at the end and
        // goes straight to 1, which avoids dividing by zero.
        newT = m_split == 1 ? 1 : (t - m_split) / (1 - m_split);
    }
    if (found == 1) {
        if (m_last == -1) {
            // The first action was skipped: run it to its end at once.
            m_actions[0]->startWithTarget(m_target);
            m_actions[0]->update(1);
            m_actions[0]->stop();
        } else if (m_last == 0) {
            // The last frame usually stopped short of the split, so the first action is brought to
            // its exact end before the second starts.
            m_actions[0]->update(1);
            m_actions[0]->stop();
        }
    } else if (m_last == 1) {
        // Played backwards (reversed time).
        m_actions[1]->update(0);
        m_actions[1]->stop();
    }
    // An instant action runs once per pass.
    if (found == m_last && m_instant[found]) return;
    // Started only on entry, after the first action has ended, so a second MoveBy builds on the
    // position the first one reached.
    if (found != m_last) m_actions[found]->startWithTarget(m_target);
    m_actions[found]->update(std::min(1.0f, std::max(0.0f, newT)));
    m_last = found;
}

// ---- Spawn -------------------------------------------------------------------

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return nullptr;
    Spawn* s = new Spawn();
    float d1 = one->getDuration(), d2 = two->getDuration();
    s->initWithDuration(std::max(d1, d2));
    // The shorter action is padded with a delay so that one t fits both. For 1 s beside 3 s, the
    // first becomes a sequence with a 2 s delay and finishes at t = 1/3.
    if (d1 > d2) {
        two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    }
    // Retained after the padding, since one or two may now point to the new Sequence, which holds
    // the original itself.
    one->retain();
    two->retain();
    s->m_one = one;
    s->m_two = two;
    s->autorelease();
    return s;
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return combineAll<Spawn>(actions); }

Spawn::~Spawn() {
    if (m_one) m_one->release();
    if (m_two) m_two->release();
}

Spawn* Spawn::clone() const { return createWithTwoActions(m_one->clone(), m_two->clone()); }

Spawn* Spawn::reverse() const {
    FiniteTimeAction* r1 = m_one->reverse();
    FiniteTimeAction* r2 = m_two->reverse();
    if (!r1 || !r2) return nullptr;
    return createWithTwoActions(r1, r2);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_one->startWithTarget(target);
    m_two->startWithTarget(target);
}

void Spawn::stop() {
    m_one->stop();
    m_two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    m_one->update(t);
    // Updated second, so if both actions set the same property, this one wins.
    m_two->update(t);
}

// ---- Repeat ------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) return nullptr;
    Repeat* r = new Repeat();
    // The passes run back to back, so a 0.5 s action repeated 4 times lasts 2 s.
    r->initWithDuration(action->getDuration() * times);
    action->retain();
    r->m_inner = action;
    r->m_times = times;
    r->m_innerIsInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    r->autorelease();
    return r;
}

Repeat::~Repeat() {
    if (m_inner) m_inner->release();
}

Repeat* Repeat::clone() const { return create(m_inner->clone(), m_times); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = m_inner->reverse();
    return r ? create(r, m_times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    m_total = 0;
    // The progress at which the current pass ends; with 4 passes it starts at 0.25.
    m_nextDt = m_duration > 0 ? m_inner->getDuration() / m_duration : 1;
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Repeat::stop() {
    // After the last pass the inner action has already been stopped by update(), so its stop() has
    // to tolerate a second call.
    m_inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (m_times == 0) return;
    // Ends the inner action's current pass and starts the next one, if any.
    auto finishPass = [this] {
        // The order matters: the pass reaches its end state before the next start reads the node.
        // A MoveBy of 10 repeated 3 times therefore ends at 30.
        m_inner->update(1);
        ++m_total;
        m_inner->stop();
        if (m_total < m_times) m_inner->startWithTarget(m_target);
    };
    if (m_duration <= 0) {
        // Instant or zero-length inner action: run it every time at once.
        while (m_total < m_times) finishPass();
        return;
    }
    const float share = m_inner->getDuration() / m_duration;
    if (t >= m_nextDt) {
        // A long frame can end several passes. With 4 passes, a jump from 0.2 to 0.6 ends two,
        // moves the limit to 0.75, and leaves the third at (0.6 - 0.5) / 0.25 = 0.4.
        while (t >= m_nextDt && m_total < m_times) {
            finishPass();
            // Computed from the count rather than by adding share each time, so rounding errors do
            // not build up.
            m_nextDt = share * (m_total + 1);
        }
        // Rounding can put the last limit slightly above 1, and the loop then stops one pass
        // short. This completes that pass.
        if (t >= 1 && m_total < m_times) {
            m_inner->update(1);
            ++m_total;
            m_inner->stop();
        }
        if (m_total < m_times) m_inner->update(std::max(0.0f, std::min(1.0f, (t - share * m_total) / share)));
    } else {
        m_inner->update(std::max(0.0f, std::min(1.0f, (t - share * m_total) / share)));
    }
}

// ---- RepeatForever -------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    RepeatForever* r = new RepeatForever();
    action->retain();
    r->m_inner = action;
    // The duration of a single pass, not of the endless run.
    r->initWithDuration(action->getDuration());
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    if (m_inner) m_inner->release();
}

RepeatForever* RepeatForever::clone() const { return create(m_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    if (m_inner->isDone()) {
        // Time past the end is carried into the next pass, so the loop keeps its rhythm: a 1 s
        // pass that reached 1.1 s starts the next one at 0.1 s.
        float diff = m_inner->getElapsed() - m_inner->getDuration();
        float d = m_inner->getDuration();
        // After a very long frame only the remainder counts: 2.3 s over on a 1 s pass becomes 0.3
        // s, and the whole passes in between are not played.
        if (d > 0 && diff > d) diff = std::fmod(diff, d);
        if (d <= 0) diff = 0;
        m_inner->startWithTarget(m_target);
        // The first step after a start ignores its time, so without this call diff would be lost.
        m_inner->step(0);  // starts the clock
        m_inner->step(diff);
    }
}

// ---- DelayTime -----------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    DelayTime* a = make<DelayTime>();
    a->initWithDuration(duration);
    return a;
}

// ---- Move --------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Point& delta) {
    MoveBy* a = make<MoveBy>();
    a->initWithDuration(duration);
    a->m_delta = delta;
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start rather than at creation, so the same action can run again from a new place.
    m_start = target->getPosition();
}

void MoveBy::update(float t) {
    // Computed from the start position each time, so errors do not add up. From x = 480 with a
    // delta of -480, t = 0.25 gives 360. Other changes to the position during the move are
    // overwritten.
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

MoveTo* MoveTo::create(float duration, const Point& position) {
    MoveTo* a = make<MoveTo>();
    a->initWithDuration(duration);
    a->m_end = position;
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (!m_target) return;
    // The end point is set as given, free of rounding. Progress above 1, which an overshooting
    // ease can pass in, lands there too.
    if (t >= 1) {
        m_target->setPosition(m_end);
    } else {
        m_target->setPosition(Point(lerp(m_start.x, m_end.x, t), lerp(m_start.y, m_end.y, t)));
    }
}

// ---- Scale -------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    ScaleTo* a = make<ScaleTo>();
    a->initWithDuration(duration);
    a->m_endX = scaleX;
    a->m_endY = scaleY;
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(t >= 1 ? m_endX : lerp(m_startX, m_endX, t));
    m_target->setScaleY(t >= 1 ? m_endY : lerp(m_startY, m_endY, t));
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    ScaleBy* a = make<ScaleBy>();
    a->initWithDuration(duration);
    a->m_factorX = scaleX;
    a->m_factorY = scaleY;
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleBy::update(float t) {
    if (!m_target) return;
    // The factor applies to the scale found at the start: from 2 with a factor of 1.5 the end is
    // 3, and half-way is 2.5.
    float endX = m_startX * m_factorX, endY = m_startY * m_factorY;
    m_target->setScaleX(t >= 1 ? endX : lerp(m_startX, endX, t));
    m_target->setScaleY(t >= 1 ? endY : lerp(m_startY, endY, t));
}

// ---- Rotate ------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    RotateTo* a = make<RotateTo>();
    a->initWithDuration(duration);
    a->m_dstX = angleX;
    a->m_dstY = angleY;
    return a;
}

// Finds the shorter way round. From 350 to 10 the difference of -340 becomes +20. It is corrected
// by one turn at most, so a dst from -180 to 180 gives no more than half a turn, while 720 from 0
// still turns 360.
static void shortestTurn(float start, float dst, float* normalizedStart, float* diff) {
    float s = std::fmod(start, 360.0f);
    float d = dst - s;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    *normalizedStart = s;
    *diff = d;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    shortestTurn(target->getRotationX(), m_dstX, &m_startX, &m_diffX);
    shortestTurn(target->getRotationY(), m_dstY, &m_startY, &m_diffY);
}

void RotateTo::update(float t) {
    if (!m_target) return;
    // The node ends at an angle equal to the destination up to whole turns: going from 350 to 10
    // leaves it at 370.
    m_target->setRotationX(m_startX + m_diffX * t);
    m_target->setRotationY(m_startY + m_diffY * t);
}

RotateBy* RotateBy::create(float duration, float deltaX, float deltaY) {
    RotateBy* a = make<RotateBy>();
    a->initWithDuration(duration);
    a->m_deltaX = deltaX;
    a->m_deltaY = deltaY;
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getRotationX();
    m_startY = target->getRotationY();
}

void RotateBy::update(float t) {
    if (!m_target) return;
    // The delta is used in full, without looking for a shorter way, so 720 makes two whole turns.
    m_target->setRotationX(m_startX + m_deltaX * t);
    m_target->setRotationY(m_startY + m_deltaY * t);
}

// ---- Fade --------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    FadeTo* a = make<FadeTo>();
    a->initWithDuration(duration);
    a->m_to = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    // The subtraction is done in int, so fading down gives a negative difference instead of
    // wrapping.
    float v = m_from + (m_to - m_from) * t;
    // The clamp must come before the cast, because an ease can push v outside 0 to 255 and such a
    // float does not convert to uint8_t. Fractions are cut off: 127.5 becomes 127.
    m_target->setOpacity(t >= 1 ? m_to : static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, v))));
}

FadeIn* FadeIn::create(float duration) {
    FadeIn* a = make<FadeIn>();
    a->initWithDuration(duration);
    // Only the end value is fixed here; FadeTo::startWithTarget() takes the start from the node,
    // so a node that is already opaque shows no change.
    a->m_to = 255;
    return a;
}

// Fades to 0, not back to the opacity the node had before.
FadeTo* FadeIn::reverse() const { return FadeOut::create(m_duration); }

FadeOut* FadeOut::create(float duration) {
    FadeOut* a = make<FadeOut>();
    a->initWithDuration(duration);
    a->m_to = 0;
    return a;
}

FadeTo* FadeOut::reverse() const { return FadeIn::create(m_duration); }

// ---- Tint --------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    TintTo* a = make<TintTo>();
    a->initWithDuration(duration);
    a->m_to = Color3B(r, g, b);
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    if (t >= 1) {
        m_target->setColor(m_to);
        return;
    }
    // Works on one colour channel at a time, with the same int difference and clamp as
    // FadeTo::update().
    auto ch = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, a + (b - a) * t)));
    };
    m_target->setColor(Color3B(ch(m_from.r, m_to.r), ch(m_from.g, m_to.g), ch(m_from.b, m_to.b)));
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    TintBy* a = make<TintBy>();
    a->initWithDuration(duration);
    a->m_dr = dr;
    a->m_dg = dg;
    a->m_db = db;
    return a;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    Color3B c = target->getColor();
    // Held outside the 8-bit colour type, as the sum with a signed delta may leave its range.
    m_fromR = c.r;
    m_fromG = c.g;
    m_fromB = c.b;
}

void TintBy::update(float t) {
    if (!m_target) return;
    auto ch = [t](int16_t from, int16_t delta) {
        // A sum out of range is cut, so opposite tints need not cancel: 200 plus 100 stops at 255,
        // and a following -100 ends at 155.
        return static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, from + delta * t)));
    };
    m_target->setColor(Color3B(ch(m_fromR, m_dr), ch(m_fromG, m_dg), ch(m_fromB, m_db)));
}

}  // namespace engine
