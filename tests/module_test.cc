// Calling modules by path: loading, the call-site cache, program storage on
// the first call and after unloading, and refused paths.
#include <gtest/gtest.h>

#include <string>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/host_api.h"
#include "tests/modules/tststor.h"

namespace fab {
namespace {

constexpr const char* kPath = "PGMS\\TST\\TSTSTOR.DLL";

class ModuleTest : public ::testing::Test {
 protected:
  // Each test starts and ends with TSTSTOR unloaded, because its text field and call counter
  // outlive a call. Without this, writes from one test would show up in the next one's image and
  // count.
  void SetUp() override { UnloadModule(kPath); }
  void TearDown() override { UnloadModule(kPath); }

  // Calls TSTSTOR with function "R" and returns what its storage holds.
  std::string ReadStorage(CallSite& site) {
    // The image is the return value and the call count goes into last_calls_, so a test must call
    // this before it looks at last_calls_. Function "R" does not count itself.
    TststorParams::Values v;
    v.funcao.Set("R");
    site(v.funcao, v.imagem, v.chamadas);
    last_calls_ = v.chamadas.Scaled();
    return std::string(v.imagem.View());
  }
  void Write(CallSite& site) {
    TststorParams::Values v;
    v.funcao.Set("W");
    site(v.funcao, v.imagem, v.chamadas);
  }

