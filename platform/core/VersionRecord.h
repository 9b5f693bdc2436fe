#pragma once
// The version record (the published VS_VERSIONINFO format, Unicode form): a tree of blocks,
// each a header of three 16-bit words (wLength, wValueLength, wType), a UTF-16LE key with its
// terminator, a value and child blocks, every part aligned to 32 bits from the record's start.
// The root block "VS_VERSION_INFO" carries VS_FIXEDFILEINFO as its value.
//
// Records come from files and are untrusted: every length and offset is checked against its
// block, so a malformed record gives "no record" or "not found", never a read beyond it.
#include "platform/core/WinTypes.h"

// The fixed part, as stored (32-bit fields, little-endian; DWORD is wider on this system).
struct VS_FIXEDFILEINFO
{
    std::uint32_t dwSignature;  // VS_FFI_SIGNATURE
    std::uint32_t dwStrucVersion;
    std::uint32_t dwFileVersionMS;
    std::uint32_t dwFileVersionLS;
    std::uint32_t dwProductVersionMS;
    std::uint32_t dwProductVersionLS;
    std::uint32_t dwFileFlagsMask;
    std::uint32_t dwFileFlags;
    std::uint32_t dwFileOS;
    std::uint32_t dwFileType;
    std::uint32_t dwFileSubtype;
    std::uint32_t dwFileDateMS;
    std::uint32_t dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

constexpr std::uint32_t VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr std::uint32_t VS_FFI_STRUCVERSION = 0x00010000;

constexpr DWORD VS_FF_DEBUG = 0x01;
constexpr DWORD VS_FF_PRERELEASE = 0x02;
constexpr DWORD VS_FF_PATCHED = 0x04;
constexpr DWORD VS_FF_PRIVATEBUILD = 0x08;
constexpr DWORD VS_FF_INFOINFERRED = 0x10;
constexpr DWORD VS_FF_SPECIALBUILD = 0x20;

constexpr DWORD VOS__WINDOWS32 = 0x4;
constexpr DWORD VFT_APP = 0x1;

// The name of the ELF section that holds an executable's record.
constexpr const char* kVersionSectionName = ".vs_version_info";

// Looks up a block or value of a block that GetFileVersionInfo filled. `subBlock` is a path of
// names separated by "\", matched without regard to case: "\" is the fixed part,
// "\VarFileInfo\Translation" the translation list, "\StringFileInfo\040904B0\FileVersion" a
// text. A text comes as terminated UTF-8 (*length counts its bytes with the terminator); any
// other value as its bytes. FALSE when the record has no such block.
BOOL VerQueryValue(const void* block, LPCTSTR subBlock, void** buffer, UINT* length);

namespace quenvik::version {

// The length of the record at the start of `data` (its root block's wLength), or 0 when `data`
// does not start with a record whose root block fits in `size` bytes.
std::size_t RecordLength(const BYTE* data, std::size_t size);

// The size of the block that holds a record of `recordLength` bytes with room for its texts
// converted to UTF-8.
std::size_t BlockSize(std::size_t recordLength);

// Makes `block` (BlockSize(recordLength) bytes, the record at its start) ready for
// VerQueryValue: converts every text value to UTF-8 in the room after the record.
void PrepareBlock(BYTE* block, std::size_t recordLength);

}  // namespace quenvik::version
