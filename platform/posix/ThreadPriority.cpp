#include "platform/posix/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

// On Linux a thread's id names that thread alone to setpriority.
void AfxLowerThisThreadsPriority() { ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19); }
