// A machine of a given kind with the adapter already detected, as every tool finds it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/pc.h"
#include "platform/headless/headless.h"
#include "tallix/screen.h"
#include "tallix/tallix.h"
#include "tests/platform/pc/kind_name.h"

// Gives each test a fresh machine of the parameter's kind. The machine is built first, then the
// program's global state is reset and the adapter detected, so nothing carries over from an
// earlier test. Suites alias this class and end with ON_EACH_ADAPTER.
class OnEachAdapter : public testing::TestWithParam<pc::MachineKind> {
 protected:
  OnEachAdapter() : h(GetParam()) {
    tallix_reset_state();
    detect_adapter();
  }
  // Colour VGA is the kind on which drawing needs no retrace.
  bool waits() const { return GetParam() != pc::MachineKind::vga_colour; }
  pc::Headless h;
};

inline std::string adapter_case_name(const testing::TestParamInfo<pc::MachineKind>& info) {
  return pc::kind_name(info.param);
}

#define ON_EACH_ADAPTER(suite)                                                                  \
  INSTANTIATE_TEST_SUITE_P(Kinds, suite,                                                        \
                           testing::Values(pc::MachineKind::vga_colour,                         \
                                           pc::MachineKind::cga_colour, pc::MachineKind::mono), \
                           adapter_case_name)
