#pragma once
// Exceptions a message handler lets escape end at the dispatch, as in the classic framework: the
// user sees a message and the program goes on. A file error shows its own message; exhausted
// memory the layer's out-of-memory message; anything else a stop-icon message with its text;
// a stop the user asked for (CUserException) nothing at all.
#include <exception>

// Shows `error` in a message box with the stop icon. Never throws: when even the report fails
// (memory exhausted, say), the program goes on without it.
void AfxReportHandlerException(std::exception_ptr error) noexcept;

// Runs `action` and reports whatever it lets escape: for entries into the layer that do not come
// through a window's dispatch (a backend's events, the folder browser's callbacks).
template <class Action>
void AfxCallGuarded(Action&& action) noexcept
{
    try {
        action();
    } catch (...) {
        AfxReportHandlerException(std::current_exception());
    }
}
