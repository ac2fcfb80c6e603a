// Readable names for parameterised cases that run on each kind of machine.
#pragma once

#include <ostream>
#include <string>

#include "platform/pc/pc.h"

namespace pc {

inline std::string kind_name(MachineKind kind) {
  switch (kind) {
    case MachineKind::vga_colour:
      return "Vga";
    case MachineKind::cga_colour:
      return "Cga";
    case MachineKind::mono:
      return "Mono";
  }
  return "Unknown";
}

// Parameters of this type print as the kind's name, not as bytes.
inline void PrintTo(const MachineKind& kind, std::ostream* os) {
  *os << kind_name(kind);
}

// Names a case after the machine kind in its kind field.
struct KindCaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return kind_name(info.param.kind);
  }
};

}  // namespace pc
