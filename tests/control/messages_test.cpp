/*
 * Converts the Japanese message texts from their Shift-JIS bytes to UTF-8 and compares them with
 * readable literals, so a wrong byte shows up as a wrong character. The other tests measure the
 * raw bytes: where the columns of the usage lines fall, and whether the deferred messages fit the
 * buffer that stores them.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "control/messages.h"

namespace {

// Four output bytes per input byte is ample, as even a one-byte half-width kana becomes only three
// in UTF-8. iconv lowers out_left by what it writes, so the final resize cuts off the unused tail.
std::string from_shift_jis(const std::string& bytes) {
    iconv_t converter = iconv_open("UTF-8", "CP932");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::string out(bytes.size() * 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size(), out_left = out.size();
    char* to = out.data();
    EXPECT_NE(iconv(converter, &in, &in_left, &to, &out_left), static_cast<size_t>(-1));
    iconv_close(converter);
    out.resize(out.size() - out_left);
    return out;
}

TEST(Messages, JapaneseTextsReadAsWritten) {
    struct Text { const char* bytes; const char* reads; };
    const Text texts[] = {
        {hires_message_ja, "nimbrel : ハイレゾモードでは動きません。\r\n"},
        {machine_message_ja, "nimbrel : PC98かAT互換機でしか動きません。\r\n"},
        {memory_message_ja, "nimbrel : メモリが足りません。\r\n"},
        {no_stars_message_ja, "nimbrel : 星か小さい星、どちらか一方は必要です。\r\n"},
        {usage_text_ja[2], "使い方     : nimbrel [options]\n\r"},
        {usage_text_ja[3], "オプション :\n\r"},
        {usage_text_ja[4], "    -s=<star>  : 星の数            (default  40)\n\r"},
        {usage_text_ja[5], "    -p=<point> : 小さい星の数      (default 200)\n\r"},
        {usage_text_ja[6], "    -w=<vsync> : vsync待ちカウント (default   5)\n\r"},
        {usage_text_ja[7], "    -u=<mode>  : 渦巻きモード 0..3 (default   0)\n\r"},
        {usage_text_ja[8], "    -t=<sec>   : 時限モード(sss-API)\n\r"},
        {usage_text_ja[9], "    -g         : GVRAMをEMSに待避しない\n\r"},
        {usage_text_ja[10], "    -?         : このメッセージを表示\n\r"},
    };
    for (const Text& text : texts) EXPECT_EQ(from_shift_jis(text.bytes), text.reads);
}

// Bytes can stand for columns because a two-byte Shift-JIS character takes two cells. In the
// Japanese -s line, 17 bytes through the colon and its space, 6 of text and 12 spaces put the
// bracket at 35; its 13 characters end at 48.
TEST(Messages, OptionLinesLineUpInBothLanguages) {
    for (const char* const* usage : {usage_text_en, usage_text_ja}) {
        for (int line = 4; line <= 10; ++line) {
            std::string text = usage[line];
            EXPECT_EQ(text.substr(0, 5), "    -") << text;
            EXPECT_EQ(text.substr(15, 2), ": ") << text;
        }
        for (int line = 4; line <= 7; ++line) {
            std::string text = usage[line];
            EXPECT_EQ(text.size(), 48u + 2u) << text;
            EXPECT_EQ(text.substr(35, 8), "(default") << text;
            EXPECT_EQ(text.substr(48), "\n\r");
        }
    }
}

// Strictly less, because the terminating zero needs a byte too.
TEST(Messages, DeferredTextsFitTheirRoom) {
    for (const char* text : {memory_message_en, memory_message_ja, no_stars_message_en, no_stars_message_ja})
        EXPECT_LT(std::string(text).size(), sizeof error_text_en);
}

}  // namespace
