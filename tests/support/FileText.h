#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace razidoziv::test {

// Writes a file as an administrator's editor would, making its folders.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace razidoziv::test
