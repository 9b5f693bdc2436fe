/*
 * Builds the version text from the running executable's own version record, in stages that each
 * need the one before: path, record size, buffer, fixed numbers, language, then named strings. A
 * failure before the strings gives nullopt, while a missing string only becomes empty.
 */
#include "cli/VersionText.h"

#include "platform/core/LineEscape.h"
#include "platform/posix/FileVersionInfo.h"
#include "platform/posix/ModuleFileName.h"

#include <cstdio>
#include <vector>

namespace {

// "3.4.0" from 3,4,0,0: the fourth number only when it is not 0.
std::string DottedVersion(std::uint32_t ms, std::uint32_t ls)
{
    // Each argument packs two 16-bit numbers, high half first: ms 0x00030004 with ls 0 gives 3, 4,
    // 0, 0.
    const unsigned parts[] = {ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF};
    char text[32];
    if (parts[3] != 0)
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
    else
        std::snprintf(text, sizeof text, "%u.%u.%u", parts[0], parts[1], parts[2]);
    return text;
}

}  // namespace

std::optional<std::string> ToolVersionText()
{
    char path[MAX_PATH] = {};
    GetModuleFileName(GetModuleHandle(nullptr), path, sizeof path);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(path, &handle);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> record(size);
    if (!GetFileVersionInfo(path, handle, size, record.data()))
        return std::nullopt;

    void* value = nullptr;
    UINT length = 0;
    // The length check comes before the cast because the fields are read as part of a whole
    // VS_FIXEDFILEINFO.
    if (!VerQueryValue(record.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const std::string version = DottedVersion(fixed->dwProductVersionMS, fixed->dwProductVersionLS);

    // The texts of the first language the record lists.
    if (!VerQueryValue(record.data(), "\\VarFileInfo\\Translation", &value, &length) || length < 2 * sizeof(WORD))
        return std::nullopt;
    const WORD* language = static_cast<const WORD*>(value);
    // The sample text sets the size: two 16-bit values in four hexadecimal digits each fill it
    // exactly, terminator included.
    char prefix[sizeof "\\StringFileInfo\\040904B0\\"];
    std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04X%04X\\", language[0], language[1]);
    // Names are looked up under that one language; without an InternalName the first line reads
    // "quenvik-verify () 3.4.0".
    auto text = [&](const char* name) {
        return VerQueryValue(record.data(), (std::string(prefix) + name).c_str(), &value, &length)
                   ? std::string(static_cast<const char*>(value))
                   : std::string();
    };
    // The record's texts are anyone's bytes: escaped as result lines are.
    std::string lines = EscapeResultLine("quenvik-verify (" + text("InternalName") + ") " + version) + "\n";
    if (const std::string copyright = text("LegalCopyright"); !copyright.empty())
        lines += EscapeResultLine(copyright) + "\n";
    return lines;
}
