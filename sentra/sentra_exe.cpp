// The checker as it ships: the run over the values built into this release.
#include "sentra/main.h"
#include "sentra/release_table.h"

int main(int argc, char** argv) {
  return sentra_main(argc, argv, release_expected_table);
}
