// Window base class of the program's window library: layout of the frame from
// a wanted client size, placement on an owner, a stored position or the desktop,
// tracking limits, a mouse state, and the common message routing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/rect.h"
#include "platform/wintypes.h"

class cWnd;

// Levels, press edges and release edges of the two mouse buttons.
struct cMouseState {
    int32_t m_nX = 0, m_nY = 0;
    int32_t m_bLeft = 0, m_bRight = 0;
    int32_t m_bLeftPress = 0, m_bRightPress = 0;
    int32_t m_bLeftRelease = 0, m_bRightRelease = 0;

    // kinds: bit 1 levels, bit 2 press edges, bit 4 release edges.
    void Update(int kinds);
};

// Drawing holders of a window; our canvas needs no system objects, so
// releasing them only forgets them.
struct cMemDC {
    bool m_bHeld = false;
    void ReleaseSelected() {}
    void ReleaseDCs() { m_bHeld = false; }
    void Release()
    {
        ReleaseSelected();
        ReleaseDCs();
    }
};

// The child-window registry handed to every window object.
struct cWndCtrlLists {
    std::vector<cWnd*> m_vList1, m_vList2;
};
extern cWndCtrlLists WndCtrlLists;

struct MINMAXINFO {
    int32_t ptMinTrackX = 0, ptMinTrackY = 0, ptMaxTrackX = 0, ptMaxTrackY = 0;
};

class cWnd {
public:
    cWnd() = default;
    virtual ~cWnd();
    cWnd(const cWnd&) = delete;
    cWnd& operator=(const cWnd&) = delete;

    virtual void OnCommand(WPARAM, LPARAM) {}
    virtual void OnMouseMove(WPARAM, LPARAM) {}
    virtual void OnLButtonDown(WPARAM, LPARAM) {}
    virtual void OnRButtonDown(WPARAM, LPARAM) {}
    virtual void OnLButtonDblClk(WPARAM, LPARAM) {}
    virtual void OnRButtonDblClk(WPARAM, LPARAM) {}
    virtual void OnLButtonUp(WPARAM, LPARAM) {}
    virtual void OnRButtonUp(WPARAM, LPARAM) {}
    virtual LRESULT WndProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
    virtual int MsgHandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return WndProcBase(hwnd, msg, wParam, lParam); }
    virtual void OnPaint() {}

    void Init(uint16_t id, HWND parent, cWndCtrlLists* registry);
    void SetLayout(int w, int h, int minW, int minH, int maxW, int maxH, uint32_t style, int menu, int topBar,
                   int bottomBar, int further, int extraBars);
    void CalcFrameMetrics();
    void OnSize();
    void AddStyle(uint32_t bits);
    void RemoveStyle(uint32_t bits);
    void SetPos(int x, int y);
    void SetSize(int w, int h);
    void PlaceWindow();
    void CenterOnDesktop();
    void GetWindowRect(int* x, int* y) const;
    void OnGetMinMaxInfo(MINMAXINFO* info) const;
    int UpdateCursor(bool always, int kinds);
    int WndProcBase(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    int FilterCommand(int, int) { return 1; }
    void SetText(const std::string& text);
    void ShowChildren(bool on);
    void EnableChildren(bool on);

    int32_t m_nStored = 0;  // 1 for dialogs: the frame is measured once the window exists
    HWND m_hWnd = nullptr;
    void* m_hInst = nullptr;
    uint16_t m_nId = 0;
    HWND m_hParent = nullptr;
    cWnd* m_pSelf = nullptr;
    cWndCtrlLists* m_pCtrlLists = nullptr;
    cMemDC m_memDC[2];
    int32_t m_nX = -1000, m_nY = -1000;  // stored position; -1000 = none
    int32_t m_nClientX = 0, m_nClientY = 0, m_nClientW = 0, m_nClientH = 0;
    cMouseState m_mouse, m_mousePrev;
    int32_t m_nCursorX = 0, m_nCursorY = 0;
    cRect m_rcRequested, m_rcClient;
    int32_t m_nMinW = 0, m_nMinH = 0, m_nMaxW = 0, m_nMaxH = 0;
    int32_t m_nOuterX = 0, m_nOuterY = 0, m_nOuterW = 0, m_nOuterH = 0;
    uint32_t m_nStyle = 0;
    int32_t m_bMenu = 0, m_bTopBar = 0, m_bBottomBar = 0, m_nFurther = 0, m_nExtraBars = 0;
    HWND m_hTopBar = nullptr, m_hBottomBar = nullptr;
    int32_t m_nFrameL = 0, m_nFrameR = 0, m_nFrameT = 0, m_nFrameB = 0, m_nFrameW = 0, m_nFrameH = 0;
    int32_t m_nExtraR = 0, m_nExtraB = 0, m_nExtraT = 0, m_nExtraW = 0, m_nExtraH = 0, m_nCaption = 0;
    std::vector<cWnd*> m_vWnds;
    std::string m_strName;
    int32_t m_bCreated = 0, m_bBarsLaidOut = 0, m_bInCommand = 0, m_bTrace = 0;
    cWnd* m_pOwner = nullptr;
    cWnd* m_pRef = nullptr;
    int32_t m_bCentre = 0;
    int32_t m_bAttached = 0;  // dialogs keep their modeless switch here
};
