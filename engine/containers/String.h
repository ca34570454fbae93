#pragma once
// An engine object holding a text, so texts can live in engine containers.

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class String : public Ref {
public:
    static String* create(const std::string& text);  // autoreleased
    static String* createWithData(const void* data, size_t size);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const std::string& getString() const { return m_text; }
    const char* getCString() const { return m_text.c_str(); }
    size_t length() const { return m_text.size(); }

    // Numeric readings of the text (0 / false when it is not a number);
    // boolValue also accepts "true"/"yes".
    int intValue() const;
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    bool boolValue() const;

    bool isEqual(const Ref* other) const;
    int compare(const std::string& other) const { return m_text.compare(other); }

    CORVEL_SCRIPT_OBJECT("String", Ref);

protected:
    explicit String(std::string text) : m_text(std::move(text)) {}

private:
    std::string m_text;
};

}  // namespace engine
