// The options screen (screen 5): the colour set, the music switch, the
// sound-effect volume, the ranking-entry mode and the registered name, edited
// in the live options record and saved to "user_data\Option.dat" on leaving.
#pragma once
#include <cstdint>

#include "screens/scene.h"

class cSceneOption : public cScene {
public:
    cSceneOption();

    void Enter() override;
    void FadeIn() override;
    void Leave() override;
    int32_t StateMenu();

    // The background window, the heading and every row into the screen surface.
    void Draw();
    // The music switch on leaving: releases the music manager when music went
    // off, starts it afresh when it came on, and then makes the next screen
    // ask for its music again.
    static void ApplyBgm();

    static constexpr int32_t kMaxRows = 6;

    int32_t m_nRows = 0;
    int32_t m_nRowKinds[kMaxRows] = {};
    // The option being edited: its kind, its value before editing, the value
    // itself and its range.
    int32_t m_nEditKind = 0;
    int32_t m_nEditOld = 0;
    int32_t* m_pEditValue = nullptr;
    int32_t m_nEditMin = 0;
    int32_t m_nEditMax = 0;

private:
    void BuildRows();
    // The screen surface (drawn again first when it was lost), the colour
    // animation, then the cursors of the current sub-state.
    void DrawFrame();
    void ChooseRow(int16_t dir, int16_t buttons);
    void EditValue(int16_t dir, int16_t buttons);
    void StartEdit(int32_t kind);
    void RunNameEntry();
    static void SaveOptions();
};

// Makes the scene manager create the options screen for id 5.
void RegisterOptionScreen();

// Sets copy 0 of every sound slot to the volume of an options volume step.
void ApplySeVolume(int32_t step);
