#include "tools/script-api-doc/ReferenceMarkdown.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "tools/script-api-doc/ConstantGroups.h"

namespace scriptapidoc {

const char kRegenerateCommand[] = "cmake --build build --target update_script_api_doc";

namespace {

const char kConventions[] =
    "Conventions: static functions and constructors are called with a colon on the class "
    "(`Sprite:create(\"a.png\")`, `Point:new(1, 2)` or `Point(1, 2)`); methods with a colon on "
    "the object. Several lines under one name are overloads. `[type]` marks an optional "
    "trailing argument (the native default applies when it is left out). Results after the "
    "first are arguments the function writes back. A call through an object whose native "
    "object is gone raises a script error. `(...)` stands for arguments the bindings do not "
    "record (functions registered directly on the Lua state).";

// Class links are written as placeholders and resolved once every heading
// (and so every repeated anchor) is known.
const char kLinkStart = '\x01';
const char kLinkEnd = '\x02';

std::string classLink(const std::string& name) { return "[`" + name + "`](#" + kLinkStart + name + kLinkEnd + ")"; }

std::string code(const std::string& text) {
    // A backtick inside would end the span early: use a longer fence.
    return text.find('`') == std::string::npos ? "`" + text + "`" : "`` " + text + " ``";
}

class Document {
public:
    // Headings of classes are their names; their anchors are recorded.
    void heading(int level, const std::string& text, const std::string& className = std::string()) {
        std::string anchor = headingAnchor(text);
        const int repeats = m_anchorUses[anchor]++;
        if (repeats > 0) anchor += "-" + std::to_string(repeats);
        if (!className.empty()) m_classAnchors[className] = anchor;
        m_out << std::string(static_cast<size_t>(level), '#') << " " << text << "\n\n";
    }
    std::ostream& out() { return m_out; }

