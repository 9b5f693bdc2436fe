#pragma once
// Writes a version record in the published VS_VERSIONINFO binary format (Unicode form).
#include "res/VersionRecordSource.h"

#include <cstdint>
#include <vector>

// The record's bytes; throws std::runtime_error when it would not fit the format (a record or
// block longer than 65535 bytes, text that is not UTF-8).
std::vector<std::uint8_t> WriteVersionRecord(const VersionRecordSource& source);
