/*
 * Holds profile values in a map that lives only as long as the store object.
 */
#pragma once
#include "platform/window/Backend.h"

#include <map>

// Profile store kept in memory (headless runs and tests).
class CMemoryProfileStore : public CProfileStore
{
public:
    std::optional<CString> Read(const CString& registryKey, const CString& profileName, const CString& section,
                                const CString& entry) override;
    bool Write(const CString& registryKey, const CString& profileName, const CString& section, const CString& entry,
               const CString& value) override;
    // While set, Write returns false and leaves m_values as it was; Read still finds earlier
    // values.
    bool m_bFailWrites = false;
    std::map<CString, CString> m_values;  // "key\\profile\\section\\entry" -> value
};
