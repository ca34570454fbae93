#include "engine/script/BindingCatalog.h"

#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace engine {
namespace script {

BindingCatalog& BindingCatalog::instance() {
    static BindingCatalog* catalog = new BindingCatalog();
    return *catalog;
}

void BindingCatalog::add(BoundEntry::Kind kind, const std::string& className, const std::string& name,
                         const std::string& detail) {
    std::string key = std::to_string(kind);
    for (const std::string* part : {&className, &name, &detail}) {
        key += '\0';
        key += *part;
    }
    if (!m_keys.insert(std::move(key)).second) return;
    m_entries.push_back({kind, className, name, detail});
}

std::string BindingCatalog::markdown() const {
    std::ostringstream out;
    out << "# Script API reference\n\n"
        << "Generated from the engine's script bindings; do not edit by hand.\n\n"
        << "Conventions: static functions and constructors are called with a colon on the class "
           "(`Sprite:create(\"a.png\")`, `Point:new(1, 2)` or `Point(1, 2)`); methods with a colon on "
           "the object. Several lines under one name are overloads. `[type]` marks an optional "
           "trailing argument (the native default applies when it is left out). Results after the "
           "first are arguments the function writes back. A call through an object whose native "
           "object is gone raises a script error.\n\n";

    std::vector<std::string> classes;
    std::map<std::string, std::string> bases;
    for (const BoundEntry& e : m_entries) {
        if (e.kind == BoundEntry::kClass) {
            classes.push_back(e.name);
            bases[e.name] = e.detail;
        }
    }
    out << "## Classes\n\n";
    for (const std::string& c : classes) {
        out << "- [`" << c << "`](#" << c << ")";
        if (!bases[c].empty()) out << " : `" << bases[c] << "`";
        out << "\n";
    }
    out << "\n";

    auto section = [&](const std::string& title, const std::string& className) {
        bool any = false;
        static const char* headings[] = {"", "Methods", "Static functions", "Fields", "Constants", "Functions"};
        for (int kind = BoundEntry::kMethod; kind <= BoundEntry::kGlobalFunction; ++kind) {
            bool headed = false;
            for (const BoundEntry& e : m_entries) {
                if (e.kind != kind || e.className != className) continue;
                if (!any) out << title;
                any = true;
                if (!headed) out << "**" << headings[kind] << "**\n\n";
                headed = true;
                out << "- `" << e.detail << "`\n";
            }
            if (headed) out << "\n";
        }
    };
    out << "## Global functions and constants\n\n";
    section("", "");
    for (const std::string& c : classes) {
        std::string title = "## " + c + "\n\n";
        if (!bases[c].empty()) title += "Derives from `" + bases[c] + "`.\n\n";
        size_t mark = out.tellp();
        section(title, c);
        if (static_cast<size_t>(out.tellp()) == mark) out << title << "(no members of its own)\n\n";
    }
    return out.str();
}

}  // namespace script
}  // namespace engine
