#pragma once
// Byte string with shared, copy-on-write storage: copies are cheap, so a path held by the sorter
// and by the file list is stored once. Texts are UTF-8 on this system; lengths count bytes.
// Not thread-safe: a string belongs to one thread. The one exception the program relies on: while
// a run's thread keeps its list of paths unchanged, the thread that counts the files' lengths for
// progress (verify/LengthCounter.h) reads those strings (GetString, View, GetLength), and never
// copies, assigns or changes them: a copy of a string counts its sharers in a field of the bytes'
// header that is not atomic. The read pipeline's workers get copies of their own
// (verify/ReadPipeline.h) and touch no CString of the run.
#include "platform/core/WinTypes.h"

#include <string_view>

class CString
{
public:
    CString();
    CString(const char* text);  // NOLINT: implicit, like the framework's
    CString(const char* text, int length);
    CString(std::string_view text);
    CString(char ch, int repeat);
    CString(const CString& other);
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* text);
    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);

    int GetLength() const;
    BOOL IsEmpty() const { return GetLength() == 0; }
    void Empty();
    const char* GetString() const;
    operator const char*() const { return GetString(); }
    std::string_view View() const { return {GetString(), static_cast<std::size_t>(GetLength())}; }
    char GetAt(int index) const { return GetString()[index]; }
    char operator[](int index) const { return GetAt(index); }

    // Substrings; out-of-range arguments are clamped.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;

    // Changes only the ASCII letters, so multi-byte UTF-8 characters stay intact.
    void MakeUpper();

    // printf-style formatting; the program uses %i, %s and %08lX.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, __builtin_va_list args);
    // Text of a string of the program's string table; FALSE (and empty) when there is none.
    BOOL LoadString(UINT id);

    int Compare(const char* other) const;         // by bytes
    int CompareNoCase(const char* other) const;   // ASCII letters alike, other bytes by value

    // Direct access to a buffer of at least minLength bytes (plus terminator); ReleaseBuffer
    // takes the length from the terminator when newLength is -1.
    char* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

    struct Data;  // storage header; defined in CString.cpp

private:
    Data* m_pData;
    void Assign(const char* text, std::size_t length);
    void Reserve(std::size_t capacity);  // makes the storage unshared and large enough
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator<(const CString& a, const CString& b);
