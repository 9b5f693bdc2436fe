#pragma once
// While it lives, the calling thread, and every thread it starts, cannot look past file
// permissions even as root: the effective capabilities that override them are dropped, and
// given back at the end. So a folder of mode 000 is unreadable to an in-process run as it is to
// any user.
#include <cstdint>

class NoAccessOverride
{
public:
    NoAccessOverride();
    ~NoAccessOverride();
    NoAccessOverride(const NoAccessOverride&) = delete;
    NoAccessOverride& operator=(const NoAccessOverride&) = delete;

private:
    std::uint32_t m_savedEffective = 0;
    bool m_bDropped = false;
};
