#pragma once
// Between value trees and engine containers.

#include "engine/base/Ref.h"

namespace engine {

class PlistValue;

// A new autoreleased engine object for the value (null for a null value).
Ref* objectFromPlistValue(const PlistValue& value);
// The value of a String, Number, Data, Array or Dictionary; a null value
// for any other object.
PlistValue plistValueFromObject(const Ref* object);

}  // namespace engine
