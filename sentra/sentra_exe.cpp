// The checker as it ships: the run over the values built into this release.
#include "sentra/release_table.h"
#include "sentra/sentra.h"

int main(int argc, char** argv) {
  return sentra_main(argc, argv, release_expected_table);
}
