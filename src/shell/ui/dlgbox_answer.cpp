// Answers for dialogs that cannot be seen, from --answer TEXT=VALUE (UTF-8).
// TEXT is looked for in the dialog's title and its items' texts:
//   a radio button       -> it is chosen
//   a check box          -> ticked for on/1/yes/true, cleared for off/0/no/false
//   a group box          -> the radio button inside it whose text is VALUE is
//                           chosen, or else the push button of that text pressed
//   a push button        -> it is pressed instead of the default button
//   a static text        -> VALUE is typed into the next edit
//   the title            -> VALUE is typed into the first edit
// Then the named button, or else the default one, is pressed.
#include "platform/options.h"
#include "platform/text.h"
#include "shell/ui/dlgbox_impl.h"

namespace ui {

namespace {

bool Has(const std::string& sjis, const std::string& key) { return !key.empty() && plat::SjisToUtf8(sjis).find(key) != std::string::npos; }

bool IsOn(const std::string& v) { return v == "on" || v == "1" || v == "yes" || v == "true" || v == "Yes" || v == "On"; }
bool IsOff(const std::string& v) { return v == "off" || v == "0" || v == "no" || v == "false" || v == "No" || v == "Off"; }

void TypeInto(cDlgBox& box, int index, const std::string& utf8)
{
    SetFocusIndex(box, index, false);
    cDlgItem& it = *box.vItems[index];
    it.nSelStart = 0;
    it.nSelEnd = static_cast<int>(it.text.size());
    TypeText(box, plat::InputTextToSjis(utf8));
}

int NextEdit(const cDlgBox& box, size_t from)
{
    for (size_t i = from; i < box.vItems.size(); ++i)
        if (box.vItems[i]->kind == eItem::Edit) return static_cast<int>(i);
    return -1;
}

}  // namespace

void ApplyAnswers(cDlgBox& box)
{
    int press = -1;
    bool named = false;
    for (auto& [key, value] : plat::RunOptions().answers) {
        if (box.bEnded) return;
        if (Has(box.strTitle, key)) {
            named = true;
            int e = NextEdit(box, 0);
            if (e >= 0) TypeInto(box, e, value);
        }
        for (size_t i = 0; i < box.vItems.size() && !box.bEnded; ++i) {
            cDlgItem& it = *box.vItems[i];
            if (!Has(it.text, key)) continue;
            named = true;
            int index = static_cast<int>(i);
            switch (it.kind) {
            case eItem::Radio:
                if (!IsOff(value)) Click(box, index);
                break;
            case eItem::Check:
                if ((IsOn(value) && !it.bChecked) || (IsOff(value) && it.bChecked)) Click(box, index);
                break;
            case eItem::Group: {
                // A radio button inside it, or else a push button, of that text.
                int radio = -1, button = -1;
                for (size_t j = 0; j < box.vItems.size(); ++j) {
                    const cDlgItem& r = *box.vItems[j];
                    if (plat::SjisToUtf8(r.text) != value) continue;
                    bool inside = r.x >= it.x && r.y >= it.y && r.x < it.x + it.w && r.y < it.y + it.h;
                    if (r.kind == eItem::Radio && inside && radio < 0) radio = static_cast<int>(j);
                    if ((r.kind == eItem::Button || r.kind == eItem::DefButton) && button < 0) button = static_cast<int>(j);
                }
                if (radio >= 0) Click(box, radio);
                else if (button >= 0) press = button;
                break;
            }
            case eItem::Button:
            case eItem::DefButton: press = index; break;
            case eItem::Static: {
                int e = NextEdit(box, i + 1);
                if (e >= 0) TypeInto(box, e, value);
                break;
            }
            default: break;
            }
        }
    }
    if (box.bEnded) return;
    if (press >= 0) {
        Click(box, press);
        return;
    }
    box.bUnanswered = !named;
    PressDefault(box);
}

}  // namespace ui
