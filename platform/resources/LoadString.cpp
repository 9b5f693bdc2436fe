/*
 * Finds a string by scanning the given module's table, passes it through AfxResourceText and
 * copies it out; a missing string leaves a detail for the last error.
 */
#include "platform/resources/LoadString.h"

#include "platform/core/TextCopy.h"
#include "platform/core/LastError.h"

#include <cstring>

HINSTANCE AfxGetResourceHandle() { return AfxGetResourceModule(); }

int LoadStringA(HINSTANCE module, UINT id, LPTSTR buffer, int bufferMax)
{
    if (buffer && bufferMax > 0)
        buffer[0] = '\0';
    const char* text = nullptr;
    for (std::size_t i = 0; module && i < module->stringCount && !text; ++i)
        if (module->strings[i].id == id)
            text = AfxResourceText(module->strings[i].text);
    if (!text) {
        CString detail;
        detail.Format("string %u is missing from the program's resources", id);
        AfxSetLastErrorDetail(detail);
        return 0;
    }
    if (!buffer || bufferMax <= 0)
        return 0;
    // Measured after the cut: "Hello" with bufferMax 4 becomes "Hel" and returns 3.
    return static_cast<int>(std::strlen(lstrcpyn(buffer, text, bufferMax)));
}
