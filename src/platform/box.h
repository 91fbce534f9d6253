// Message boxes. Shown on the user-interface thread (a call from another thread
// is carried there and waits for the answer); headless, answered at once from
// the --answer options or with the box's default button.
#pragma once
#include <functional>
#include <string>

#include "platform/wintypes.h"

namespace plat {

// text and caption are Shift-JIS. Returns IDOK, IDCANCEL, IDYES or IDNO.
int ShowBox(const std::string& text, const std::string& caption, UINT type);

// The answer a headless box gets: the first --answer whose TEXT occurs in the
// box text (UTF-8), naming a button of the box ("OK", "Cancel", "Yes", "No");
// otherwise the default button.
int HeadlessBoxAnswer(const std::string& text, UINT type);

// The drawn box of the dialog toolkit takes over from the fallback when set.
using BoxDrawer = std::function<int(const std::string& text, const std::string& caption, UINT type)>;
void SetBoxDrawer(BoxDrawer drawer);

// Creates the user-interface thread's box host; call on that thread.
void InitBoxHost();

}  // namespace plat
