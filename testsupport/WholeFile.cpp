/*
 * Reads and writes files through binary streams held wholly in memory.
 */
#include "testsupport/WholeFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace corvel_test {

// A missing file and an empty one look the same here; readFileIfPresent tells them apart.
std::string readFile(const std::string& path) { return readFileIfPresent(path).value_or(std::string()); }

std::optional<std::string> readFileIfPresent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeFile(const std::string& path, const std::string& content) {
    std::error_code ignored;  // a missing parent shows as the open failing below
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create.
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the buffer, so a write that fails only then still turns the result false.
    // After a failed open the stream is already in a failed state.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace corvel_test
