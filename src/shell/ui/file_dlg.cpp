/*
 * Runs one chooser dialog for both opening and saving. The caller's cChooser travels through the
 * dialog as a window property; Fill lists its folder, and Accept turns the typed name into a
 * folder change, a new filter or a final path. Names are Shift-JIS in the controls and the entry
 * list, but UTF-8 when used as real paths, so each crossing converts. The result is handed out
 * only when the dialog ends with 1.
 */
#include "shell/ui/file_dlg.h"

#include <algorithm>
#include <filesystem>

#include "base/box.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "shell/ui/dlgbox.h"
#include "shell/ui/metrics.h"

using namespace ui;
namespace fs = std::filesystem;

namespace {

constexpr int kFolderText = 10, kList = 11, kNameLabel = 12, kNameEdit = 13, kTypeText = 14;

std::function<void(bool)> gPaletteHook;
bool gEnglish = false;

struct cEntry {
    std::string name;  // Shift-JIS
    bool bDir = false;
};

struct cChooser {
    bool bSave = false;
    std::string strDir;  // real (UTF-8) folder shown
    std::string strPattern, strDefExt, strFilterName;
    // Row i of the list control is entry i here, so the two must be rebuilt together, as Fill
    // does.
    std::vector<cEntry> vEntries;
    std::string strResult;  // Windows form
};

unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// A star first tries to match nothing, then swallows one character and tries again. For "*.sav"
// against "a.SAV", the star fails on nothing, takes the "a", and the rest matches because Fold
// levels the case.
bool Glob(const char* p, const char* s)
{
    if (*p == 0) return *s == 0;
    if (*p == '*') return Glob(p + 1, s) || (*s && Glob(p, s + 1));
    if (*s == 0) return false;
    if (*p == '?' || Fold(*p) == Fold(*s)) return Glob(p + 1, s + 1);
    return false;
}

std::string Text(const char* ja, const char* en) { return gEnglish ? std::string(en) : plat::Utf8ToSjis(ja); }

// A folder under the current one is shown relative to it. One outside, whose relative path would
// start with "..", is shown in full, as is any folder when the lookup fails.
std::string Shown(const std::string& realDir)
{
    std::error_code ec;
    fs::path rel = fs::relative(realDir, fs::current_path(ec), ec);
    std::string s = !ec && !rel.empty() && rel.native().rfind("..", 0) != 0 ? rel.string() : realDir;
    return plat::ToWinPath(s == "." ? std::string() : s) + "\\";
}

// Rebuilds the entries from strDir and strPattern: the parent link first, then folders, then
// files, each group in byte order. Any change to either field needs a call to this afterwards, or
// the list and the folder line go stale.
void Fill(HWND dlg, cChooser& c)
{
    c.vEntries.clear();
    // A root folder has no relative part and so gets no parent link.
    if (fs::path(c.strDir).has_relative_path()) c.vEntries.push_back({"..", true});
    std::vector<cEntry> dirs, files;
    for (auto& n : plat::ListDirectory(c.strDir)) {
        std::string real = (fs::path(c.strDir) / plat::SjisToUtf8(n)).string();
        // Folders skip the pattern, so the user can still walk through them while a filter such as
        // "*.sav" is set.
        if (plat::IsDirectory(real)) dirs.push_back({n, true});
        else if (MatchFilePattern(n, c.strPattern)) files.push_back({n, false});
    }
    auto byName = [](const cEntry& a, const cEntry& b) { return a.name < b.name; };
    std::sort(dirs.begin(), dirs.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    c.vEntries.insert(c.vEntries.end(), dirs.begin(), dirs.end());
    c.vEntries.insert(c.vEntries.end(), files.begin(), files.end());
    std::vector<std::string> shown;
    // The brackets are for display only; entering a folder uses the plain name from vEntries.
    for (auto& e : c.vEntries) shown.push_back(e.bDir ? "[" + e.name + "]" : e.name);
    ListSetItems(dlg, kList, std::move(shown), c.vEntries.empty() ? -1 : 0);
    SetDlgItemText(dlg, kFolderText, Text("場所: ", "Look in: ") + Shown(c.strDir));
}

void Enter(HWND dlg, cChooser& c, const std::string& sjisName)
{
    // sjisName may refer into vEntries, so the path is built before Fill clears that list.
    // Canonicalising also folds ".." away: "/a/b" joined with ".." becomes "/a".
    fs::path p = fs::path(c.strDir) / plat::SjisToUtf8(sjisName);
    c.strDir = fs::weakly_canonical(p).string();
    Fill(dlg, c);
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The OK button: a folder is entered, a file is checked and taken.
void Accept(HWND dlg, cChooser& c)
{
    std::string name = GetDlgItemText(dlg, kNameEdit, 5120);
    if (name.empty()) {
        // With no name typed, OK acts only on a selected folder; otherwise the dialog simply stays
        // open.
        int sel = ListGetSel(dlg, kList);
        if (sel >= 0 && sel < static_cast<int>(c.vEntries.size()) && c.vEntries[sel].bDir) Enter(dlg, c, c.vEntries[sel].name);
        return;
    }
    bool absolute = name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':');
    std::string winPath = absolute ? name : plat::ToWinPath(c.strDir) + "\\" + name;
    if (HasWildcard(name)) {
        // A pattern typed as the name filters the list (in its folder, when it names one).
        std::string utf8 = plat::SjisToUtf8(winPath);
        // The separators are swapped only after the conversion to UTF-8, because in Shift-JIS the
        // backslash byte can be the second half of a character. Typing "save\*.dat" then splits
        // into the folder "save" and the pattern "*.dat".
        std::replace(utf8.begin(), utf8.end(), '\\', '/');
        fs::path typed(utf8);
        std::string folder = plat::ResolvePath(plat::ToWinPath(typed.parent_path().string()));
        // When the typed folder does not exist the present one stays, but the new pattern still
        // applies.
        if (plat::IsDirectory(folder)) c.strDir = fs::weakly_canonical(folder).string();
        c.strPattern = plat::Utf8ToSjis(typed.filename().string());
        Fill(dlg, c);
        return;
    }
    std::string real = plat::ResolvePath(winPath);
    if (plat::IsDirectory(real)) {
        c.strDir = fs::weakly_canonical(real).string();
        Fill(dlg, c);
        SetDlgItemText(dlg, kNameEdit, "");
        return;
    }
    bool hasExt = fs::path(plat::SjisToUtf8(name)).has_extension();
    // With "sav" as default, "game1" becomes "game1.sav". Saving takes that name at once; opening
    // takes it only if such a file exists, and otherwise tries the name as typed.
    if (!hasExt && !c.strDefExt.empty() && !HasWildcard(c.strDefExt)) {
        std::string withExt = plat::ResolvePath(winPath + "." + c.strDefExt);
        if (c.bSave || plat::IsFile(withExt)) real = withExt;
    }
    std::string shownName = plat::ToWinPath(fs::path(real).filename().string());
    // Returning without EndDialog keeps the chooser open, so the user can correct the name. The
    // same holds for a refused overwrite below.
    if (!c.bSave && !plat::IsFile(real)) {
        std::string text = shownName + "\n" + Text("ファイルが見つかりません。", "File not found.");
        MesBox(text.c_str(), GetDlgTitle(dlg).c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    if (c.bSave && plat::IsFile(real)) {
        std::string text = shownName + Text(" は既にあります。\n上書きしますか？", " already exists.\nOverwrite it?");
        if (MesBox(text.c_str(), GetDlgTitle(dlg).c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) return;
    }
    std::error_code ec;
    c.strResult = plat::ToWinPath(fs::absolute(real, ec).lexically_normal().string());
    EndDialog(dlg, 1);
}

intptr_t ChooserProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only WM_INITDIALOG carries the chooser pointer, so it is stored on the window for later
    // messages. Messages that come before it find no property and are left unhandled.
    if (msg == WM_INITDIALOG) SetProp(dlg, "cChooser", reinterpret_cast<void*>(lParam));
    auto* c = static_cast<cChooser*>(GetProp(dlg, "cChooser"));
    if (!c) return 0;
    switch (msg) {
    case WM_INITDIALOG:
        Fill(dlg, *c);
        SetDlgFocus(dlg, kNameEdit);
        EditSetSel(dlg, kNameEdit, 0, -1);
        return 1;
    case WM_COMMAND: {
        int id = LoWord(wParam), code = HiWord(wParam);
        if (id == IDOK) Accept(dlg, *c);
        else if (id == IDCANCEL) EndDialog(dlg, 0);
        else if (id == kList) {
            int sel = ListGetSel(dlg, kList);
            if (sel < 0 || sel >= static_cast<int>(c->vEntries.size())) return 1;
            // This reference points into vEntries, which Enter and Accept may rebuild, so it must
            // not be used after either call.
            const cEntry& e = c->vEntries[sel];
            // Selecting a folder leaves the name field alone, so a name already typed survives
            // browsing.
            if (code == LBN_SELCHANGE && !e.bDir) SetDlgItemText(dlg, kNameEdit, e.name);
            if (code == LBN_DBLCLK) {
                if (e.bDir) {
                    Enter(dlg, *c, e.name);
                } else {
                    SetDlgItemText(dlg, kNameEdit, e.name);
                    Accept(dlg, *c);
                }
            }
        }
        return 1;
    }
    default: return 0;
    }
}

int RunChooser(HWND owner, cChooser& c, const std::string& initialDir, const std::string& title, const std::string& proposed)
{
    std::string real = plat::ResolvePath(initialDir);
    std::error_code ec;
    // An initial folder that does not exist falls back to the current one.
    c.strDir = fs::weakly_canonical(plat::IsDirectory(real) ? fs::path(real) : fs::current_path(ec), ec).string();

    cDlgTemplate t;
    t.bPixels = true;
    t.title = title;
    t.w = 400;
    t.h = 300;
    t.items = {
        {kFolderText, eItem::Static, "", 8, 6, 384, 16},
        {kList, eItem::List, "", 8, 26, 384, 186},
        {kNameLabel, eItem::Static, Text("ファイル名:", "File name:"), 8, 224, 80, 16},
        {kNameEdit, eItem::Edit, proposed, 90, 220, 302, 22},
        {kTypeText, eItem::Static, Text("種類: ", "Files of type: ") + c.strFilterName, 8, 250, 384, 16},
        {IDOK, eItem::DefButton, c.bSave ? Text("保存", "Save") : Text("開く", "Open"), 226, 270, 80, 24},
        {IDCANCEL, eItem::Button, Text("キャンセル", "Cancel"), 312, 270, 80, 24},
    };
    t.nCancelAnswer = 0;
    // The hook calls must stay paired around the dialog. The chooser is passed by address, which
    // holds because the caller's object outlives this call.
    if (gPaletteHook) gPaletteHook(true);
    int r = DialogBoxPlat(t, owner, &ChooserProc, reinterpret_cast<LPARAM>(&c));
    if (gPaletteHook) gPaletteHook(false);
    return r;
}

}  // namespace

// Tries each piece between semicolons. For "*.sav;*.bak" the pieces start at 0 and 6, and the loop
// stops once pos passes the length of 11. Empty pieces are skipped, so an empty pattern list
// matches nothing.
bool MatchFilePattern(const std::string& name, const std::string& patterns)
{
    size_t pos = 0;
    while (pos <= patterns.size()) {
        size_t end = patterns.find(';', pos);
        if (end == std::string::npos) end = patterns.size();
        std::string p = patterns.substr(pos, end - pos);
        if (!p.empty() && Glob(p.c_str(), name.c_str())) return true;
        pos = end + 1;
    }
    return false;
}

int OpenFileDlg(HWND owner, std::string* name, size_t bufSize, const std::string& initialDir, const std::string& title,
                const std::string& filterName, const std::string& filterPattern, const std::string& defExt, bool,
                std::vector<std::string>* nameList)
{
    name->clear();
    cChooser c;
    c.strPattern = filterPattern;
    c.strFilterName = filterName;
    c.strDefExt = defExt;
    if (!RunChooser(owner, c, initialDir, title, "")) return 0;
    // A path that does not fit the caller's buffer fails, as it would there.
    if (c.strResult.size() + 1 > bufSize) return 0;
    *name = c.strResult;
    if (nameList) nameList->push_back(c.strResult);
    return 1;
}

// Without keepName the caller's string is emptied even if the user then cancels; with it, a cancel
// leaves the string as it was. The MAX_PATH limit counts the terminating null.
int SaveFileDlg(HWND owner, std::string* name, const std::string& initialDir, const std::string& title,
                const std::string& filterName, const std::string& filterPattern, const std::string& defExt, bool keepName)
{
    if (!keepName) name->clear();
    cChooser c;
    c.bSave = true;
    c.strPattern = filterPattern;
    c.strFilterName = filterName;
    c.strDefExt = defExt;
    if (!RunChooser(owner, c, initialDir, title, *name)) return 0;
    if (c.strResult.size() + 1 > static_cast<size_t>(MAX_PATH)) return 0;
    *name = c.strResult;
    return 1;
}

void SetFileDlgPaletteHook(std::function<void(bool open)> hook) { gPaletteHook = std::move(hook); }
void SetFileDlgEnglish(bool english) { gEnglish = english; }
