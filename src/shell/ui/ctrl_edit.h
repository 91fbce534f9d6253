// The edit control binding, with its re-flow of lines to a characters-per-line
// and a line-count limit.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/ui/ctrl.h"

struct cEditDesc {
    uint16_t m_nId = 0;
    std::string* m_pText = nullptr;
    int32_t m_nBufSize = 0;       // bytes, the terminating zero included; 0: 4096
    int32_t m_nCharsPerLine = 0;  // 0: 1024
    int32_t m_nLines = 0;         // 0: 32
    int32_t m_bDoubleByte = 0;    // a two-byte Shift-JIS character counts as one
    int32_t m_nExtra[4] = {};

    // One line of at most max characters (max bytes without the double-byte switch).
    void Set(uint16_t id, std::string* text, int max, int doubleByte);
};

// Length of a piece of edit text: characters with the double-byte switch (a
// line feed counts 0), else bytes.
int EditTextLength(std::string_view s, bool doubleByte);
// 1 + the number of line feeds.
int EditLineCount(std::string_view s);

class cCtrlEdit : public cCtrl {
public:
    cCtrlEdit() : cCtrl(kEdit) {}
    void Init(cDlg* owner, const cEditDesc& desc);
    void DataToCtrl() override;
    void CtrlToData() override;
    void OnChange() override;

    // The most bytes that reading the control takes.
    size_t ReadLimit() const;

    cEditDesc m_desc;
    int32_t m_nBufSize = 4096, m_nCharsPerLine = 1024, m_nLines = 32;
    std::string m_strAccepted;
    int m_nSavedStart = 0, m_nSavedEnd = 0;
    bool m_bInChange = false;
    bool m_bInitialising = false;
};
