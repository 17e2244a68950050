// The dispatcher's commands: the level-set toggles and the marks that follow
// them, the print settings, printing from the main window and from a result
// window, and the pairs it leaves alone.
#include "menu/commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "menu/menu_driver.h"
#include "menu/menu_tree.h"
#include "print/print_bench.h"
#include "print/print_window.h"
#include "records/program.h"

namespace fehrest {
namespace {

// Tests here call the dispatcher directly, with no keys and no open menu, so the pair they read
// back is exactly what one dispatch left. Each test starts from a new Program with its menus
// built.
struct Dispatch : ::testing::Test {
    void SetUp() override { BuildMenus(*p); }

    // The Range item n (1..4) and the Print box's first item.
    MenuItem& RangeItem(int n) {
        // Range is the bar's last item, and its box is walked by the next links. There is no end
        // check, so n must stay within the box: n = 4 takes three steps from the first item.
        MenuItem* it = p->menu.menuBar->lastItem->submenu->firstItem;
        for (int i = 1; i < n; ++i) it = it->next;
        return *it;
    }
    MenuBox& RangeBox() { return *p->menu.menuBar->lastItem->submenu; }

    // Chooses Range item n as the menu driver does: its pair, then dispatch.
    void Choose(int n) {
        // The pair has to be set anew for each choice, because a toggle replaces it with the
        // redraw pair.
        MenuItem& item = RangeItem(n);
        p->loop.menuCommand = item.command;
        p->loop.menuArgument = item.argument;
        DispatchMenuCommand(*p, &item);
    }
    void Send(const char* command, const char* argument) {
        p->loop.menuCommand = command;
        p->loop.menuArgument = argument;
        DispatchMenuCommand(*p, nullptr);
    }
    std::string Pair() const {
        return p->loop.menuCommand.str() + "/" + p->loop.menuArgument.str();
    }
    // Joined in box order, so "[ ][*][*][*]" means that main is off and sub, part and addresses
    // are on.
    std::string Marks() {
        std::string marks;
        for (int n = 1; n <= 4; ++n) marks += RangeItem(n).mark.str();
        return marks;
    }

