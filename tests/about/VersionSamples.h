#pragma once
// The sample executables built with the records of records/, and files made from them.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The sample executable that carries records/<name>.version ("none": one without a record).
inline std::string Sample(const std::string& name) { return std::string(VERSION_SAMPLES) + "/version_sample_" + name; }

inline std::vector<char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
