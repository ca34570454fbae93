#!/usr/bin/env python3
"""check-layers on small trees: a clean one passes, each kind of fault fails."""
import os
import shutil
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers")


def tree(files):
    root = tempfile.mkdtemp(prefix="corvel-layers-")
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


BASE = {
    "engine/CMakeLists.txt": "corvel_module(engine)\n",
    "engine/Node.h": "#include <vector>\n#include \"engine/Ref.h\"\n",
    "host/CMakeLists.txt": "corvel_module(host DEPENDS engine)\n",
    "host/Loader.cpp": "#include \"host/Loader.h\"\n#include \"engine/Node.h\"\n#include \"corvel/Generated.h\"\n",
    "host/tests/LoaderTests.cpp": "#include \"testsupport/TempDir.h\"\n",
}

CASES = [
    ("clean tree", {}, 0, "2 modules"),
    ("include of an undeclared module", {"engine/Bad.cpp": "#include \"host/Loader.h\"\n"}, 1,
     "engine/Bad.cpp:1: engine includes host/"),
    ("test helpers outside tests", {"host/Helper.cpp": "\n#include \"testsupport/TempDir.h\"\n"}, 1,
     "host/Helper.cpp:2: host includes testsupport/"),
    ("modules depending on each other",
     {"events/CMakeLists.txt": "corvel_module(events DEPENDS host net)\n",
      "net/CMakeLists.txt": "corvel_module(net DEPENDS events)\n"}, 1, "depend on each other"),
    ("test helpers above the engine", {"testsupport/Fixture.h": "#include \"host/Loader.h\"\n"}, 1,
     "testsupport/Fixture.h:1: testsupport includes host/"),
    ("engine with a dependency", {"engine/CMakeLists.txt": "corvel_module(engine DEPENDS host)\n"}, 1,
     "engine must depend on nothing"),
]


def main():
    failures = 0
    for name, extra, code, text in CASES:
        files = dict(BASE)
        files.update(extra)
        root = tree(files)
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        shutil.rmtree(root, ignore_errors=True)
        if result.returncode != code or text not in result.stdout:
            failures += 1
            print(f"FAIL {name}: exit {result.returncode}, output:\n{result.stdout}{result.stderr}")
        else:
            print(f"ok   {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
