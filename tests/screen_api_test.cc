// The screen interface for C hosts, driven by a host written in C
// (screen_api_c.c) on both databases.
#include <gtest/gtest.h>

#include <string>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/service_connection.h"
#include "tests/support/test_db.h"

// Must be kept equal to the definition in screen_api_c.c by hand: with C linkage the linker does
// not compare parameter types.
extern "C" int fab_c_screen_conversation(int32_t env, int32_t conn, const char* tipo_sgbd,
                                         char* failure, size_t size);

namespace fab {
namespace {

using test::DbTest;
using test::Lit;

class ScreenApiTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A skip or failure in the base SetUp only returns from that function, so it has to be tested
    // again here before the connection is used.
    if (IsSkipped() || HasFailure()) return;
    SetServiceConnection(env().Get(), conn().Get());
    for (const char* program : {"TSTJ7003", "INQP7010"}) {
      // Old rows go first, so each program ends up with a single path. INQP7010 is pointed at
      // TSTJ7002, which is why the event WIN-INQP7010 in the C host opens that window.
      Exec("DELETE FROM GRLATASK WHERE ATASK_PROGRAMA = " + Lit(program, 8));
      Exec("INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES (" + Lit(program, 8) +
           ", " +
           Lit(std::string(program) == "INQP7010" ? "PGMS\\TST\\TSTJ7002.DLL"
                                                  : "PGMS\\TST\\TSTJ7003.DLL",
               40) +
           ")");
    }
    for (const char* path : {"PGMS\\TST\\TSTJ7003", "PGMS\\TST\\TSTJ7002"}) UnloadModule(path);
    // Set last: TearDown also runs after a skipped SetUp, and must then leave the connection
    // alone.
    ready_ = true;
  }
  void TearDown() override {
    if (ready_) ForgetServiceConnection(conn().Get());
  }

 private:
  bool ready_ = false;
};

TEST_P(ScreenApiTest, AHostInCDrivesAWindowThroughItsCallbacks) {
  QuietReports quiet;
  char failure[256] = {0};
  const std::string tipo(kind().Trimmed());
  EXPECT_EQ(
      fab_c_screen_conversation(env().Get(), conn().Get(), tipo.c_str(), failure, sizeof failure),
      0)
      << failure;
  EXPECT_STREQ(failure, "");
}

FAB_INSTANTIATE_DB_TEST(ScreenApiTest);

}  // namespace
}  // namespace fab
