/*
 * Simulates a particle emitter and draws every live particle as a textured quad. Settings come
 * from a plist dictionary or from the defaults plus a particle count; the texture comes from the
 * cache, a file or image data embedded in the plist. update() emits, moves and removes particles
 * in m_particles, and draw() turns what is left into m_quads. Rates of change are worked out once,
 * when a particle is born, so update() only has to add them up.
 */
#include "engine/sprites/ParticleSystemQuad.h"

#include "engine/base/Log.h"
#include "engine/containers/Dictionary.h"
#include "engine/containers/PlistValue.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/textures/Image.h"
#include "engine/textures/ResourceFile.h"
#include "engine/textures/TextureCache.h"

extern "C" {
#include <b64/cdecode.h>
}
#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// An embedded image larger than this when inflated is refused.
constexpr size_t kMaxEmbeddedImageBytes = 16u << 20;

// Reads an optional number; an absent key yields the fallback, which is 0 unless the caller says
// otherwise.
float num(const PlistValue& d, const char* key, float fallback = 0) {
    const PlistValue* v = d.get(key);
    return v ? v->asFloat(fallback) : fallback;
}

bool base64Decode(const std::string& text, std::vector<uint8_t>& out) {
    // Four characters decode to at most three bytes, so 8 characters get 6 bytes plus 4 spare. The
    // buffer is cut to the real length below, and an empty result counts as failure.
    out.assign(text.size() * 3 / 4 + 4, 0);
    base64_decodestate state;
    base64_init_decodestate(&state);
    int n = base64_decode_block(text.data(), (int)text.size(), reinterpret_cast<char*>(out.data()), &state);
    if (n <= 0) return false;
    out.resize((size_t)n);
    return true;
}

// gzip or zlib data, bounded.
bool inflateBounded(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t maxBytes) {
    z_stream zs{};
    // 15 is the largest window, and adding 32 makes zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = (uInt)in.size();
    out.clear();
    uint8_t chunk[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t produced = sizeof chunk - zs.avail_out;
        // Checked before appending, so the output never grows past maxBytes. The error code also
        // makes the function return false.
        if (out.size() + produced > maxBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0) break;  // truncated input
    }
    inflateEnd(&zs);
    // Only a stream that reached its end succeeds. After a failure `out` may hold partial data,
    // which the caller must not use.
    return rc == Z_STREAM_END;
}

