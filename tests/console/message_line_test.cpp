// The message line: the status text on the left, the message of a code ending in
// column 79, the invalid-code text, and columns 1 and 80 left alone; and the
// cancel question asked there.
#include "console/message_line.h"

#include <gtest/gtest.h>

#include "platform/headless_backend.h"
#include "text/string_utils.h"

namespace fehrest {
namespace {

// The console and colours of a run, with the frame above the message line
// and the line in its colours, as the main screen leaves them.
struct Screen {
    Console console;
    ScreenColours colours;
};

struct MessageLine : ::testing::Test {
    Screen p;
    HeadlessBackend keys;
    void SetUp() override {
        p.console.backend = &keys;
        SetBack(p.console, p.colours.screenBack);
        ClearScreen(p.console);
        DrawFrame(p.console, 1, 2, 80, 24, p.colours.frameFore, p.colours.screenBack, kDoubleFrame);
        FillAttr(p.console, 1, 25, 80, 25, p.colours.messageFore, p.colours.messageBack);
    }
    std::string Row() const {
        std::string s;
        for (int x = 2; x <= 79; ++x) s += static_cast<char>(CharAt(p.console, x, 25));
        return s;
    }
};

TEST_F(MessageLine, EachCodeEndsInColumnSeventyNine) {
    struct Case {
        std::uint8_t code;
        std::string text;
    };
    const Case cases[] = {
        {0, ""},
        {1,
         "\x2E\xA2\xAA\xF7\x20\x96\xEA\x91\xFE\x20\xA4\xE0\xF7\x20\xA2\xA4\xF8\xF5\x20\x96\xA4\x91"
         "\x93\xE4"},
        {3,
         "\x2E\x96\xA8\xFE\xF7\x20\xA4\xA8\xFE\xF5\x20\xFC\x8E\xA5\x9B\x20\xFD\xF8\x9B\x97\xA8"
         "\x9B"},
        {5, std::string("\x2E\x96\xA8\x90\x20\xA2\xA4\xF8\xF5\x20") + "\x85" +
                "\x20\xA5\x90\x20\xA9\xFE\x93\x20\x91\xFB\x20\xF8\x9B\x97\xA8\x9B\x20\xA2\x90\xA2"
                "\xE3\x97"},
        {6, "\x8C\x20\x28\x20\xA0\x20\x2F\x20\x92\x20\x29\x20\xE9\x90\xA4\xAC\xF7\x90"},
        {7, "Error in program...(invalid msg-code)..."},
        {255, "Error in program...(invalid msg-code)..."},
    };
    for (const Case& c : cases) {
        ShowMessage(p.console, p.colours, Str(), c.code);
        EXPECT_EQ(Row(), std::string(78 - c.text.size(), ' ') + c.text) << int(c.code);
        for (int x = 80 - static_cast<int>(c.text.size()); x <= 79; ++x)
            EXPECT_EQ(AttrAt(p.console, x, 25), Attr(14, 1)) << x;
    }
    EXPECT_EQ(MessageText(2).length, 36);
    EXPECT_EQ(MessageText(4).length, 35);
}

TEST_F(MessageLine, MessageCoversTheStatusWhereTheyMeet) {
    Str status = Replicate(Str("s"), 70);
    ShowMessage(p.console, p.colours, status, 1);
    std::string row = Row();
    EXPECT_EQ(row.substr(0, 54), std::string(54, 's'));
    EXPECT_EQ(row.substr(54), MessageText(1).str());
    EXPECT_EQ(AttrAt(p.console, 2, 25), Attr(11, 1));
    EXPECT_EQ(AttrAt(p.console, 60, 25), Attr(14, 1));
}

TEST_F(MessageLine, BellStatusLeavesTheLeftBlank) {
    long bells = keys.bells;
    ShowMessage(p.console, p.colours, Bytes({0x07}), 6);
    EXPECT_EQ(keys.bells, bells + 1);
    EXPECT_EQ(Row(), std::string(78 - 18, ' ') + MessageText(6).str());
}

TEST_F(MessageLine, LongStatusNeverReachesColumnEighty) {
    ShowMessage(p.console, p.colours, Replicate(Str("x"), 200), 0);
    EXPECT_EQ(Row(), std::string(78, 'x'));
    EXPECT_EQ(CharAt(p.console, 80, 25), ' ');
    EXPECT_EQ(CharAt(p.console, 1, 25), ' ');
    EXPECT_EQ(CharAt(p.console, 2, 24), 0xCD);  // nothing scrolled
}

TEST_F(MessageLine, TheCancelQuestionTakesOnlyTheKeyOfYes) {
    struct Case {
        KeyEvent answer;
        bool yes;
    };
    const Case cases[] = {{{'f', false}, true},
                          {{'F', false}, true},
                          {{'n', false}, false},
                          {{27, false}, false},
                          {{'f', true}, false}};  // an extended key of the same code
    for (const Case& c : cases) {
        const ScreenSnapshot before = p.console.cells;
        Keyboard k;
        // Typed ahead, dropped before the question; then the answer.
        keys.Text("fF").NoKey();
        if (c.answer.extended)
            keys.Ext(c.answer.code);
        else
            keys.Key(c.answer.code);
        EXPECT_EQ(AskToCancel(p.console, k, p.colours), c.yes) << int(c.answer.code);
        EXPECT_TRUE(keys.script.empty());
        EXPECT_EQ(p.console.cells, before);
        EXPECT_EQ(p.console.stackDepth, 0);
    }
}

}  // namespace
}  // namespace fehrest