    std::string finish() const {
        const std::string text = m_out.str();
        std::string result;
        result.reserve(text.size());
        size_t at = 0;
        while (true) {
            const size_t start = text.find(kLinkStart, at);
            if (start == std::string::npos) break;
            const size_t end = text.find(kLinkEnd, start);
            result.append(text, at, start - at);
            const std::string name = text.substr(start + 1, end - start - 1);
            auto found = m_classAnchors.find(name);
            result += found != m_classAnchors.end() ? found->second : headingAnchor(name);
            at = end + 1;
        }
        result.append(text, at, std::string::npos);
        return result;
    }

private:
    std::ostringstream m_out;
    std::map<std::string, int> m_anchorUses;
    std::map<std::string, std::string> m_classAnchors;
};

void bulletList(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out << "- " << line << "\n";
    out << "\n";
}

std::string functionLine(const std::string& name, const std::string& signature) {
    return code(signature.empty() ? name + "(...)" : signature);
}

std::vector<std::string> functionLines(const Function& f) {
    std::vector<std::string> lines;
    const std::string note = f.replacesStandard ? " (replaces the standard function)" : "";
    if (f.signatures.empty()) lines.push_back(functionLine(f.name, "") + note);
    for (const std::string& s : f.signatures) lines.push_back(functionLine(f.name, s) + note);
    return lines;
}

// "Point:.add(Point) -> Point" as "Point + Point -> Point".
std::string operatorLine(const std::string& className, const ClassMember& m, const std::string& line) {
    static const std::map<std::string, std::string> kBinary = {
        {".add", "+"}, {".sub", "-"}, {".mul", "*"}, {".div", "/"},
        {".eq", "=="}, {".lt", "<"},  {".le", "<="}, {".concat", ".."},
    };
    const std::string prefix = className + ":" + m.name + "(";
    auto op = kBinary.find(m.name);
    const size_t close = line.find(')');
    if (op == kBinary.end() || line.compare(0, prefix.size(), prefix) != 0 || close == std::string::npos) {
        return code(line);
    }
    const std::string operand = line.substr(prefix.size(), close - prefix.size());
    return code(className + " " + op->second + " " + operand + line.substr(close + 1));
}

// Everything after "Class:name" (the arguments and results).
std::string afterName(const std::string& line, const std::string& className, const std::string& name) {
    const std::string prefix = className + ":" + name;
    return line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line;
}

void writeConstructors(std::ostream& out, const BoundClass& c, const std::vector<const ClassMember*>& members) {
    const ClassMember* create = nullptr;
    std::vector<const ClassMember*> others;
    for (const ClassMember* m : members) {
        if (m->name == "new") create = m;
        else others.push_back(m);
    }

    auto argumentsOf = [&](const ClassMember& m) {
        std::vector<std::string> args;
        for (const std::string& line : m.lines) args.push_back(afterName(line, c.name, m.name));
        return args;
    };
    auto formOf = [&](const ClassMember& m) { return m.name == ".call" ? c.name : c.name + ":" + m.name; };

    std::vector<std::string> lines;
    std::vector<std::string> aliases;
    if (create) {
        for (const std::string& line : create->lines) lines.push_back(code(line));
    }
    for (const ClassMember* m : others) {
        if (create && argumentsOf(*m) == argumentsOf(*create)) {
            aliases.push_back(code(formOf(*m) + "(...)"));
            continue;
        }
        for (const std::string& args : argumentsOf(*m)) lines.push_back(code(formOf(*m) + args));
    }
    bulletList(out, lines);
    if (!aliases.empty()) {
        out << "Also ";
        for (size_t i = 0; i < aliases.size(); ++i) out << (i ? " and " : "") << aliases[i];
        out << ", with the same arguments.\n\n";
    }
}

const char* memberHeading(MemberKind kind) {
    switch (kind) {
        case MemberKind::kConstructor: return "Constructors";
        case MemberKind::kStaticFunction: return "Static functions";
        case MemberKind::kMethod: return "Methods";
        case MemberKind::kOperator: return "Operators";
        case MemberKind::kVariable: return "Variables";
        case MemberKind::kConstant: return "Constants";
        case MemberKind::kOther: return "Other members";
        case MemberKind::kUndescribedFunction: return "Functions the bindings do not describe";
    }
    return "Other members";
}

void writeClass(Document& doc, const BoundClass& c, const std::map<std::string, const BoundClass*>& byName,
                const std::map<std::string, std::vector<std::string>>& derived) {
    doc.heading(2, c.name, c.name);
    std::ostream& out = doc.out();
    if (!c.base.empty()) {
        out << "Derives from ";
        std::set<std::string> seen;  // a broken chain must not loop
        for (std::string base = c.base; !base.empty() && seen.insert(base).second;) {
            out << (seen.size() > 1 ? " → " : "") << (byName.count(base) ? classLink(base) : code(base));
            auto next = byName.find(base);
            base = next == byName.end() ? std::string() : next->second->base;
        }
        out << ".\n\n";
    }
    auto children = derived.find(c.name);
    if (children != derived.end()) {
        out << "Derived classes: ";
        for (size_t i = 0; i < children->second.size(); ++i) out << (i ? ", " : "") << classLink(children->second[i]);
        out << ".\n\n";
    }
    if (c.members.empty()) {
        out << "(no members of its own)\n\n";
        return;
    }
    for (size_t i = 0; i < c.members.size();) {
        const MemberKind kind = c.members[i].kind;
        std::vector<const ClassMember*> group;
        for (; i < c.members.size() && c.members[i].kind == kind; ++i) group.push_back(&c.members[i]);
        out << "**" << memberHeading(kind) << "**\n\n";
        if (kind == MemberKind::kConstructor) {
            writeConstructors(out, c, group);
            continue;
        }
        std::vector<std::string> lines;
        for (const ClassMember* m : group) {
            for (const std::string& line : m->lines) {
                if (kind == MemberKind::kOperator) lines.push_back(operatorLine(c.name, *m, line));
                else if (kind == MemberKind::kConstant) lines.push_back(code(c.name + "." + line));
                else lines.push_back(code(line));
            }
        }
        bulletList(out, lines);
    }
}

// Roots are the classes without a (known) base; each level by name.
void writeClassTree(std::ostream& out, const std::vector<BoundClass>& classes,
                    const std::map<std::string, std::vector<std::string>>& derived,
                    const std::map<std::string, const BoundClass*>& byName) {
    std::function<void(const std::string&, int)> write = [&](const std::string& name, int depth) {
        out << std::string(static_cast<size_t>(depth) * 2, ' ') << "- " << classLink(name) << "\n";
        auto children = derived.find(name);
        if (children == derived.end()) return;
        for (const std::string& child : children->second) write(child, depth + 1);
    };
    for (const BoundClass& c : classes) {
        if (c.base.empty() || !byName.count(c.base)) write(c.name, 0);
    }
    out << "\n";
}

void writeConstants(std::ostream& out, const std::vector<NamedValue>& constants) {
    const std::vector<ConstantGroup> groups = groupConstants(constants);
    for (const ConstantGroup& g : groups) {
        if (groups.size() > 1) out << "**" << (g.label.empty() ? "Other constants" : code(g.label)) << "**\n\n";
        std::vector<std::string> lines;
        for (const NamedValue& v : g.members) lines.push_back(code(v.name + " = " + v.value));
        bulletList(out, lines);
    }
}

void writeModule(Document& doc, const ScriptModule& m) {
    doc.heading(3, "Module `" + m.name + "`");
    std::ostream& out = doc.out();
    if (!m.requireNames.empty()) {
        out << "Loaded by `require \"" << m.name << "\"`";
        std::vector<std::string> others;
        for (const std::string& name : m.requireNames) {
            if (name != m.name) others.push_back("`\"" + name + "\"`");
        }
        if (!others.empty()) {
            out << " (also ";
            for (size_t i = 0; i < others.size(); ++i) out << (i ? ", " : "") << others[i];
            out << ")";
        }
        out << "; the global `" << m.name << "` holds it. Described in [script-modules.md](script-modules.md#"
            << headingAnchor(m.name) << ").\n\n";
        std::vector<std::string> members;
        for (const Function& f : m.functions) members.push_back(f.name.substr(m.name.size() + 1));
        for (const NamedValue& v : m.constants) members.push_back(v.name);
        for (const std::string& o : m.otherMembers) members.push_back(o.substr(0, o.find(' ')));
        std::sort(members.begin(), members.end());
        out << "Members: ";
        for (size_t i = 0; i < members.size(); ++i) out << (i ? ", " : "") << code(members[i]);
        out << ".\n\n";
        return;
    }
    out << "A global table.\n\n";
    if (!m.functions.empty()) {
        out << "**Functions**\n\n";
        std::vector<std::string> lines;
        for (const Function& f : m.functions) {
            for (const std::string& line : functionLines(f)) lines.push_back(line);
        }
        bulletList(out, lines);
    }
    if (!m.constants.empty()) {
        out << "**Constants**\n\n";
        std::vector<std::string> lines;
        for (const ConstantGroup& g : groupConstants(m.constants)) {
            for (const NamedValue& v : g.members) lines.push_back(code(m.name + "." + v.name + " = " + v.value));
        }
        bulletList(out, lines);
    }
    if (!m.otherMembers.empty()) {
        out << "**Other members**\n\n";
        std::vector<std::string> lines;
        for (const std::string& o : m.otherMembers) {
            const size_t space = o.find(' ');
            lines.push_back(code(m.name + "." + o.substr(0, space)) + o.substr(space));
        }
        bulletList(out, lines);
    }
}

}  // namespace

std::string headingAnchor(const std::string& heading) {
    std::string anchor;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_') anchor += static_cast<char>(std::tolower(c));
        else if (c == ' ') anchor += '-';
    }
    return anchor;
}

