// A libcups.so.2 with none of libcups's calls: a system whose print library is not what the
// programs need.
extern "C" int no_cups_stand_in() {
  return 0;
}
