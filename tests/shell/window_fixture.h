// Runs of the runtime in its real window on a virtual X display, driven by
// xdotool. Tests skip where the display or the key sender is not installed.
#pragma once
#include <cstdlib>
#include <string>

namespace test {

inline bool Installed(const char* tool)
{
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// The virtual display's own key repeat is off (-r): a key held over many
// frames of a slow run must stay one press, as the game's frames, not the
// wall clock, time the holds.
constexpr const char* kDisplayNoRepeat = "-r";

// Shell functions for the scripts of windowed runs, which key presses as a
// player's: a tap lasts frames of the game, never a span of wall time, so a
// busy machine that slows the game stretches the tap with it. The runtime
// runs with --state-log $FRAMES (one line per presented frame); a key that
// opens a dialog is watched for in EC_Game.txt (RT_TEST_ERRLOG=1), since a
// dialog holds the game thread and with it the frames. Each returns false
// when the game stood still for the whole of its (generous) bound.
constexpr const char* kKeyTaps = R"sh(
FRAMES=${FRAMES:-frames.txt}
frames() { tn=$(wc -l < "$FRAMES" 2>/dev/null); echo "${tn:-0}"; }
# Until the game has presented N frames past AT; false after a minute (or
# TICKS of 20 ms) without them.
frames_past() {
  tw=$(($1 + $2)); ti=0
  while [ "$(frames)" -lt $tw ]; do
    [ $ti -lt "${3:-3000}" ] || return 1
    sleep 0.02; ti=$((ti+1))
  done
}
# N frames from now.
await_frames() { frames_past "$(frames)" "$1"; }
# Down until the frames polled after the press are two or more (the frame
# being drawn at the press may have polled before it), then up as long: a
# next press of the same key is a press of its own.
tap() {
  xdotool keydown "$1"; await_frames 3 || { xdotool keyup "$1"; return 1; }
  xdotool keyup "$1"; await_frames 3
}
# How often the error log holds the trace [NAME].
traced() { tn=$(grep -c "\[$1\]" EC_Game.txt 2>/dev/null); echo "${tn:-0}"; }
# Until the error log holds [NAME] at least N times.
await_trace() {
  ti=0
  while [ "$(traced "$1")" -lt "$2" ]; do
    [ $ti -lt 3000 ] || return 1
    sleep 0.02; ti=$((ti+1))
  done
}
# Down until the dialog the key opens has been traced once more, then up (the
# dialog hands the release to the game).
tap_open() {
  tn=$(($(traced "$2") + 1))
  xdotool keydown "$1"; await_trace "$2" $tn; tk=$?
  xdotool keyup "$1"; return $tk
}
)sh";

}  // namespace test
