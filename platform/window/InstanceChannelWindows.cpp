/*
 * Lists another process's windows by asking over a socket, and uses each title's place in the
 * answer as its Id. FrontToBack must run before Title, which reads the titles kept from the latest
 * answer.
 */
#include "platform/window/InstanceChannelWindows.h"

#include "platform/posix/InstanceChannel.h"

std::vector<CDesktopWindows::Id> CInstanceChannelWindows::FrontToBack()
{
    m_titles.clear();
    std::string answer;
    if (!AfxAskInstanceChannel(m_strSocketPath, "LIST\n", &answer))
        return {};
    std::vector<Id> ids;
    // The last line may lack its newline: "A\nB" and "A\nB\n" both give ids 0 and 1.
    for (std::size_t start = 0; start < answer.size();) {
        std::size_t end = answer.find('\n', start);
        if (end == std::string::npos)
            end = answer.size();
        m_titles.emplace_back(AfxUnescapeChannelLine(std::string_view(answer).substr(start, end - start)));
        ids.push_back(ids.size());
        start = end + 1;
    }
    return ids;
}

CString CInstanceChannelWindows::Title(Id window) { return window < m_titles.size() ? m_titles[window] : CString(); }

void CInstanceChannelWindows::Activate(Id window)
{
    std::string ignored;
    AfxAskInstanceChannel(m_strSocketPath, "ACTIVATE " + std::to_string(window) + "\n", &ignored);
}
