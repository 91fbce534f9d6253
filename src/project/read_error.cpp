#include "project/read_error.h"

#include "base/log.h"
#include "base/record_file.h"
#include "platform/text.h"

void ReportReadError(const std::string& name)
{
    if (nFileVersionFlag)
        RunLogErrBox(SJ("%s の読み込みに失敗しました！\nソフトより上位のバージョンのファイルは使用できません。"), name.c_str());
    else
        RunLogErrBox(SJ("%s の読み込みに失敗しました！"), name.c_str());
}
