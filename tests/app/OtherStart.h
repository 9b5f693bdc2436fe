#pragma once
// Another start of the program, in a child process: it asks the guard of string 103 whether it is
// first, keeps what it got (the lock, if it won it) and waits until it is killed.
#include "app/SingleInstance.h"
#include "res/resource.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class OtherStart
{
public:
    OtherStart()
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            CSingleInstance guard(IDS_TITLE);
            const char answer = guard.IsFirstInstance() ? '1' : '0';
            (void)!::write(ready[1], &answer, 1);
            ::pause();
            ::_exit(0);
        }
        char answer = 0;
        (void)!::read(ready[0], &answer, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        m_bFirst = answer == '1';
    }
    ~OtherStart() { Kill(); }
    OtherStart(const OtherStart&) = delete;
    OtherStart& operator=(const OtherStart&) = delete;

    bool WasFirst() const { return m_bFirst; }
    // SIGKILL: no destructor of the child runs.
    void Kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    bool m_bFirst = false;
};
