/*
 * Wraps a byte buffer in an engine object; the bytes are fixed at creation, and what the getters
 * return points into the object, so it is valid only while the object lives.
 */
#pragma once
// An engine object holding bytes (property-list <data> values).

#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"

namespace engine {

class Data : public Ref {
public:
    static Data* create(Bytes bytes);  // autoreleased
    static Data* create(const void* data, size_t size);

    const Bytes& getBytes() const { return m_bytes; }
    const uint8_t* data() const { return m_bytes.data(); }
    size_t getSize() const { return m_bytes.size(); }

    CORVEL_SCRIPT_OBJECT("Data", Ref);

protected:
    explicit Data(Bytes bytes) : m_bytes(std::move(bytes)) {}

private:
    Bytes m_bytes;
};

}  // namespace engine
