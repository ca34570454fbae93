# Libraries from Debian's packages (scripts/install-deps installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(DEP REQUIRED IMPORTED_TARGET
    lua5.1 sqlite3 libcurl openssl zlib jansson libwebsockets libarchive
    libplist-2.0 libpng freetype2 fontconfig sdl2 egl glesv2)

find_library(TOLUA_LIBRARY NAMES tolua++5.1 libtolua++5.1.a PATHS /usr/lib REQUIRED)
find_path(TOLUA_INCLUDE_DIR tolua++.h REQUIRED)
find_program(TOLUA_GENERATOR tolua++5.1)
find_library(B64_LIBRARY NAMES b64 REQUIRED)
# The shared build: the static archive is not position independent.
find_library(LUA_CJSON_LIBRARY NAMES liblua5.1-cjson.so lua5.1-cjson REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
find_path(STB_INCLUDE_DIR stb/stb_image.h)

add_library(corvel_deps INTERFACE)
target_include_directories(corvel_deps INTERFACE ${TOLUA_INCLUDE_DIR} ${RAPIDJSON_INCLUDE_DIR} /usr/include/lua5.1)
target_link_libraries(corvel_deps INTERFACE
    ${TOLUA_LIBRARY} ${LUA_CJSON_LIBRARY} PkgConfig::DEP ${B64_LIBRARY} Threads::Threads ${CMAKE_DL_LIBS})

# Test servers, the layer check and the tools' scripts run on Debian's Python.
find_program(CORVEL_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT CORVEL_PYTHON3)
    find_program(CORVEL_PYTHON3 NAMES python3 REQUIRED)
endif()
