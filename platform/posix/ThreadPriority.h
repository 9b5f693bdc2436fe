#pragma once
// Background work that must not slow the work in front: the calling thread gets the lowest
// priority (nice 19), so it runs on time that other threads leave.
void AfxLowerThisThreadsPriority();
