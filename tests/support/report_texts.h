/*
 * The report's texts as a test expects them, written as they appear on the
 * console (UTF-8 here, code page 932 when compared).  Figures are given as
 * they are to appear, already padded to their field widths.
 */
#ifndef ZAVCALC_TESTS_REPORT_TEXTS_H
#define ZAVCALC_TESTS_REPORT_TEXTS_H

#include <regex>
#include <string>

/* This sequence ends in J, not m, so without_renditions leaves it in place when the colours are
   taken out. */
inline const std::string CLEAR = "\x1b[2J";
/* The top border has 75 dashes and the bottom one 76, which makes them 77 and 78 characters wide,
   so neither can stand in for the other. */
inline const std::string TOP = "+" + std::string(75, '-') + "+\n";
inline const std::string BOTTOM = "+" + std::string(76, '-') + "+\n";
inline const std::string SEPARATOR = " " + std::string(76, '-') + "\n";
inline const std::string TITLE =
    "    \x1b[7;37mZAVaduv ver1.02      \x1b[0m                       計測開始日　計測目的日\n";
inline const std::string CREDIT = " zavcalc developers  ";
/* The text opens with a move of the cursor 20 columns to the right. That sequence ends in C and
   stays when the renditions go. */
inline const std::string WARNING = "\x1b[20C\x1b[31;5;4m警告！：設定限度額を超えています！！\x1b[0m\n";
inline const std::string PROMPT =
    "\x1b[7;5;32m>>>>>>>>>>>>>>[RETURN]キーを押して下さい。<<<<<<<<<<<<<\x1b[0m\n";
inline const std::string LAST_TEN_HEADER =
    "\x1b[33m////////////////////　ラスト「１０」ログイン　////////////////////\x1b[0m\n";
inline const std::string BAD_SWITCH = "error:オプションスイッチの指定が不良です。\n";
inline const std::string BAND_1 = "まだまだだね。もっとネットに貢献しなきゃ。";
inline const std::string BAND_2 = "もっと通信しようよ。";
inline const std::string BAND_3 = "まぁ、普通じゃない？";
inline const std::string BAND_4 = "そろそろ、やめた方が身の為だよ。";
inline const std::string BAND_5 = "もう、やばいっす。封印をお進めします。";

/* The box's top: border, title, the given period line and the separator. */
inline std::string box_head(const std::string& periodLine)
{
    /* periodLine has to bring its own line end, since the separator is joined straight on to it. */
    return TOP + TITLE + periodLine + SEPARATOR;
}

inline std::string access_line(const std::string& count, const std::string& projected)
{
    return "  全 ア ク セ ス 回 数   ： \x1b[35m" + count + "\x1b[0m回 | 予 想 金 額           ： \x1b[32m" +
           projected + "\x1b[0m￥\n";
}

inline std::string total_line(const std::string& fee, const std::string& h, const std::string& m,
                              const std::string& s)
{
    return "  利 用 合 計 金 額      ： \x1b[36m" + fee + "\x1b[0m￥ | 総 ア ク セ ス 時 間  ： \x1b[33m" + h +
           "\x1b[0m時間\x1b[33m" + m + "\x1b[0m分\x1b[33m" + s + "\x1b[0m秒\n";
}

inline std::string limit_line(const std::string& limit, const std::string& available)
{
    return "  利 用 限 度 額         ： \x1b[34m" + limit + "\x1b[0m￥ | 利 用 可 能 金 額     ： \x1b[31m" +
           available + "\x1b[0m￥\n";
}

/* The block opens with its own separator, so the line before it must already be ended. Its two
   units have a space in front, which those of access_line do not have. */
inline std::string daily_block(const std::string& accesses, const std::string& fee)
{
    return SEPARATOR + "   一 日 の 平 均\n" + "  ア ク セ ス 回 数      ：  \x1b[36m" + accesses +
           "\x1b[0m 回 | 使 用 金 額     　　　： \x1b[33m" + fee + "\x1b[0m ￥\n";
}

/* Gives four lines: the separator, the net's name, the count with the fee, and the time. The name
   goes in as it is, with no padding. */
inline std::string net_block(const std::string& name, const std::string& count, const std::string& fee,
                             const std::string& h, const std::string& m, const std::string& s)
{
    return SEPARATOR + "   " + name + " へ の\n" + "  ア ク セ ス 回 数      ：   \x1b[35m" + count +
           "\x1b[0m回 | 合 計 金 額           ： \x1b[32m" + fee + "\x1b[0m￥\n" +
           "  ア ク セ ス 時 間      ：   \x1b[31m" + h + "\x1b[0m時間\x1b[31m" + m + "\x1b[0m分\x1b[31m" + s +
           "\x1b[0m秒\n";
}

inline std::string comment(const std::string& band)
{
    /* The newline in front leaves an empty line above the comment when the text before it has
       ended its own line. */
    return "\n★★★★Comment:\x1b[34;5m" + band + "\x1b[0m★★★★\n";
}

/* A text in one graphic rendition, and the reset after it. */
inline std::string sgr(const char* code, const std::string& text)
{
    return std::string("\x1b[") + code + "m" + text + "\x1b[0m";
}

/* The text as NO_COLOR leaves it: every graphic rendition taken out. */
inline std::string without_renditions(const std::string& text)
{
    /* Only ESC, "[", digits or semicolons and then "m" match, so ESC[31;5;4m and ESC[0m go while
       ESC[20C and ESC[2J stay. */
    return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
}

#endif
