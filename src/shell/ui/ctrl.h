// Control classes: a control object is bound to an item of its dialog and to
// the program value it shows.
#pragma once
#include <cstdint>
#include <string>

#include "platform/wintypes.h"
#include "shell/ui/wnd.h"

class cDlg;
namespace ui {
struct cDlgItem;
}

class cCtrl {
public:
    enum { kText = 0, kEdit = 3, kPicture = 4, kCheck = 5, kRadio = 6, kScroll = 11 };

    explicit cCtrl(int kind) : m_nKind(kind) {}
    virtual ~cCtrl() = default;

    virtual void Enable(bool on);
    virtual void DataToCtrl() {}
    virtual void CtrlToData() {}
    virtual void OnChange() {}
    virtual int OnNotify(WPARAM, LPARAM) { return 0; }
    virtual int OnScroll(int, ui::cDlgItem*) { return 0; }
    virtual void OnKillFocus() {}
    virtual void OnKey(WPARAM, LPARAM, int) {}

    void Attach(cDlg* owner, uint16_t id);
    void Reposition();
    void SetSize(int w, int h);

    ui::cDlgItem* m_pItem = nullptr;  // the control's window: its dialog item
    int32_t m_nWndX = 0, m_nWndY = 0;  // the item's top-left on the screen
    int32_t m_nRelX = 0, m_nRelY = 0;  // and relative to the owner's client area
    cDlg* m_pOwner = nullptr;
    HWND m_hDlg = nullptr;
    int32_t m_nKind;
    uint16_t m_nId = 0;
    std::string m_strTip;
};

class cCtrlText : public cCtrl {
public:
    explicit cCtrlText(uint16_t id = 0) : cCtrl(kText), m_nDescId(id) {}
    uint16_t m_nDescId;
};

class cCtrlCheck : public cCtrl {
public:
    cCtrlCheck(uint16_t id = 0, int32_t* bound = nullptr) : cCtrl(kCheck), m_pnBound(bound), m_nDescId(id) {}
    void DataToCtrl() override;
    void CtrlToData() override;
    int32_t* m_pnBound;
    uint16_t m_nDescId;
};

class cCtrlRadio : public cCtrl {
public:
    cCtrlRadio(uint16_t id = 0, int32_t* bound = nullptr, int32_t value = 0)
        : cCtrl(kRadio), m_pnBound(bound), m_nValue(value), m_nDescId(id)
    {
    }
    void DataToCtrl() override;
    void CtrlToData() override;
    int32_t* m_pnBound;
    int32_t m_nValue;
    uint16_t m_nDescId;
};

class cCtrlPicture : public cCtrl {
public:
    cCtrlPicture() : cCtrl(kPicture) {}
    ~cCtrlPicture() override
    {
        for (auto& dc : m_memDC) dc.Release();
    }
    cMemDC m_memDC[2];
};

struct cScrollDesc {
    uint16_t id = 0;
    HWND hTarget = nullptr;  // a window whose own bar it is; none: the control is a bar itself
    int32_t nBar = 2;        // SB_HORZ, SB_VERT or SB_CTL
    int32_t nMin = 0, nMax = 100, nPage = 10;
    int32_t bRedraw = 1;
};

class cCtrlScroll : public cCtrl {
public:
    cCtrlScroll() : cCtrl(kScroll) {}
    void Init(cDlg* owner, const cScrollDesc& desc);
    // The bar's procedure: swallows the right button's release, so that no
    // context menu opens; everything else goes on.
    static LRESULT ScrollProc(cCtrlScroll* self, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hTarget = nullptr;
    int32_t m_nBar = 2, m_nMin = 0, m_nMax = 100, m_nPage = 10, m_bRedraw = 1;
    bool m_bSubclassed = false;
};