Color4F clamp01(Color4F c) {
    auto f = [](float v) { return std::clamp(v, 0.f, 1.f); };
    return Color4F(f(c.r), f(c.g), f(c.b), f(c.a));
}

}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* p = new ParticleSystemQuad();
    if (!p->initWithFile(plistFile)) {
        p->release();
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleSystemQuad::initWithFile(const std::string& plistFile) {
    std::string full = resolveResourcePath(plistFile);
    std::optional<PlistValue> dict = loadPlistFile(full);
    if (!dict) {
        log("ParticleSystemQuad: cannot read %s", plistFile.c_str());
        return false;
    }
    // Passes on the directory of the resolved file, so that a texture name in the plist is looked
    // up next to it.
    return initWithDictionary(*dict, directoryOf(full));
}

ParticleSystemQuad* ParticleSystemQuad::createWithDictionary(const PlistValue& dict, const std::string& dir) {
    auto* p = new ParticleSystemQuad();
    if (!p->initWithDictionary(dict, dir)) {
        p->release();
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystemQuad* ParticleSystemQuad::createWithDictionary(Dictionary* dict, const std::string& dir) {
    return dict ? createWithDictionary(dict->toPlistValue(), dir) : nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(unsigned count) {
    auto* p = new ParticleSystemQuad();
    if (!p->initWithTotalParticles(count)) {
        p->release();
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ParticleSystemQuad::initWithTotalParticles(unsigned count) {
    if (!Node::init()) return false;
    setTotalParticles(count);
    m_active = true;
    m_positionType = PositionType::Free;
    scheduleUpdate();
    return true;
}

void ParticleSystemQuad::setTotalParticles(unsigned n) {
    // Caps the count at 100000. Lowering it drops the particles at the end of the list, and
    // reserving now avoids reallocation while emitting.
    m_totalParticles = std::min(n, 100000u);
    if (m_particles.size() > m_totalParticles) m_particles.resize(m_totalParticles);
    m_particles.reserve(m_totalParticles);
}

bool ParticleSystemQuad::initWithDictionary(const PlistValue& d, const std::string& dir) {
    if (!d.isDict()) return false;
    float maxParticles = num(d, "maxParticles");
    // Written this way round so that NaN is rejected too; a test for `< 0` would let it through.
    if (!(maxParticles >= 0)) return false;
    if (!initWithTotalParticles((unsigned)maxParticles)) return false;
    m_angle = num(d, "angle");
    m_angleVar = num(d, "angleVariance");
    m_duration = num(d, "duration", kDurationInfinity);
    m_blendFunc.src = (GLenum)num(d, "blendFuncSource", GL_ONE);
    m_blendFunc.dst = (GLenum)num(d, "blendFuncDestination", GL_ONE_MINUS_SRC_ALPHA);
    m_startColor = Color4F(num(d, "startColorRed"), num(d, "startColorGreen"), num(d, "startColorBlue"),
                           num(d, "startColorAlpha"));
    m_startColorVar = Color4F(num(d, "startColorVarianceRed"), num(d, "startColorVarianceGreen"),
                              num(d, "startColorVarianceBlue"), num(d, "startColorVarianceAlpha"));
    m_endColor = Color4F(num(d, "finishColorRed"), num(d, "finishColorGreen"), num(d, "finishColorBlue"),
                         num(d, "finishColorAlpha"));
    m_endColorVar = Color4F(num(d, "finishColorVarianceRed"), num(d, "finishColorVarianceGreen"),
                            num(d, "finishColorVarianceBlue"), num(d, "finishColorVarianceAlpha"));
    m_startSize = num(d, "startParticleSize");
    m_startSizeVar = num(d, "startParticleSizeVariance");
    m_endSize = num(d, "finishParticleSize");
    m_endSizeVar = num(d, "finishParticleSizeVariance");
    m_sourcePosition = Point(num(d, "sourcePositionx"), num(d, "sourcePositiony"));
    m_posVar = Point(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
    m_startSpin = num(d, "rotationStart");
    m_startSpinVar = num(d, "rotationStartVariance");
    m_endSpin = num(d, "rotationEnd");
    m_endSpinVar = num(d, "rotationEndVariance");
    // Only emitter type 1 selects radius mode; any other value, or none, means gravity.
    m_mode = (int)num(d, "emitterType") == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    if (m_mode == EmitterMode::Gravity) {
        m_gravity = Point(num(d, "gravityx"), num(d, "gravityy"));
        m_speed = num(d, "speed");
        m_speedVar = num(d, "speedVariance");
        m_radialAccel = num(d, "radialAcceleration");
        m_radialAccelVar = num(d, "radialAccelVariance");
        m_tangentialAccel = num(d, "tangentialAcceleration");
        m_tangentialAccelVar = num(d, "tangentialAccelVariance");
        m_rotationIsDir = d.get("rotationIsDir") && d.get("rotationIsDir")->asBool();
    } else {
        // Particles start at maxRadius and end at minRadius, so with the usual larger maximum they
        // move inward.
        m_startRadius = num(d, "maxRadius");
        m_startRadiusVar = num(d, "maxRadiusVariance");
        m_endRadius = num(d, "minRadius");
        m_endRadiusVar = num(d, "minRadiusVariance");
        m_rotatePerSecond = num(d, "rotatePerSecond");
        m_rotatePerSecondVar = num(d, "rotatePerSecondVariance");
    }
    m_life = num(d, "particleLifespan");
    m_lifeVar = num(d, "particleLifespanVariance");
    float rate = num(d, "emissionRate", -1);
    // Without a given rate, particles are emitted as fast as they expire: 100 particles living 2
    // seconds need 50 a second. With a lifespan of 0 the rate is 0 and update() emits nothing.
    m_emissionRate = rate > 0 ? rate : (m_life > 0 ? m_totalParticles / m_life : 0);
    // Comes after the blend factors are read, because setTexture() looks at them and may replace
    // them.
    if (!loadTexture(d, dir)) return false;
    return true;
}

// Tries the cached texture, then the file, then the embedded image. A dictionary that yields no
// texture makes the whole init fail.
bool ParticleSystemQuad::loadTexture(const PlistValue& d, const std::string& dir) {
    std::string name = d.get("textureFileName") ? d.get("textureFileName")->asString() : std::string();
    TextureCache* cache = TextureCache::getInstance();
    if (!name.empty()) {
        // The two parts are joined without a separator, so `dir` must bring its own trailing
        // slash.
        std::string path = name[0] == '/' ? name : dir + name;
        if (Texture2D* t = cache->getTextureForKey(path)) {
            setTexture(t);
            return true;
        }
        // A relative name with no directory is only looked up in the cache; no file is tried, and
        // the embedded data comes next.
        if (!dir.empty() || name[0] == '/') {
            if (Texture2D* t = cache->addImage(path)) {
                setTexture(t);
                return true;
            }
        }
    }
    const PlistValue* data = d.get("textureImageData");
    if (data && data->isString() && !data->asString().empty()) {
        // Embedded images are cached under the bare texture name. Unnamed ones get a key built
        // from this object's id, so that two emitters do not pick up each other's picture.
        std::string key = name.empty() ? "particle_embedded_" + std::to_string(getObjectId()) : name;
        if (Texture2D* t = cache->getTextureForKey(key)) {
            setTexture(t);
            return true;
        }
        std::vector<uint8_t> packed, png;
        if (!base64Decode(data->asString(), packed)) {
            log("ParticleSystemQuad: textureImageData is not base64");
            return false;
        }
        // Designer files carry gzip'd images; plain images are accepted too.
        if (!inflateBounded(packed, png, kMaxEmbeddedImageBytes)) png = packed;
        // adopt() takes over the reference that `new` created, so the image is released on every
        // return path.
        auto image = RefPtr<Image>::adopt(new Image());
        if (!image->initWithImageData(png.data(), png.size())) {
            log("ParticleSystemQuad: textureImageData is not an image");
            return false;
        }
        if (Texture2D* t = cache->addImage(image.get(), key)) {
            setTexture(t);
            return true;
        }
        return false;
    }
    log("ParticleSystemQuad: no texture (%s)", name.c_str());
    return false;
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    m_texture = texture;
    // draw() uses this flag to multiply the colour by alpha, as a premultiplied texture needs.
    m_opacityModifyRGB = texture && texture->hasPremultipliedAlpha();
    // A straight-alpha blend over a premultiplied texture would darken it.
    if (m_opacityModifyRGB && m_blendFunc.src == GL_SRC_ALPHA && m_blendFunc.dst == GL_ONE_MINUS_SRC_ALPHA)
        m_blendFunc = BlendFunc::alphaPremultiplied();
}

// Scales the variances: a base of 10 with variance 3 gives values from 7 to 13.
float ParticleSystemQuad::random11() { return std::uniform_real_distribution<float>(-1.f, 1.f)(m_random); }

void ParticleSystemQuad::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

// Ends emission only. Live particles play out in update(), and resetSystem() is what clears them
// and starts again.
void ParticleSystemQuad::stopSystem() {
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0;
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

Point ParticleSystemQuad::newParticlePosition() {
    float x = m_sourcePosition.x + m_posVar.x * random11();
    return Point(x, m_sourcePosition.y + m_posVar.y * random11());
}

void ParticleSystemQuad::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.0f, m_life + m_lifeVar * random11());
    p.pos = newParticlePosition();
    Color4F start = clamp01(Color4F(m_startColor.r + m_startColorVar.r * random11(),
                                    m_startColor.g + m_startColorVar.g * random11(),
                                    m_startColor.b + m_startColorVar.b * random11(),
                                    m_startColor.a + m_startColorVar.a * random11()));
    Color4F end = clamp01(Color4F(m_endColor.r + m_endColorVar.r * random11(), m_endColor.g + m_endColorVar.g * random11(),
                                  m_endColor.b + m_endColorVar.b * random11(),
                                  m_endColor.a + m_endColorVar.a * random11()));
    p.color = start;
    // A particle with no lifetime would divide by zero below, so 1 stands in; update() removes it
    // in the same pass anyway.
    float life = p.timeToLive > 0 ? p.timeToLive : 1;
    // Change per second: red going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);
    p.size = std::max(0.0f, m_startSize + m_startSizeVar * random11());
    // An end size of -1 means the particle keeps its starting size.
    if (m_endSize == -1) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, m_endSize + m_endSizeVar * random11());
        p.deltaSize = (endSize - p.size) / life;
    }
    float startSpin = m_startSpin + m_startSpinVar * random11();
    float endSpin = m_endSpin + m_endSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;
    // Remembers where the emitter stood in the world at birth, so that draw() can leave the
    // particle behind when the emitter moves on.
    if (m_positionType == PositionType::Free) p.startPos = convertToWorldSpace(Point());
    float a = degreesToRadians(m_angle + m_angleVar * random11());
    if (m_mode == EmitterMode::Gravity) {
        float speed = m_speed + m_speedVar * random11();
        p.dir = Point(std::cos(a) * speed, std::sin(a) * speed);
        p.radialAccel = m_radialAccel + m_radialAccelVar * random11();
        p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * random11();
        // Points the particle along its flight. The minus sign matches draw(), which negates the
        // rotation again: flying straight up gives -90 here and a quarter turn counterclockwise on
        // screen.
        if (m_rotationIsDir) p.rotation = -radiansToDegrees(std::atan2(p.dir.y, p.dir.x));
    } else {
        float startRadius = m_startRadius + m_startRadiusVar * random11();
        // An end radius of -1 keeps the particle on its starting circle.
        float endRadius = m_endRadius == -1 ? startRadius : m_endRadius + m_endRadiusVar * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = a;
        // Holds radians per second despite its name, since update() adds it straight to the angle
        // in radians.
        p.degreesPerSecond = degreesToRadians(m_rotatePerSecond + m_rotatePerSecondVar * random11());
        // Replaces the position chosen above, so the source position variance has no effect in
        // radius mode.
        p.pos = m_sourcePosition + Point(-std::cos(a) * p.radius, -std::sin(a) * p.radius);
    }
    m_particles.push_back(p);
}

void ParticleSystemQuad::update(float dt) {
    if (dt < 0) return;
    if (m_active && m_emissionRate > 0) {
        // Seconds between two particles, not a rate: 50 a second gives 0.02. A step of 0.05 then
        // emits two and carries 0.01 over to the next update.
        float rate = 1.0f / m_emissionRate;
        // Time is saved up only while there is room, so a full system does not build up a backlog
        // that bursts out later.
        if (m_particles.size() < m_totalParticles) m_emitCounter += dt;
        while (m_particles.size() < m_totalParticles && m_emitCounter > rate) {
            addParticle();
            m_emitCounter -= rate;
        }
        m_elapsed += dt;
        if (m_duration != kDurationInfinity && m_duration < m_elapsed) stopSystem();
    }
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the rest. `i` stays put
            // because the moved particle has not been updated yet, and `p` now refers to that
            // other particle or to none.
            m_particles[i] = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        if (m_mode == EmitterMode::Gravity) {
            Point radial;
            // A particle exactly at the origin has no outward direction, and dividing by its
            // length would be a division by zero.
            if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos / p.pos.length();
            // At right angles to the outward direction. It has to be computed before the next line
            // scales `radial` by its own acceleration.
            Point tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            radial = radial * p.radialAccel;
            // Velocity changes first and the position then uses the new value: from rest with
            // gravity -100 and a step of 0.1, speed becomes -10 and the particle moves by -1.
            p.dir += (radial + tangential + m_gravity) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = m_sourcePosition + Point(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        // The sum may drift slightly outside 0 to 1; draw() clamps it.
        p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                          p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Waits until emission has stopped and the last particle is gone. The removal must stay the
    // last step, since the parent may hold the final reference to this object.
    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && m_parent) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystemQuad::draw(RenderContext* context, const AffineTransform& m) {
    if (!context || !m_texture || m_particles.empty()) return;
    m_quads.resize(m_particles.size());
    const float W = (float)m_texture->getPixelsWide(), H = (float)m_texture->getPixelsHigh();
    Size picture = m_texture->getContentSizeInPixels();
    // The picture may fill only part of the texture: 100 pixels in a texture 128 wide give umax
    // 0.78125.
    const float umax = picture.width / W, vmax = picture.height / H;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        const Particle& p = m_particles[i];
        Point centre;
        if (m_positionType == PositionType::Free) {
            // Where it was emitted, moved by its own travel (scaled and
            // rotated like the emitter now is).
            centre = p.startPos + Point(m.a * p.pos.x + m.c * p.pos.y, m.b * p.pos.x + m.d * p.pos.y);
        } else {
            centre = m.apply(p.pos);
        }
        Color4F c = clamp01(p.color);
        float alpha = c.a * m_displayedOpacity / 255.f;
        // Premultiplied textures need the colour scaled by the final alpha, node opacity included;
        // for others the blend function does that.
        float k = m_opacityModifyRGB ? alpha : 1.f;
        Color4B color((uint8_t)(c.r * k * 255), (uint8_t)(c.g * k * 255), (uint8_t)(c.b * k * 255),
                      (uint8_t)(alpha * 255));
        float h = p.size / 2;
        // Particle rotation is in clockwise degrees, while the formulas below turn
        // counterclockwise in radians.
        float r = -degreesToRadians(p.rotation);
        float cr = std::cos(r), sr = std::sin(r);
        // Turns a corner by the particle's own rotation, then by the emitter's scale and rotation,
        // and finally moves it to the centre.
        auto corner = [&](float x, float y) {
            float rx = x * cr - y * sr, ry = x * sr + y * cr;
            return Point(centre.x + m.a * rx + m.c * ry, centre.y + m.b * rx + m.d * ry);
        };
        Point bl = corner(-h, -h), br = corner(h, -h), tl = corner(-h, h), tr = corner(h, h);
        QuadVertices& q = m_quads[i];
        // Texture rows run downward from the top, so the bottom corners take vmax and the top ones
        // 0.
        q.bl = {bl.x, bl.y, color, 0, vmax};
        q.br = {br.x, br.y, color, umax, vmax};
        q.tl = {tl.x, tl.y, color, 0, 0};
        q.tr = {tr.x, tr.y, color, umax, 0};
    }
    DrawState s;
    s.program = m_texture->getDefaultProgram();
    s.texture = m_texture->getName();
    s.blend = m_blendFunc;
    context->drawQuads(s, m_quads.data(), m_quads.size());
}

}  // namespace engine
