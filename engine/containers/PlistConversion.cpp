/*
 * Converts recursively between value trees and engine containers. Null values have no place in the
 * containers and are left out in both directions. The way back also limits depth, because objects
 * can form cycles while value trees cannot.
 */
#include "engine/containers/PlistConversion.h"

#include "engine/containers/Array.h"
#include "engine/containers/Data.h"
#include "engine/containers/Dictionary.h"
#include "engine/containers/Number.h"
#include "engine/containers/PlistValue.h"
#include "engine/containers/String.h"

namespace engine {

Ref* objectFromPlistValue(const PlistValue& value) {
    using Type = PlistValue::Type;
    switch (value.type()) {
        case Type::Null: return nullptr;
        case Type::Bool: return Number::createWithBool(value.asBool());
        case Type::Integer: return Number::create(value.asInt64());
        case Type::Real: return Number::createWithDouble(value.asDouble());
        // A date turns into an ordinary real number, so converting the object back gives a real,
        // not a date.
        case Type::Date: return Number::createWithDouble(value.datePtr()->seconds);
        case Type::String: return String::create(*value.stringPtr());
        case Type::Data: return Data::create(*value.dataPtr());
        case Type::Array: {
            Array* array = Array::createWithCapacity(value.size());
            // addObject skips null, so an array of 1, null, 3 becomes one with two elements.
            for (const auto& item : *value.arrayPtr()) array->addObject(objectFromPlistValue(item));
            return array;
        }
        case Type::Dict: {
            Dictionary* dict = Dictionary::create();
            for (const auto& member : *value.dictPtr()) {
                // If a key occurs twice, the later value replaces the earlier one but keeps its
                // position.
                dict->setObject(objectFromPlistValue(member.second), member.first);
            }
            return dict;
        }
    }
    return nullptr;
}

namespace {

// A container that holds itself (directly or further down) would recurse
// for ever; nesting beyond the file limit is cut off.
PlistValue valueOf(const Ref* object, int depth) {
    if (auto* s = dynamic_cast<const String*>(object)) return PlistValue(s->getString());
    if (auto* n = dynamic_cast<const Number*>(object)) {
        switch (n->getKind()) {
            case Number::Kind::Integer: return PlistValue(n->int64Value());
            case Number::Kind::Real: return PlistValue(n->doubleValue());
            case Number::Kind::Bool: return PlistValue(n->boolValue());
        }
    }
    if (auto* d = dynamic_cast<const Data*>(object)) return PlistValue(d->getBytes());
    // Tested after the scalar types, so text, numbers and data at the limit still convert; only
    // containers are cut off there. fromNode applies the same limit when reading.
    if (depth >= kPlistMaxDepth) return PlistValue();
    if (auto* a = dynamic_cast<const Array*>(object)) {
        PlistValue out = PlistValue::array();
        for (const auto& item : *a) {
            PlistValue v = valueOf(item.get(), depth + 1);
            // One null inside a container would make toNode reject the whole document, so it is
            // dropped here.
            if (!v.isNull()) out.push(std::move(v));
        }
        return out;
    }
    if (auto* d = dynamic_cast<const Dictionary*>(object)) {
        PlistValue out = PlistValue::dict();
        for (const auto& e : d->entries()) {
            PlistValue v = valueOf(e.value.get(), depth + 1);
            // Keys become text, so integer 5 and text "5" meet in one member, and the later of the
            // two supplies the value.
            if (!v.isNull()) out.set(e.key.toString(), std::move(v));
        }
        return out;
    }
    return PlistValue();
}

}  // namespace

PlistValue plistValueFromObject(const Ref* object) { return valueOf(object, 0); }

}  // namespace engine
