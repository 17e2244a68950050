// The whole program on the sample index under seeded random keys, checking the
// main loop's invariants at every key it waits for. A few thousand keys here;
// FEHREST_SOAK_KEYS and FEHREST_SOAK_SEED make the long run (run-long.sh).
// When the keys end the program through the menu it starts again, as a user
// would, and goes on with the same keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/run.h"
#include "builder.h"
#include "fuzz_support.h"
#include "platform/fatal.h"
#include "random_keys.h"
#include "support/scenario.h"

namespace fehrest::soak {
namespace {

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : fallback;
}

void CloseRunFiles(Program& p) {
    for (WindowSlot& slot : p.browser.slots) {
        CloseFile(slot.file);
        ReleaseHold(slot.hold);
    }
    CloseFile(p.words.tree);
    CloseFile(p.words.list);
}

// The sample's data files, an empty TEMP, and a stand-in for fehrest-print
// that takes any job, so that printing to the printer costs no real printer.
void PrepareWorkDir(const test::TempDir& dir) {
    const char* source = std::getenv("FEHREST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    tools::BuildOutput out;
    tools::BuildError err;
    ASSERT_TRUE(tools::BuildFromSource(
        test::ReadFile(std::string(source) + "/data/sample/index.tsv"), 24, out, err))
        << err.message;
    std::string error;
    ASSERT_TRUE(tools::WriteDataFiles(out, dir.path(), error)) << error;
    ASSERT_EQ(::mkdir(dir.File("TEMP").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.File("bin").c_str(), 0755), 0);
    test::WriteFile(dir.File("bin/fehrest-print"), "#!/bin/sh\nexec /bin/cat >/dev/null\n");
    ASSERT_EQ(::chmod(dir.File("bin/fehrest-print").c_str(), 0755), 0);
}

TEST(RandomKeySoak, SampleIndexKeepsItsInvariants) {
    const long keyCount = EnvNumber("FEHREST_SOAK_KEYS", 3000);
    const auto seed = static_cast<unsigned>(EnvNumber("FEHREST_SOAK_SEED", 7));
    test::TempDir dir;
    PrepareWorkDir(dir);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    ResetFileLayer();

    RandomKeys keys(seed, keyCount, dir.File("TEMP"), fuzz::OpenDescriptorCount());
    for (bool more = true; more;) {
        auto p = std::make_unique<Program>();
        p->console.backend = &keys;
        p->printer.path = dir.File("bin/fehrest-print");
        keys.program = p.get();
        ++keys.counts.runs;
        try {
            EXPECT_EQ(RunFehrest(*p), 0);
            EXPECT_EQ(p->console.stackDepth, 0);
        } catch (const KeysUsedUp&) {
            more = false;
        } catch (const ProgramExit& e) {
            ADD_FAILURE() << "after key " << keys.counts.keys << ": " << e.message;
            more = false;
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << e.what();
            more = false;
        }
        keys.program = nullptr;
        CloseRunFiles(*p);
        // Result files of windows still open at exit stay; the next run starts
        // its numbering again, so clear them for the invariant on TEMP.
        for (const std::string& name : ResultFilesIn(dir.File("TEMP")))
            std::remove(dir.File("TEMP/" + name).c_str());
    }
    ASSERT_EQ(::chdir("/"), 0);
    const SoakCounts& c = keys.counts;
    std::printf(
        "soak: seed %u, %ld keys, %ld checks at the main loop's wait, %ld polls, %ld runs, "
        "%ld F3, %ld F7, %ld ESC, at most %d result windows\n",
        seed, c.keys, c.checks, c.polls, c.runs, c.searches, c.prints, c.menus, c.mostWindows);
    EXPECT_GE(c.keys, keyCount);
    EXPECT_GT(c.checks, keyCount / 4);
}

}  // namespace
}  // namespace fehrest::soak
