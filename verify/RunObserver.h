#pragma once
// What a Compute run tells whoever shows it or keeps its results, step by step, on the run's
// thread and in the order of the steps. Each call does nothing unless overridden.
#include "crc/Crc32Combine.h"
#include "platform/core/CString.h"
#include "platform/core/CStringList.h"
#include "platform/core/MessageDigest.h"
#include "platform/posix/CFileException.h"
#include "verify/ScanObserver.h"
#include "verify/TreeScan.h"

// One file read whole: the run's register went from `dwBefore` to `dwAfter` over its `nLength`
// bytes (in File by File mode from the start value, so `dwAfter` is the file's own CRC).
struct CFileDigest
{
    int nIndex;  // in the file list
    const CString& strPath;
    ULONGLONG nLength;
    DWORD dwBefore;
    DWORD dwAfter;
    // The file's hash of the kind the run was asked for (CRunSettings::hash) as raw bytes, read
    // in the same pass as the CRC; empty when none was asked for.
    std::string_view hash = {};

    // The CRC of the file alone, as if read from a reset register.
    DWORD OwnCrc() const { return dwBefore == 0xFFFFFFFFul ? dwAfter : Crc32OwnValue(dwBefore, dwAfter, nLength); }
};

// How far a run has got.
struct CRunProgress
{
    int nFiles = 0;              // in the file list
    int nFilesDone = 0;          // read whole, or given up on
    ULONGLONG nBytesRead = 0;    // of the files of this run, the one being read included
    ULONGLONG nFileBytesRead = 0;  // of the file being read
    // The lengths of all files of the list, once the run has counted them (only when asked to,
    // while it reads; files may change meanwhile).
    ULONGLONG nBytes = 0;
    bool bBytesKnown = false;
};

class CRunObserver : public CScanObserver
{
public:
    virtual ~CRunObserver() = default;

    // While the scan walks the tree, OnScanProgress (CScanObserver) tells of the files found.

    // The scan is done: the files of the run in their order, and the folders it could not list
    // (their files are left out).
    virtual void OnFilesListed(const CStringList& /*files*/, const CTreeScan& /*scan*/) {}
    // File `nIndex` is about to be read.
    virtual void OnFileStarted(int /*nIndex*/, const CString& /*strPath*/) {}
    // Before the first file, after each chunk of a file and after each file, at least every
    // 32 KiB read.
    virtual void OnProgress(const CRunProgress& /*progress*/) {}
    virtual void OnFileDone(const CFileDigest& /*digest*/) {}
    // A file that could not be read whole; the run stops after it unless it goes on after errors.
    virtual void OnFileError(int /*nIndex*/, const CString& /*strPath*/, const CFileException& /*error*/) {}
};
