/*
 * Builds for each class a static table of message entries, linked to its base class's table.
 * BEGIN_MESSAGE_MAP opens the array, the ON_ macros add entries, and END_MESSAGE_MAP closes it and
 * returns the map. An entry's nSig records which member of the AfxHandler union was filled, so
 * whoever calls the handler must choose the call by it.
 */
#pragma once
// Message tables: each class lists the messages it handles and the member that handles them;
// a message without an entry goes to the base class's table, and finally to the window's
// default handling.
#include "platform/window/Messages.h"

class CCmdTarget;

enum AfxSig
{
    AfxSig_end = 0,
    AfxSig_vv,    // void ()
    AfxSig_vwl,   // void (UINT, LPARAM)
    AfxSig_hv,    // HCURSOR ()
    AfxSig_vwww,  // void (UINT, UINT, UINT)
    AfxSig_lwl,   // LRESULT (WPARAM, LPARAM)
};

// Handlers of derived classes are stored as members of CCmdTarget, so one may be called only on an
// object that really has the class it came from.
union AfxHandler
{
    void (CCmdTarget::*pfn_vv)();
    void (CCmdTarget::*pfn_vwl)(UINT, LPARAM);
    HCURSOR (CCmdTarget::*pfn_hv)();
    void (CCmdTarget::*pfn_vwww)(UINT, UINT, UINT);
    LRESULT (CCmdTarget::*pfn_lwl)(WPARAM, LPARAM);
};

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;
    UINT nCode;   // notification code for WM_COMMAND
    UINT nID;     // control or command id for WM_COMMAND
    // The entry macros below set this equal to nID, both 0 where no id applies.
    UINT nLastID;
    AfxSig nSig;
    AfxHandler pfn;
};

struct AFX_MSGMAP
{
    // A function, not a pointer to the map, because each map is a static local to its
    // GetThisMessageMap.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Leaves the access at protected for whatever the class declares after it.
#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;  \
    friend class CCmdTarget;

// The virtual GetMessageMap finds the table of the object's own class; the static
// GetThisMessageMap lets a derived class name this one as its base. The entry macros rely on the
// ThisClass typedef made here.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                   \
    {                                                                                 \
        typedef theClass ThisClass;                                                   \
        typedef baseClass TheBaseClass;                                               \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// No length is stored, so the AfxSig_end entry is what marks the end of the array.
#define END_MESSAGE_MAP()                                                                       \
    {0, 0, 0, 0, AfxSig_end, {}}                                                                \
    }                                                                                           \
    ;                                                                                           \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                         \
    }

// The static_cast makes a handler with the wrong signature fail to compile.
#define AFX_VV(fn) AfxHandler{.pfn_vv = static_cast<void (CCmdTarget::*)()>(&ThisClass::fn)}

#define ON_COMMAND(id, fn) {WM_COMMAND, BN_CLICKED, (id), (id), AfxSig_vv, AFX_VV(fn)},
#define ON_BN_CLICKED(id, fn) {WM_COMMAND, BN_CLICKED, (id), (id), AfxSig_vv, AFX_VV(fn)},
#define ON_LBN_SELCHANGE(id, fn) {WM_COMMAND, LBN_SELCHANGE, (id), (id), AfxSig_vv, AFX_VV(fn)},
// Takes no name: the class must call its handler OnPaint.
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AfxSig_vv, AFX_VV(OnPaint)},
#define ON_WM_SYSCOMMAND()                                 \
    {WM_SYSCOMMAND, 0, 0, 0, AfxSig_vwl,                   \
     AfxHandler{.pfn_vwl = static_cast<void (CCmdTarget::*)(UINT, LPARAM)>(&ThisClass::OnSysCommand)}},
#define ON_WM_QUERYDRAGICON()                              \
    {WM_QUERYDRAGICON, 0, 0, 0, AfxSig_hv,                 \
     AfxHandler{.pfn_hv = static_cast<HCURSOR (CCmdTarget::*)()>(&ThisClass::OnQueryDragIcon)}},
// Any message, to a handler that takes its parameters as they come and answers it.
#define ON_MESSAGE(message, fn)                            \
    {(message), 0, 0, 0, AfxSig_lwl,                       \
     AfxHandler{.pfn_lwl = static_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(&ThisClass::fn)}},
#define ON_WM_CHAR()                                       \
    {WM_CHAR, 0, 0, 0, AfxSig_vwww,                        \
     AfxHandler{.pfn_vwww = static_cast<void (CCmdTarget::*)(UINT, UINT, UINT)>(&ThisClass::OnChar)}},

// MAKEWPARAM(7, 1) gives 0x10007, from which LOWORD takes 7 and HIWORD 1. The low part is masked
// so that it can't spill into the high one.
inline constexpr UINT LOWORD(WPARAM w) { return static_cast<UINT>(w & 0xFFFF); }
inline constexpr UINT HIWORD(WPARAM w) { return static_cast<UINT>((w >> 16) & 0xFFFF); }
inline constexpr WPARAM MAKEWPARAM(UINT low, UINT high) { return (static_cast<WPARAM>(high) << 16) | (low & 0xFFFF); }