std::string referenceMarkdown(const ScriptSurface& surface) {
    Document doc;
    std::ostream& out = doc.out();
    doc.heading(1, "Script API reference");
    out << "Generated from the script state the game gets (a new script engine prepared by "
           "`corvel::setUpScriptState`) by `tools/script-api-doc`; regenerate with `"
        << kRegenerateCommand << "` (`build` being your build directory); do not edit by hand.\n\n"
        << kConventions << "\n\n"
        << "Contents: [Global functions](#global-functions), "
        << (surface.standardLibraryAdditions.empty() ? ""
                                                     : "[Standard library additions](#standard-library-additions), ")
        << "[Global constants](#global-constants), [Modules](#modules), [Class index](#class-index).\n\n";

    doc.heading(2, "Global functions");
    std::vector<std::string> lines;
    for (const Function& f : surface.functions) {
        for (const std::string& line : functionLines(f)) lines.push_back(line);
    }
    bulletList(out, lines);

    if (!surface.standardLibraryAdditions.empty()) {
        doc.heading(2, "Standard library additions");
        lines.clear();
        for (const Function& f : surface.standardLibraryAdditions) {
            for (const std::string& line : functionLines(f)) lines.push_back(line);
        }
        bulletList(out, lines);
    }

    doc.heading(2, "Global constants");
    writeConstants(out, surface.constants);

    doc.heading(2, "Modules");
    for (const ScriptModule& m : surface.modules) writeModule(doc, m);
    if (!surface.otherRequireNames.empty()) {
        out << "Also found by `require`: ";
        for (size_t i = 0; i < surface.otherRequireNames.size(); ++i) {
            out << (i ? ", " : "") << "`\"" << surface.otherRequireNames[i] << "\"`";
        }
        out << ".\n\n";
    }

    std::map<std::string, const BoundClass*> byName;
    for (const BoundClass& c : surface.classes) byName[c.name] = &c;
    std::map<std::string, std::vector<std::string>> derived;  // in class order, which is by name
    for (const BoundClass& c : surface.classes) {
        if (!c.base.empty() && byName.count(c.base)) derived[c.base].push_back(c.name);
    }
    doc.heading(2, "Class index");
    out << surface.classes.size() << " classes, each under its base class.\n\n";
    writeClassTree(out, surface.classes, derived, byName);
    for (const BoundClass& c : surface.classes) writeClass(doc, c, byName, derived);

    std::string text = doc.finish();
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0) text.pop_back();
    return text;
}

}  // namespace scriptapidoc
