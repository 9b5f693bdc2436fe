#pragma once
// The profile store on QSettings: organisation = registry key, application = profile name,
// group = section, key = entry; on Linux ~/.config/<registry key>/<profile name>.conf
// (under $XDG_CONFIG_HOME when set). Values are texts, read back byte for byte: valid UTF-8
// is stored as readable text, anything else as a byte array.
#include "platform/window/Backend.h"

class CQtProfileStore : public CProfileStore
{
public:
    std::optional<CString> Read(const CString& registryKey, const CString& profileName, const CString& section,
                                const CString& entry) override;
    // FALSE when the value could not be stored (no access, or the settings file is locked by a
    // live writer); the file keeps what it held.
    bool Write(const CString& registryKey, const CString& profileName, const CString& section, const CString& entry,
               const CString& value) override;
};
