#pragma once
// Long synchronous work calls AfxLongWorkStep between its steps (a file read, before every chunk).
// What a step does belongs to whoever shows the work: the window layer lets the screen catch up
// and, once the user has asked to close the window, stops the work with CUserException (the
// message dispatch then ends the command quietly). Until it is named, a step does nothing.
using AfxLongWorkStepHandler = void (*)();

void AfxSetLongWorkStepHandler(AfxLongWorkStepHandler handler);
void AfxLongWorkStep();
// For threads that work beside the one that shows the work: their steps do nothing.
void AfxSkipLongWorkStepsOnThisThread();
