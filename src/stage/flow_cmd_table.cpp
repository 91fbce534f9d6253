/*
 * Gives each flow and item command kind its name and parameter count, and finds the entry for a
 * list and kind. A kind is its row's position, so inserting or moving a row renumbers the kinds
 * after it. The item table is built from the flow table's last rows, so shared actions keep the
 * same count in both.
 */
#include "platform/text.h"
#include "stage/flow_cmd.h"

const std::vector<cCmdTableEntry>& CmdTable()
{
    static const std::vector<cCmdTableEntry> table = {
        {"", 0},
        {SJ("ウエイト"), 0},
        {SJ("直線移動"), 0},
        {SJ("地上折り返し移動"), 0},
        {SJ("円移動"), 0},
        {SJ("突撃移動"), 0},
        {SJ("誘導移動"), 0},
        {SJ("画面外回避移動"), 0},
        {SJ("移動の無効化"), 0},
        {SJ("向き変更"), 1},
        {SJ("ジャンプ"), 5},
        {SJ("ショット"), 0},
        {SJ("ソード"), 0},
        {SJ("ブロック召喚"), 0},
        {SJ("キャラ召喚"), 0},
        {SJ("アイテム召喚"), 0},
        {SJ("フローの操作"), 4},
        {SJ("ステージクリア"), 9},
        {SJ("ゲームウエイト"), 1},
        {SJ("メッセージ"), 18},
        {SJ("ワープ"), 0},
        {SJ("ターゲットの設定"), 16},
        {SJ("ステータスの操作"), 18},
        {SJ("ステータスの操作2"), 3},
        {SJ("消滅"), 3},
        {SJ("アイテムの取得"), 2},
        {SJ("グラフィックの変更"), 3},
        {SJ("基本アニメセットの変更"), 1},
        {SJ("アニメの実行"), 1},
        {SJ("エフェクトの実行"), 8},
        {SJ("キャラエフェクトの実行"), 3},
        {SJ("画面エフェクトの実行"), 3},
        {SJ("ピクチャーの表示"), 15},
        {SJ("画面の色を変更"), 8},
        {SJ("背景の変更"), 2},
        {SJ("効果音の再生"), 1},
        {SJ("BGMの再生"), 2},
        {SJ("コードの実行"), 0},
        {SJ("アレンジ"), 5},
        {SJ("ループ"), 2},
    };
    return table;
}

const std::vector<cCmdTableEntry>& ItemCmdNames()
{
    static const std::vector<cCmdTableEntry> table = [] {
        std::vector<cCmdTableEntry> t = {{"", 0}, {SJ("フローの変更"), 2}};
        const auto& flow = CmdTable();
        // Item kinds 2 to 24 take flow rows 17 to 39: kind 2 gets row 17 with 9 parameters, kind
        // 24 gets row 39 with 2. Raising kItemCmdKinds without adding flow rows would index past
        // the end.
        for (int k = 2; k < kItemCmdKinds; ++k) t.push_back(flow[static_cast<size_t>(k + kItemCmdKindOffset)]);
        return t;
    }();
    return table;
}

const cCmdTableEntry* FindCmdEntry(int list, int kind)
{
    const auto& table = list ? ItemCmdNames() : CmdTable();
    // The limit depends on the list: kind 30 has a flow entry but gives null for items.
    if (kind < 0 || static_cast<size_t>(kind) >= table.size()) return nullptr;
    return &table[static_cast<size_t>(kind)];
}
