// The player's input state: the direction and button words of this frame and
// what the game derives from them (direction digit, run-length histories,
// press timelines for key conditions, menu auto-repeat, single-press buttons).
#pragma once
#include <cstdint>

#include "base/checked.h"
#include "platform/joystick.h"

// Direction word bits; button word bit i is button i + 1.
constexpr int16_t kPadLeft = 1;
constexpr int16_t kPadRight = 2;
constexpr int16_t kPadUp = 4;
constexpr int16_t kPadDown = 8;

constexpr int kHistoryRuns = 32;
constexpr int kTimelineEvents = 32;
constexpr int kDirTimelines = 10;
constexpr int kButtonTimelines = 9;

// Poll flags of the simple poll.
constexpr int kUseJoystick = 1;
constexpr int kUseKeyboard = 2;

struct cTimelineEvent {
    int32_t nState = 0;   // 1 pressed, 0 released
    int32_t nFrames = 0;  // frames in that state
};

// The last 32 changes of one channel, newest first.
class cTimeline : public cVecChk<cTimelineEvent> {
public:
    cTimeline() : cVecChk<cTimelineEvent>(kTimelineEvents) {}
};

struct cInputRun {
    int16_t nWord = 0;
    int32_t nFrames = 0;
};

// Reads one joystick (the platform's by default; tests replace it).
using JoyReadFunc = bool (*)(int n, plat::JoyPos* pos);
void SetJoyReadFunc(JoyReadFunc func);
// Whether a key is held now (the platform's by default).
using KeyHeldFunc = bool (*)(int vk);
void SetKeyHeldFunc(KeyHeldFunc func);

class cInputState {
public:
    cInputState();

    int PollPadSimple(int joystick, int flags, int retry);
    int PollPads(int players, int retry);
    static int JoyAxisPressed(const plat::JoyPos& pos, int code);
    static int DirDigit(int16_t dir);

    void ClearDir();
    void ClearButtons();
    void ClearHistory();
    void PushHistory();
    int16_t InputAgo(int ring, int n) const;
    void UpdateTimelines();
    void ResetTimelines();
    void SetRepeat(int32_t delay, int32_t interval);
    void RepeatDir();
    void EdgeButtons(int32_t mask);
    void InitButtonMasks();

    int16_t m_nDir = 0;
    int16_t m_nButtons = 0;
    int16_t m_nDirHistory = 0;
    cInputRun m_Runs[2][kHistoryRuns];
    int32_t m_nRunPos[2] = {};
    cVecChk<cTimeline> m_vDirTimelines;
    cVecChk<cTimeline> m_vButtonTimelines;
    int32_t m_nDigit = 0;
    int32_t m_nRepeatH = 0;
    int32_t m_nRepeatV = 0;
    int32_t m_nRepeatDelay = 0;
    int32_t m_nRepeatInterval = 0;
    int32_t m_bEdgeLatch = 0;
    uint16_t m_nJoyMasks[8] = {};
    // One good flag and retry countdown per joystick, so that one that does not
    // answer leaves the others alone.
    int32_t m_bJoyGood[plat::kJoystickCount] = {};
    int32_t m_nJoyRetry[plat::kJoystickCount] = {};

private:
    // Reads joystick n unless it is waiting for its retry.
    bool ReadJoy(int n, int retry, plat::JoyPos* pos);
};

extern cVecChk<cInputState> InputStates;
