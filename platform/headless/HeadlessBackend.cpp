/*
 * Keeps one process-wide backend, built on first call, and cancels folder browsing after
 * initializing the session.
 */
#include "platform/headless/HeadlessBackend.h"

CHeadlessBackend& AfxGetHeadlessBackend()
{
    static CHeadlessBackend headless;
    return headless;
}

std::optional<CString> CHeadlessBackend::BrowseForFolder(FolderBrowserSession& session)
{
    session.Initialized();
    return std::nullopt;
}