    std::unique_ptr<Program> p = std::make_unique<Program>();
};

TEST_F(Dispatch, TogglesMoveMarksIntoTheFirstFreePlace) {
    struct Case {
        const char* name;
        std::vector<int> items;  // 1 main, 2 sub, 3 part, 4 addresses
        const char* levelSet;
        const char* extraSet;
        const char* marks;
    };
    const Case cases[] = {
        {"main off", {1}, "./----", " =", "[ ][*][*][*]"},
        {"main off and on again", {1, 1}, "./*---", " =", "[*][*][*][*]"},
        {"sub, main off, main on", {2, 1, 1}, ".*----", " =", "[*][ ][*][*]"},
        {"part off", {3}, "-/*---", " =", "[*][*][ ][*]"},
        {"all three off", {1, 2, 3}, "------", " =", "[ ][ ][ ][*]"},
        {"addresses off", {4}, "./*---", " -", "[*][*][*][ ]"},
        {"addresses off and on", {4, 4}, "./*---", " =", "[*][*][*][*]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Toggles persist in the Program, so each case needs a new one, and its menu tree must be
        // built again before an item is chosen.
        p = std::make_unique<Program>();
        BuildMenus(*p);
        for (int n : c.items) Choose(n);
        EXPECT_EQ(p->levels.levelSet.str(), c.levelSet);
        EXPECT_EQ(p->levels.extraSet.str(), c.extraSet);
        EXPECT_EQ(Marks(), c.marks);
        EXPECT_EQ(Pair(), "REFRESH/FROMPGUP");
    }
}

// The addresses toggle goes first, so the same planted search state then serves to show that a
// level toggle clears it.
TEST_F(Dispatch, LevelTogglesForgetTheWordSearchAddressesDoNot) {
    p->words.state.lastWord = "abc";
    p->words.state.foundEntry = 12;
    Choose(4);
    EXPECT_EQ(p->words.state.lastWord.str(), "abc");
    EXPECT_EQ(p->words.state.foundEntry, 12);
    Choose(2);
    EXPECT_EQ(p->words.state.lastWord.str(), "");
    EXPECT_EQ(p->words.state.foundEntry, -1);
}

TEST_F(Dispatch, PrintSettingsTakeTheArgumentAndLeaveThePair) {
    Send("PRINTERTYPE", "(COLOR)");
    EXPECT_EQ(p->print.printerType.str(), "(COLOR)");
    EXPECT_EQ(Pair(), "PRINTERTYPE/(COLOR)");
    // Sending the same type twice shows that the setting is assigned, not toggled.
    Send("PRINTERTYPE", "(COLOR)");
    EXPECT_EQ(p->print.printerType.str(), "(COLOR)");
    Send("PRINTERTYPE", "(B/W)  and a long tail past twenty");
    // The setting keeps the first twenty characters: 5 for "(B/W)", 2 blanks, then 13 of the tail,
    // ending in "ta".
    EXPECT_EQ(p->print.printerType.str(), "(B/W)  and a long ta");

    // Only the exact "(PRINTER)" selects the printer. The rows share one Program, so "anything"
    // has to turn PRINTER back into FILE. The names are padded to seven characters, the width a
    // setting takes in its menu row.
    const struct {
        const char* argument;
        const char* device;
    } devices[] = {{"(FILE)", "FILE   "},
                   {"(PRINTER)", "PRINTER"},
                   {"anything", "FILE   "},
                   {"(printer)", "FILE   "},
                   {"(PRINTER)", "PRINTER"}};
    for (const auto& d : devices) {
        Send("OUTPUTDEVICE", d.argument);
        EXPECT_EQ(p->print.outputDevice.str(), d.device) << d.argument;
        EXPECT_EQ(Pair(), std::string("OUTPUTDEVICE/") + d.argument);
    }
}

TEST_F(Dispatch, TheMainWindowIsNeitherPrintedNorClosed) {
    test::TempDir dir;
    // Declared after the directory, so it is destroyed first; keep this order.
    test::ChangeDir inside(dir.path());
    Send("PRINT", "CURRENTWINDOW");
    EXPECT_EQ(p->loop.messageCode, 4);
    EXPECT_EQ(Pair(), "PRINT/CURRENTWINDOW");
    EXPECT_EQ(p->print.printFileCounter, 0);

    // Clears the code left by the refused print, so that the zero checked below belongs to the
    // close command.
    p->loop.messageCode = 0;
    p->print.outputDevice = "FILE   ";
    Send("WINDOWCLOSE", "CURRENT");
    EXPECT_EQ(Pair(), "WINDOWCLOSE/CURRENT");
    EXPECT_EQ(p->loop.messageCode, 0);
    EXPECT_EQ(p->print.printFileCounter, 0);
}

TEST_F(Dispatch, PairsOfNoRowChangeNothing) {
    // The last two pairs each miss a known one by a single half, the command's case or the
    // argument, so both halves must match exactly.
    for (const char* pair : {"EXIT/PROGRAM", "REFRESH/FROMPGUP", "OLD/OLD", "/",
                             "print/CURRENTWINDOW", "PRINT/CURRENT"}) {
        const std::string s = pair;
        // Splits at the first slash; "/" gives two empty strings. A pair without a slash would put
        // the whole text in both halves.
        const std::string command = s.substr(0, s.find('/')), argument = s.substr(s.find('/') + 1);
        Send(command.c_str(), argument.c_str());
        EXPECT_EQ(Pair(), s);
        EXPECT_EQ(p->levels.levelSet.str(), "./*---");
        EXPECT_EQ(p->loop.messageCode, 0);
    }
}

TEST(DispatchPrinting, ResultWindowPrintsAndBackPrintsAgain) {
    test::PrintBench bench({{"one", '*', 1, 0, 0}}, test::WholeIndexWindow(1));
    Program& p = *bench.p;
    BuildMenus(p);
    p.loop.menuCommand = "PRINT";
    p.loop.menuArgument = "CURRENTWINDOW";
    DispatchMenuCommand(p, nullptr);  // F7
    EXPECT_EQ(p.print.printFileCounter, 1);
    EXPECT_EQ(p.loop.messageCode, 0);

    // In one menu visit: Print box with Down, Print current window, then the
    // Print box again and Back, which hands the same pair on once more.
    p.loop.menuCommand = "";
    // Emptied so that the visit below starts without the pair dispatched above.
    p.loop.menuArgument = "";
    // The job's cancel check after its one line finds no key waiting.
    bench.keys.Ext(kScanLeft).Ext(kScanDown).Key(13).NoKey().Ext(kScanDown).Text("f").NoKey().Key(
        27);
    RunMenu(p);
    // One direct dispatch, one Enter on the first item and one Back make three jobs. Each job in
    // the visit uses up one NoKey, so another print in the script needs its own.
    EXPECT_EQ(p.print.printFileCounter, 3);
    EXPECT_EQ(test::ReadFile(bench.work.File("TEMP/OUTPUT.3")),
              test::ReadFile(bench.work.File("TEMP/OUTPUT.1")));
}

}  // namespace
}  // namespace fehrest
