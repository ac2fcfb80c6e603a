// Adapter detection on each kind of machine.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/pc/pc.h"
#include "platform/headless/headless.h"
#include "tallix/screen.h"
#include "tests/platform/pc/kind_name.h"

namespace {

// The state expected after detection. Colour text memory at segment B800 lies 0x8000 bytes above
// the monochrome page at B000, hence the two bases. Only the VGA case expects no_retrace_wait to
// be 1.
struct AdapterCase {
  pc::MachineKind kind;
  uint16_t screen_base, status_port;
  uint8_t no_retrace_wait;
};
void PrintTo(const AdapterCase& c, std::ostream* os) {
  *os << pc::kind_name(c.kind);
}

class DetectAdapter : public testing::TestWithParam<AdapterCase> {};

TEST_P(DetectAdapter, FindsPagePortAndRetraceWaiting) {
  pc::Headless h(GetParam().kind);
  // Interrupts are switched off beforehand, so finding them on afterwards shows that
  // detect_adapter enabled them itself.
  pc::disable();
  EXPECT_EQ(detect_adapter(), 0);
  EXPECT_TRUE(pc::interrupts_enabled());
  EXPECT_EQ(adapter_state.screen_base, GetParam().screen_base);
  EXPECT_EQ(adapter_state.status_port, GetParam().status_port);
  EXPECT_EQ(adapter_state.no_retrace_wait, GetParam().no_retrace_wait);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DetectAdapter,
                         testing::Values(AdapterCase{pc::MachineKind::mono, 0x0000, 0x3BA, 0},
                                         AdapterCase{pc::MachineKind::vga_colour, 0x8000, 0x3DA, 1},
                                         AdapterCase{pc::MachineKind::cga_colour, 0x8000, 0x3DA,
                                                     0}),
                         pc::KindCaseName());

// adapter_state is global and outlives the machine it describes. The VGA run leaves 0x8000 and 1
// there, so the second detection must write both zeros and not rely on a fresh state.
TEST(DetectAdapter, ARunOnAnotherMachineForgetsTheLastOne) {
  {
    pc::Headless vga(pc::MachineKind::vga_colour);
    detect_adapter();
  }
  pc::Headless mono(pc::MachineKind::mono);
  detect_adapter();
  EXPECT_EQ(adapter_state.screen_base, 0x0000);
  EXPECT_EQ(adapter_state.no_retrace_wait, 0);
}

}  // namespace
