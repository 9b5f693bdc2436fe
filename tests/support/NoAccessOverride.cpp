/*
 * Clears two capability bits from the calling thread's effective set and later puts the saved word
 * back, so constructor and destructor must run on the same thread.
 */
#include "tests/support/NoAccessOverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Both capability numbers are below 32, so their bits lie in data[0].
constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// capget/capset without pid act on the calling thread alone, which is the point here.
bool Effective(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetEffective(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

NoAccessOverride::NoAccessOverride()
{
    __user_cap_data_struct data[2]{};
    // If capget fails or neither bit is set, m_bDropped stays false and the destructor changes
    // nothing.
    if (!Effective(data) || (data[0].effective & kOverrides) == 0)
        return;
    m_savedEffective = data[0].effective;
    data[0].effective &= ~kOverrides;
    m_bDropped = SetEffective(data);
}

NoAccessOverride::~NoAccessOverride()
{
    __user_cap_data_struct data[2]{};
    if (m_bDropped && Effective(data)) {
        data[0].effective = m_savedEffective;
        SetEffective(data);
    }
}
