#pragma once
// The user stopped what a command was doing (the window was closed during a long run). The
// layer's message dispatch ends the command quietly: the user asked for it, so no message.
class CUserException
{
};

[[noreturn]] inline void AfxThrowUserException() { throw CUserException(); }
