#pragma once
// The scalar types and constants the program is written against.
#include <cstddef>
#include <cstdint>

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
typedef unsigned int UINT;
typedef unsigned short WORD;
typedef unsigned long DWORD;
typedef long LONG;
typedef unsigned char BYTE;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef unsigned long long ULONGLONG;
typedef char TCHAR;
typedef const char* LPCTSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;

// Opaque position in a CStringList.
struct __POSITION;
typedef __POSITION* POSITION;

// Window, icon and cursor handles. A window handle is the layer's state of that window.
struct WindowState;
typedef WindowState* HWND;
struct IconResource;
typedef const IconResource* HICON;
typedef HICON HCURSOR;
class DeviceContext;
typedef DeviceContext* HDC;  // a device context handle is the layer's state of a device

// The longest path, terminator included: this system's PATH_MAX.
constexpr int MAX_PATH = 4096;

// Dialog command ids.
constexpr UINT IDOK = 1;
constexpr UINT IDCANCEL = 2;
constexpr UINT IDYES = 6;
constexpr UINT IDNO = 7;

// Message box types and answers.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_YESNO = 0x00000004;  // a question: Yes or No (where nobody answers: IDOK, neither)
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;  // the second button is the default
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_ICONSTOP = 0x00000010;
constexpr UINT MB_ICONHAND = MB_ICONSTOP;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_ICONMASK = 0x000000F0;
