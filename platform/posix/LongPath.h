#pragma once
// open() for paths of any length: paths beyond PATH_MAX are opened one stretch of components
// at a time through directory descriptors, so deep trees stay reachable.
namespace quenvik::posix {

// Like openat(AT_FDCWD, path, flags); returns -1 with errno set on failure.
int OpenAnyLength(const char* path, int flags);

}  // namespace quenvik::posix
