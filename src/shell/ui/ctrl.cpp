/*
 * Ties control objects to the items of an open dialog and carries values between an item and the
 * program's variable. Attach has to run first, since the other methods work through the item
 * pointer, or the dialog handle and id, that it stores. DataToCtrl writes the bound value to the
 * item and CtrlToData reads it back; both skip a null binding.
 */
#include "shell/ui/ctrl.h"

#include <algorithm>

#include "shell/ui/dlg.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/metrics.h"

using namespace ui;

void cCtrl::Enable(bool on)
{
    if (m_pItem) m_pItem->bEnabled = on;
}

void cCtrl::Attach(cDlg* owner, uint16_t id)
{
    m_pOwner = owner;
    m_hDlg = owner ? owner->m_hWnd : nullptr;
    m_nId = id;
    m_strTip.clear();
    // The dialog box owns the item, so the pointer dies with the box and Attach must run again at
    // each opening. A null owner gives a null item.
    m_pItem = GetDlgItem(m_hDlg, id);
    Reposition();
}

void cCtrl::Reposition()
{
    if (!m_pItem || !m_pOwner) return;
    int x = m_pItem->x, y = m_pItem->y;
    ClientToScreenOf(m_hDlg, &x, &y);
    m_nWndX = x;
    m_nWndY = y;
    cRect w = GetWindowRectOf(m_hDlg);
    m_nRelX = x - w.left - m_pOwner->m_nFrameL;
    m_nRelY = y - w.top - m_pOwner->m_nFrameT;
}

void cCtrl::SetSize(int w, int h)
{
    if (!m_pItem) return;
    m_pItem->w = w;
    m_pItem->h = h;
}

void cCtrlCheck::DataToCtrl()
{
    if (m_pnBound) CheckDlgButton(m_hDlg, m_nId, *m_pnBound);
}

void cCtrlCheck::CtrlToData()
{
    if (m_pnBound) *m_pnBound = IsDlgButtonChecked(m_hDlg, m_nId);
}

void cCtrlRadio::DataToCtrl()
{
    // With a bound value of 2, only a button whose m_nValue is 2 gets checked.
    if (m_pnBound) CheckDlgButton(m_hDlg, m_nId, *m_pnBound == m_nValue ? 1 : 0);
}

void cCtrlRadio::CtrlToData()
{
    // An unchecked button leaves the bound value as it is.
    if (m_pnBound && IsDlgButtonChecked(m_hDlg, m_nId)) *m_pnBound = m_nValue;
}

void cCtrlScroll::Init(cDlg* owner, const cScrollDesc& desc)
{
    Attach(owner, desc.id);
    m_hTarget = desc.hTarget;
    m_nBar = desc.nBar;
    m_nMin = desc.nMin;
    m_nMax = desc.nMax;
    m_nPage = desc.nPage;
    m_bRedraw = desc.bRedraw;
    if (m_pItem) {
        m_pItem->nMin = m_nMin;
        m_pItem->nMax = m_nMax;
        m_pItem->nPage = m_nPage;
        // A position the item already has is kept if it fits the new range; 120 becomes 100 for 0
        // to 100.
        m_pItem->nPos = std::clamp(m_pItem->nPos, m_nMin, m_nMax);
    }
    SetProp(m_hDlg, "CTRL_SCROLL_CLASS", this);
    m_bSubclassed = true;
}

LRESULT cCtrlScroll::ScrollProc(cCtrlScroll* self, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_RBUTTONUP) return 0;
    if (msg == WM_DESTROY && self && self->m_bSubclassed) {
        self->m_bSubclassed = false;
        RemoveProp(self->m_hDlg, "CTRL_SCROLL_CLASS");
    }
    return 1;
}
