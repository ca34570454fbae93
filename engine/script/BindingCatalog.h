#pragma once
// What the bindings registered, for the generated script API reference.

#include <string>
#include <unordered_set>
#include <vector>

namespace engine {
namespace script {

struct BoundEntry {
    enum Kind { kClass, kMethod, kStaticFunction, kField, kConstant, kGlobalFunction };
    Kind kind;
    std::string className;  // empty for globals
    std::string name;
    std::string detail;     // signature, field type, base class or constant value
};

class BindingCatalog {
public:
    static BindingCatalog& instance();
    // Duplicate entries (a second state registering the same bindings) are
    // kept once.
    void add(BoundEntry::Kind kind, const std::string& className, const std::string& name,
             const std::string& detail);
    const std::vector<BoundEntry>& entries() const { return m_entries; }
    // Markdown reference, classes in registration order.
    std::string markdown() const;

private:
    std::vector<BoundEntry> m_entries;
    std::unordered_set<std::string> m_keys;  // every state registers the same entries again
};

}  // namespace script
}  // namespace engine
