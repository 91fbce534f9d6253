/*
 * Moves an effect's value from its start to its end, one step per call, and repeats or ends the
 * pass. Start and Restart copy a fresh table entry, so Step changes only the character's own copy.
 * Start must come first, as it sets the index and mode that Restart reads.
 */
#include "objects/chara_effect_obj.h"

void cCharaEffectObj::CopyEntry(const cCharaEffectRt& entry)
{
    m_pRec = entry.m_pRec;
    m_dStart = entry.m_dStart;
    m_dEnd = entry.m_dEnd;
    m_dCur = entry.m_dCur;
    m_dStep = entry.m_dStep;
    m_dElapsed = entry.m_dElapsed;
    m_nDuration = entry.m_nDuration;
    m_nCounter = entry.m_nCounter;
    m_nToggle = entry.m_nToggle;
}

void cCharaEffectObj::Start(int32_t effect, int32_t playMode, int32_t repeat)
{
    CopyEntry(playMode == 1 ? CharaEffectRt1.At(effect) : CharaEffectRt0.At(effect));
    m_nIndex = effect;
    m_nPlayMode = playMode;
    m_bRepeat = repeat;
    m_bReversed = playMode == 1;
}

void cCharaEffectObj::Restart()
{
    if (m_nPlayMode == 2) m_bReversed = !m_bReversed;
    CopyEntry(m_bReversed ? CharaEffectRt1.At(m_nIndex) : CharaEffectRt0.At(m_nIndex));
}

int32_t cCharaEffectObj::Step()
{
    // The unrounded value decides, so a step that lands just past the end
    // value ends the pass one frame early.
    bool goesOn;
    // With equal ends the value cannot show progress, so elapsed time decides.
    if (m_dStart == m_dEnd) {
        m_dElapsed += m_dStep;
        goesOn = m_dElapsed <= m_nDuration;
    } else if (m_dEnd < m_dStart) {
        m_dCur -= m_dStep;
        goesOn = m_dCur >= m_dEnd;
    } else {
        m_dCur += m_dStep;
        goesOn = m_dCur <= m_dEnd;
    }
    if (goesOn) return 0;
    // Mode 2 without repeat runs forward, then backward once, and only then ends.
    if (m_bRepeat || (m_nPlayMode == 2 && !m_bReversed)) {
        Restart();
        return 0;
    }
    return 1;
}
