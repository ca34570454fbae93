#pragma once
// Interfaces of the input receivers: single-touch (targeted) and
// all-touches (standard) delegates, accelerometer and keyboard (IME)
// delegates. The dispatchers do not own their delegates; a delegate
// removes itself before it dies (Layer does so on exit).

#include <cstddef>
#include <vector>

#include "engine/math/Geometry.h"

namespace engine {

class Touch;
class TouchEvent;

// Receives touches one at a time. A touch is claimed by returning true
// from onTouchBegan; the rest of its gesture goes only to its claimers.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch, TouchEvent* event) = 0;
    virtual void onTouchMoved(Touch* touch, TouchEvent* event) {}
    virtual void onTouchEnded(Touch* touch, TouchEvent* event) {}
    virtual void onTouchCancelled(Touch* touch, TouchEvent* event) {}
};

// Receives every touch of a phase at once (those not swallowed).
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, TouchEvent* event) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, TouchEvent* event) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, TouchEvent* event) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, TouchEvent* event) {}
};

// One accelerometer sample (in g, timestamp in seconds).
struct Acceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(const Acceleration& sample) = 0;
};

// The soft keyboard's notification: its frame at the start and at the end
// of the animation (points, GL orientation) and the animation's duration.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0;
};

// A text receiver attached to the keyboard (text fields) and/or a
// listener of the keyboard's show/hide notifications.
class IMEDelegate {
public:
    virtual ~IMEDelegate() = default;
    // Text entry (only the attached delegate gets these).
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return true; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const char* text, size_t length) {}
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return ""; }
    // Keyboard notifications (every registered delegate).
    virtual void keyboardWillShow(const IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(const IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(const IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(const IMEKeyboardNotificationInfo& info) {}
};

}  // namespace engine
