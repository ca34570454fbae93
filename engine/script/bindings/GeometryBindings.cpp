/*
 * Gives scripts the engine's geometry and colour value types, plus short global functions that
 * build them. One registration object is shared by a series of class binders, each pairing script
 * names with constructors, field pointers or captureless lambdas that forward to the native type.
 * The arithmetic lambdas return their result to the script and assign nothing to the object they
 * are called on. The matching header ties each of these types to its script name, so the two files
 * have to list the same types.
 */
#include "engine/script/bindings/GeometryBindings.h"

#include "engine/script/Binding.h"

namespace engine {
namespace script {

void registerGeometryBindings(lua_State* L) {
    // Every binder below and the global functions at the end add to this one object, so it has to
    // outlive them all.
    Registration reg(L);
    // Add, sub, mul and equals are each registered twice, under a plain name and a dotted one,
    // with identical bodies; change both together. For a point (3, 4), getLengthSq gives 25 and
    // getLength gives 5, so comparing squared lengths saves a square root.
    ClassBinder<Point>(reg)
        .constructor<>()
        .constructor<float, float>()
        .field<float, &Point::x>("x")
        .field<float, &Point::y>("y")
        .method("equals", [](Point* self, const Point& o) { return *self == o; })
        .method("fuzzyEquals", [](Point* self, const Point& o, float eps) { return self->fuzzyEquals(o, eps); })
        .method("getLength", [](Point* self) { return self->length(); })
        .method("getLengthSq", [](Point* self) { return self->lengthSquared(); })
        .method("getDistance", [](Point* self, const Point& o) { return self->distance(o); })
        .method("dot", [](Point* self, const Point& o) { return self->dot(o); })
        .method("add", [](Point* self, const Point& o) { return *self + o; })
        .method("sub", [](Point* self, const Point& o) { return *self - o; })
        .method("mul", [](Point* self, float s) { return *self * s; })
        .method(".add", [](Point* self, const Point& o) { return *self + o; })
        .method(".sub", [](Point* self, const Point& o) { return *self - o; })
        .method(".mul", [](Point* self, float s) { return *self * s; })
        .method(".eq", [](Point* self, const Point& o) { return *self == o; });
    // Equality is exposed both as a named method and as ".eq", and both use the native operator==.
    ClassBinder<Size>(reg)
        .constructor<>()
        .constructor<float, float>()
        .field<float, &Size::width>("width")
        .field<float, &Size::height>("height")
        .method("equals", [](Size* self, const Size& o) { return *self == o; })
        .method(".eq", [](Size* self, const Size& o) { return *self == o; });
    // The origin and size fields are whole Point and Size values, so scripts reach a coordinate
    // through them, as in r.origin.x.
    ClassBinder<Rect>(reg)
        .constructor<>()
        .constructor<float, float, float, float>()
        .field<Point, &Rect::origin>("origin")
        .field<Size, &Rect::size>("size")
        .method("getMinX", [](Rect* r) { return r->getMinX(); })
        .method("getMidX", [](Rect* r) { return r->getMidX(); })
        .method("getMaxX", [](Rect* r) { return r->getMaxX(); })
        .method("getMinY", [](Rect* r) { return r->getMinY(); })
        .method("getMidY", [](Rect* r) { return r->getMidY(); })
        .method("getMaxY", [](Rect* r) { return r->getMaxY(); })
        .method("containsPoint", [](Rect* r, const Point& p) { return r->containsPoint(p); })
        .method("intersectsRect", [](Rect* r, const Rect& o) { return r->intersectsRect(o); })
        .method("intersection", [](Rect* r, const Rect& o) { return r->intersection(o); })
        .method("unionWith", [](Rect* r, const Rect& o) { return r->unionWith(o); })
        .method("equals", [](Rect* self, const Rect& o) { return *self == o; })
        .method(".eq", [](Rect* self, const Rect& o) { return *self == o; });
    // Channels are uint8_t, so the native range is 0 to 255. Unlike Point, Size and Rect, the byte
    // colours have no "equals" method, only ".eq".
    ClassBinder<Color3B>(reg)
        .constructor<>()
        .constructor<uint8_t, uint8_t, uint8_t>()
        .field<uint8_t, &Color3B::r>("r")
        .field<uint8_t, &Color3B::g>("g")
        .field<uint8_t, &Color3B::b>("b")
        .method(".eq", [](Color3B* self, const Color3B& o) { return *self == o; });
    ClassBinder<Color4B>(reg)
        .constructor<>()
        .constructor<uint8_t, uint8_t, uint8_t, uint8_t>()
        .field<uint8_t, &Color4B::r>("r")
        .field<uint8_t, &Color4B::g>("g")
        .field<uint8_t, &Color4B::b>("b")
        .field<uint8_t, &Color4B::a>("a")
        .method(".eq", [](Color4B* self, const Color4B& o) { return *self == o; });
    // Channels are floats here, and no equality entry is registered for this type.
    ClassBinder<Color4F>(reg)
        .constructor<>()
        .constructor<float, float, float, float>()
        .field<float, &Color4F::r>("r")
        .field<float, &Color4F::g>("g")
        .field<float, &Color4F::b>("b")
        .field<float, &Color4F::a>("a");

    // The short constructors game scripts use.
    reg.function("ccp", [](float x, float y) { return Point(x, y); })
        .function("CCSizeMake", [](float w, float h) { return Size(w, h); })
        .function("CCRectMake", [](float x, float y, float w, float h) { return Rect(x, y, w, h); })
        .function("ccc3", [](uint8_t r, uint8_t g, uint8_t b) { return Color3B(r, g, b); })
        .function("ccc4", [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Color4B(r, g, b, a); });
}

}  // namespace script
}  // namespace engine
