#pragma once
// Drawing types and constants: logical fonts, text metrics, sizes and print jobs.
#include "platform/core/WinTypes.h"

constexpr int LF_FACESIZE = 32;

// A logical font: what the program asks for; the device picks the nearest font it has.
// lfHeight < 0 is the character height (without internal leading) in device units, > 0 the
// cell height, 0 the device's default size.
struct LOGFONT
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;

// Metrics of the font selected in a device context, in device units.
struct TEXTMETRIC
{
    LONG tmHeight;  // ascent + descent
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    char tmFirstChar;
    char tmLastChar;
    char tmDefaultChar;
    char tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct SIZE
{
    LONG cx;
    LONG cy;
};

struct POINT
{
    LONG x;
    LONG y;
};

// A print job's description.
struct DOCINFO
{
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;    // null: the printer the device context was made for
    LPCSTR lpszDatatype;  // null: the default
    DWORD fwType;
};

// Mapping modes: MM_TEXT is one logical unit per device dot, x to the right, y downward.
constexpr int MM_TEXT = 1;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;      // width of the printable area in dots
constexpr int VERTRES = 10;     // height of the printable area in dots
constexpr int LOGPIXELSX = 88;  // dots per logical inch across
constexpr int LOGPIXELSY = 90;  // dots per logical inch down

// Text alignment. TA_UPDATECP: TextOut draws at the current position and moves it on.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;

// Font weights, character sets, precisions, qualities, pitch and family.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0;