  // CHAMADAS as the latest ReadStorage saw it. Write leaves it alone.
  std::uint64_t last_calls_ = 0;
};

TEST_F(ModuleTest, FirstCallFindsFieldsWithoutInitialValueSetToSpaces) {
  CallSite site(kPath);
  const std::string image = ReadStorage(site);
  // The text field takes 20 characters, the binary field 4 and the digit field 4, which makes the
  // 28 that must be spaces. Even the numeric fields hold spaces, not zeros, on a first call.
  EXPECT_EQ(image.substr(0, 28), std::string(28, ' ')) << "text, binary and digit fields";
  EXPECT_EQ(image.substr(kTststorConstantAt, 10), "CONSTANTE ") << "fields with an initial value";
}

TEST_F(ModuleTest, StorageIsKeptBetweenCallsAndFreshAfterUnloading) {
  CallSite site(kPath);
  Write(site);
  Write(site);
  EXPECT_EQ(ReadStorage(site).substr(0, 20), std::string(20, 'X'));
  EXPECT_EQ(last_calls_, 2u);

  UnloadModule(kPath);
  EXPECT_FALSE(IsModuleMapped("PGMS/TST/TSTSTOR")) << "the library must leave the process";

  // The same CallSite is used on both sides of the unloading, so an entry address it has cached
  // must not survive the library.
  EXPECT_EQ(ReadStorage(site).substr(0, 20), std::string(20, ' '));
  EXPECT_EQ(last_calls_, 0u);
}

TEST_F(ModuleTest, RepeatedCallsResolveOnceAndAgainAfterUnloading) {
  CallSite site(kPath);
  const std::uint64_t before = ModuleLoadCount();
  for (int i = 0; i < 5; ++i) Write(site);
  // Five calls through one site add one load. After the cancel the sixth call has to load again,
  // which gives before + 2.
  EXPECT_EQ(ModuleLoadCount(), before + 1);
  EXPECT_TRUE(IsModuleMapped("PGMS/TST/TSTSTOR"));

  fab_cancel(kPath);
  Write(site);
  EXPECT_EQ(ModuleLoadCount(), before + 2);
}

// A module entered again while its call runs is refused (reported, never
// entered, its storage untouched); unloading it from inside its own call is
// done when that call returns.
TEST_F(ModuleTest, ReentryIsRefusedAndUnloadingWaitsForTheRunningCall) {
  QuietReports quiet;
  CallSite site(kPath);
  TststorParams::Values v;
  v.funcao.Set("E");
  // The outer call still succeeds. Only the nested call is refused, and its return code comes back
  // as text in IMAGEM.
  EXPECT_EQ(site(v.funcao, v.imagem, v.chamadas), 0);
  EXPECT_EQ(v.imagem.Trimmed(), std::to_string(FAB_REENTERED));
  // The host interface and the C++ side each have a name for this code, and the two must stay
  // equal.
  EXPECT_EQ(FAB_REENTERED, kReentered);
  EXPECT_NE(RecentReports().back().find("TSTSTOR entered again while one of its calls is running"),
            std::string::npos);
  // The nested call asked for "W". Had it been entered, the field would hold 'X' and the count
  // would be 1.
  EXPECT_EQ(ReadStorage(site).substr(0, 20), std::string(20, ' '));
  EXPECT_EQ(last_calls_, 0u);

  // Taken while the module is loaded, so the "U" call adds nothing and the read after it adds the
  // one load expected below.
  const std::uint64_t loads = ModuleLoadCount();
  v.funcao.Set("U");
  EXPECT_EQ(site(v.funcao, v.imagem, v.chamadas), 0);
  EXPECT_FALSE(IsModuleMapped("PGMS/TST/TSTSTOR"));
  // "U" writes its field and counter after asking for the unloading. Spaces and a count of 0 show
  // that this storage went away with the library.
  EXPECT_EQ(ReadStorage(site).substr(0, 20), std::string(20, ' '));
  EXPECT_EQ(last_calls_, 0u);
  EXPECT_EQ(ModuleLoadCount(), loads + 1);
}

TEST_F(ModuleTest, PathWithAndWithoutDllNameTheSameModule) {
  CallSite with_dll("PGMS\\TST\\TSTSTOR.DLL");
  CallSite without_dll("PGMS\\TST\\TSTSTOR");
  Write(with_dll);
  // What one site writes the other reads, so both spellings share one loaded copy and not two with
  // separate storage.
  EXPECT_EQ(ReadStorage(without_dll).substr(0, 20), std::string(20, 'X'));
  EXPECT_EQ(last_calls_, 1u);
}

TEST_F(ModuleTest, CalleeLeavesTheFieldsItDoesNotWrite) {
  CallSite site(kPath);
  TststorParams::Values v;
  // "W" assigns neither IMAGEM nor CHAMADAS, so both must come back as sent, the number as four
  // digits with leading zeros.
  v.funcao.Set("W");
  v.imagem.Set("kept by the caller");
  v.chamadas.SetScaled(77);
  site(v.funcao, v.imagem, v.chamadas);
  EXPECT_EQ(v.imagem.Trimmed(), "kept by the caller");
  EXPECT_EQ(v.chamadas.View(), "0077");
}

TEST_F(ModuleTest, PathsOutsideThePgmsTreeAreRefusedReportedAndNeverLoaded) {
  QuietReports quiet;
  const std::uint64_t loads = ModuleLoadCount();
  // The third path leads back to a real module, yet is refused: a ".." step is enough, wherever
  // the path ends up.
  for (const char* path : {"PGMS\\..\\tests\\TSTSTOR", "/lib/x86_64-linux-gnu/libc.so.6",
                           "PGMS\\TST\\..\\TST\\TSTSTOR", "..\\PGMS\\TST\\TSTSTOR"}) {
    const std::uint64_t reports = ReportCount();
    TststorParams::Values v;
    auto argv = v.Argv();
    // The parameter count and array are valid, so the path alone can cause this result.
    EXPECT_EQ(fab_call(path, 3, argv.data()), FAB_NOT_RESOLVED) << path;
    EXPECT_EQ(ReportCount(), reports + 1) << path;
    EXPECT_NE(RecentReports().back().find("refused"), std::string::npos) << path;
  }
  EXPECT_EQ(ModuleLoadCount(), loads);
}

TEST_F(ModuleTest, AMissingModuleIsNotResolvedAndTheReasonIsReported) {
  QuietReports quiet;
  CallSite site("PGMS\\TST\\NOSUCHMD");
  EXPECT_FALSE(site.Resolve());
  TststorParams::Values v;
  auto argv = v.Argv();
  // Calling through a site that could not be resolved returns a code and does not jump anywhere.
  EXPECT_EQ(site.Call(3, argv.data()), kNotResolved);
  EXPECT_NE(RecentReports().back().find("cannot load module PGMS/TST/NOSUCHMD"), std::string::npos);
}

TEST_F(ModuleTest, TooFewParametersAreRefusedWithoutTouchingMemory) {
  QuietReports quiet;
  TststorParams::Values v;
  auto argv = v.Argv();
  // The array does hold three pointers. The count passed with it is what decides.
  EXPECT_EQ(fab_call(kPath, 2, argv.data()), -1);
  EXPECT_NE(RecentReports().back().find("TSTSTOR: called with 2 parameters; it takes 3"),
            std::string::npos);
  // The right count does not help when there is no array to read.
  EXPECT_EQ(fab_call(kPath, 3, nullptr), -1);
}

}  // namespace
}  // namespace fab
