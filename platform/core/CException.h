#pragma once
// The framework's exceptions that are not file errors: out of memory (or of another resource the
// system could not give) and a resource missing from the program's module. Standard exceptions
// too, so that whatever reports a standard exception's text reports theirs.
#include "platform/core/CString.h"

#include <exception>

class CException : public std::exception
{
public:
    virtual CString GetErrorMessage() const = 0;
};

class CMemoryException : public CException
{
public:
    CString GetErrorMessage() const override { return what(); }
    const char* what() const noexcept override { return "Out of memory."; }
};

class CResourceException : public CException
{
public:
    CString GetErrorMessage() const override { return what(); }
    const char* what() const noexcept override { return "A required resource was unavailable."; }
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();
