// pagino: prints text files page by page.
#include "pagino/pagino.h"

int main(int argc, char** argv) {
  return pagino_main(argc, argv);
}
