// Writes the script API reference: registers every engine binding into a
// fresh state and prints what the registration recorded.
//
//   script_api_doc [output.md]     (standard output without an argument)

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/script/BindingCatalog.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/bindings/EngineBindings.h"

int main(int argc, char** argv) {
    engine::ScriptEngine scriptEngine;
    engine::script::registerEngineBindings(scriptEngine.getLuaState());
    const std::string text = engine::script::BindingCatalog::instance().markdown();
    if (argc < 2) {
        std::cout << text;
        return 0;
    }
    {
        std::ifstream in(argv[1], std::ios::binary);
        std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (current == text) return 0;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "script_api_doc: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
