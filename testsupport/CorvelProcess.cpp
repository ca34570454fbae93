#include "testsupport/CorvelProcess.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>

namespace corveltest {

namespace {

std::string quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

}  // namespace

RunResult runCorvel(const std::vector<std::string>& args) {
    std::string command = quote(CORVEL_BINARY);
    for (const auto& a : args) command += " " + quote(a);
    command += " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool readPng(const std::string& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGBA;
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

}  // namespace corveltest
