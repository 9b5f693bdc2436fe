#pragma once
// `quenvik PATH`, from a command line or the file manager's "Open with": a folder is selected,
// a record (a file whose first line names the record format) or a checksum file of another tool
// (SFV, *sum) is compared with, as Compare with Record does.
#include "platform/Afx.h"

enum class OpenPathKind
{
    kDirectory,
    kRecord,  // a record or a checksum file
    kNeither,  // missing, unreadable or another kind of file
};

// The command line's `argument` as an absolute path, against this process's working directory.
CString AbsoluteOpenPath(const CString& argument);

// What the absolute `path` names; for kNeither, `problem` is the message to show.
OpenPathKind ClassifyOpenPath(const CString& path, CString& problem);
