// Loading libcups by its soname, the name the package that ships it guarantees.
#include "platform/printer/cups_library.h"

#include <dlfcn.h>

namespace printer {

namespace {

constexpr const char* kSoname = "libcups.so.2";

// Call is deduced from the member's address, so each pointer gets the type that cups_calls
// declares for it. The cast checks nothing: the name passed must be that of the member's own
// function.
template <typename Call>
bool resolve(void* library, const char* name, Call* call, std::string* why) {
  *call = reinterpret_cast<Call>(dlsym(library, name));
  if (*call == nullptr) *why = std::string(kSoname) + " has no " + name;
  return *call != nullptr;
}

// The chain of && stops at the first missing call: *why names that one, and the members after it
// stay null.
bool load(cups_calls* calls, std::string* why) {
  // RTLD_NOW binds every function the library needs here, so an unresolved one fails the load and
  // not a later print.
  void* library = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror may return null, which a std::string must not be assigned from.
    const char* error = dlerror();
    *why = error != nullptr ? error : std::string("can't load ") + kSoname;
    return false;
  }
  // Kept loaded to the end: libcups keeps its connection and settings between calls.
  return resolve(library, "cupsGetNamedDest", &calls->get_named_dest, why) &&
         resolve(library, "cupsFreeDests", &calls->free_dests, why) &&
         resolve(library, "cupsGetOption", &calls->get_option, why) &&
         resolve(library, "cupsServer", &calls->server, why) &&
         resolve(library, "ippPort", &calls->ipp_port, why) &&
         resolve(library, "cupsEncryption", &calls->encryption, why) &&
         resolve(library, "httpConnect2", &calls->http_connect2, why) &&
         resolve(library, "httpClose", &calls->http_close, why) &&
         resolve(library, "cupsCreateJob", &calls->create_job, why) &&
         resolve(library, "cupsStartDocument", &calls->start_document, why) &&
         resolve(library, "cupsWriteRequestData", &calls->write_request_data, why) &&
         resolve(library, "cupsFinishDocument", &calls->finish_document, why) &&
         resolve(library, "cupsCancelJob2", &calls->cancel_job2, why) &&
         resolve(library, "cupsLastError", &calls->last_error, why) &&
         resolve(library, "cupsLastErrorString", &calls->last_error_string, why);
}

}  // namespace

const cups_calls* cups_library(std::string* why) {
  static cups_calls calls{};
  static std::string load_failure;
  // Runs once, even with several threads calling; a failure is kept too, and never retried. Both
  // statics above must come first, as load writes to them.
  static const bool loaded = load(&calls, &load_failure);
  if (!loaded) *why = load_failure;
  // A partly filled table is never handed out.
  return loaded ? &calls : nullptr;
}

}  // namespace printer
