// Writes the script API reference from the script state the game gets: a
// new script engine prepared by corvel::setUpScriptState, surveyed live and
// described by the binding catalog. No game is launched and no GL context
// is needed.
//
//   script_api_doc                 the reference on standard output
//   script_api_doc FILE            writes FILE (left untouched when equal)
//   script_api_doc --check FILE    exits 1, saying where, when FILE differs

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app/scriptstate/ScriptStateSetUp.h"
#include "engine/script/BindingCatalog.h"
#include "engine/script/ScriptEngine.h"
#include "tools/script-api-doc/DocumentCheck.h"
#include "tools/script-api-doc/ReferenceMarkdown.h"
#include "tools/script-api-doc/ScriptSurface.h"

namespace {

// The build names its own directory; the document names a generic one.
#ifdef SCRIPT_API_DOC_REGENERATE
const char* const kRegenerate = SCRIPT_API_DOC_REGENERATE;
#else
const char* const kRegenerate = scriptapidoc::kRegenerateCommand;
#endif

std::string generateReference() {
    engine::ScriptEngine scriptEngine;
    corvel::setUpScriptState(scriptEngine);
    const scriptapidoc::ScriptSurface surface = scriptapidoc::surveyScriptState(
        scriptEngine.getLuaState(), engine::script::BindingCatalog::instance().entries());
    return scriptapidoc::referenceMarkdown(surface);
}

bool readFile(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int check(const char* path, const std::string& generated) {
    std::string committed;
    if (!readFile(path, committed)) {
        std::fprintf(stderr, "script_api_doc: cannot read %s\nWrite it with: %s\n", path, kRegenerate);
        return 1;
    }
    const std::string hint = scriptapidoc::differenceHint(committed, generated);
    if (hint.empty()) return 0;
    std::fprintf(stderr,
                 "script_api_doc: %s is not the reference the script state gives: %s\n"
                 "Regenerate it with: %s\n",
                 path, hint.c_str(), kRegenerate);
    return 1;
}

int write(const char* path, const std::string& generated) {
    std::string current;
    if (readFile(path, current) && current == generated) return 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << generated;
    out.close();
    if (!out) {
        std::fprintf(stderr, "script_api_doc: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool checking = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    const bool writing = argc == 2 && argv[1][0] != '-';
    if (argc > 1 && !checking && !writing) {
        std::fprintf(stderr, "usage: script_api_doc [FILE | --check FILE]\n");
        return 2;
    }
    const std::string generated = generateReference();
    if (checking) return check(argv[2], generated);
    if (writing) return write(argv[1], generated);
    std::cout << generated;
    return 0;
}
