#pragma once
// What the scan tells while it walks the tree, on the scan's thread. A run's observer hears it
// too (CRunObserver is one), so the scan itself needs nothing of the run.
#include "platform/core/CString.h"

class CScanObserver
{
public:
    virtual ~CScanObserver() = default;

    // While the scan walks the tree: the files found so far, and the last of them.
    virtual void OnScanProgress(int /*nFilesFound*/, const CString& /*strLastFound*/) {}
};
