/*
 * Looks up and stores settings in one map, under a key joined from the four name parts.
 */
#include "platform/headless/MemoryProfileStore.h"

std::optional<CString> CMemoryProfileStore::Read(const CString& registryKey, const CString& profileName,
                                                 const CString& section, const CString& entry)
{
    auto it = m_values.find(registryKey + "\\" + profileName + "\\" + section + "\\" + entry);
    // An entry never written gives nullopt; one written as empty text gives that empty text.
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

bool CMemoryProfileStore::Write(const CString& registryKey, const CString& profileName, const CString& section,
                                const CString& entry, const CString& value)
{
    if (m_bFailWrites)
        return false;
    // A second write under the same four parts replaces the earlier value.
    m_values[registryKey + "\\" + profileName + "\\" + section + "\\" + entry] = value;
    return true;
}
