// The stage select of the challenge mode: the open challenge stages with
// their cleared marks and best values, the ranking panel of the one under the
// cursor, and the start of the chosen stage.
#pragma once
#include <cstdint>
#include <string>

#include "screens/scene.h"

class cSceneStageSelect : public cScene {
public:
    cSceneStageSelect();
    void Enter() override;
    void FadeIn() override;
    void Leave() override;

    int32_t StateList();
    // Makes challenge stage n (from 1) the current stage and loads its rankings.
    void SelectStage(int32_t n);
    // The listed and visible counts from the save data and System.dat.
    void Recount();
    // The pre-drawn list (work surface 0).
    void Draw();

    int32_t m_nTop = 0;
    int32_t m_nListed = 0;
    int32_t m_nVisible = 0;

private:
    bool PanelShown() const;
    void RankingKeys(int32_t pressed);
    // The extra buttons held last frame: they act once per press.
    int32_t m_nExtraHeld = 0;
};

// "data\stg4\cNN-1.stg4", the file (without its number) of challenge stage n.
std::string ChallengeStageFile(int32_t n);

// Registers the stage select's maker with the scene manager.
void RegisterStageSelectScreen();
