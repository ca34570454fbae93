#pragma once
// An object id that sorted containers order their members by. Classes that
// take part mix this in beside their engine base.

namespace engine {

class SortableObject {
public:
    virtual ~SortableObject() = default;
    virtual void setObjectID(unsigned int id) { m_uObjectID = id; }
    virtual unsigned int getObjectID() const { return m_uObjectID; }

private:
    unsigned int m_uObjectID = 0;
};

}  // namespace engine
