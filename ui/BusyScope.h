#pragma once
// Sets a flag for as long as it lives, and puts back what was there.
class CBusyScope
{
public:
    explicit CBusyScope(bool& flag) : m_flag(flag), m_bWas(flag) { m_flag = true; }
    ~CBusyScope() { m_flag = m_bWas; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    bool& m_flag;
    bool m_bWas;
};
