// Control sequences that libtermkey 0.22 cannot take: a CSI whose parameters hold an intermediate
// byte (20h-2Fh) before its final byte (CSI 1 SP A, CSI 1 - R) makes termkey_getkey read out of
// bounds, and so does a number too large for it (CSI 9999999999999999999 u); with a private
// marker and no number (CSI ? Z), or as a CSI ~ or CSI u without a first number, it reads values
// it never set. A key's CSI holds nothing but numbers and semicolons, so the filter puts a
// harmless sequence in place of every other (the library reads it as an unknown key) before the
// library sees any of it.
#pragma once

#include <cstddef>
#include <string>

namespace tty {

class CsiFilter {
 public:
  // Appends to *out the bytes that are safe for the library. A sequence that may still turn out
  // to be one of the refused ones (a trailing Esc, an unfinished CSI) is held back for the next
  // call.
  void feed(const char* bytes, size_t length, std::string* out);
  // No more bytes are coming for what is held: a held Esc or an unfinished CSI (which has no
  // intermediate, or it would have been dropped) goes to *out as it stands, for the library to
  // take as it stands; a CSI being dropped ends here.
  void flush(std::string* out);
  bool holding() const { return !held_.empty() || state_ == State::discarding; }

 private:
  enum class State {
    text,        // outside any sequence
    escape,      // after an Esc
    csi,         // inside a CSI, held_ holds it from its start
    discarding,  // inside a refused CSI: the rest of it is dropped up to its final byte
  };
  void take(unsigned char byte, std::string* out);
  void take_text(unsigned char byte, std::string* out);
  void take_csi(unsigned char byte, std::string* out);
  bool number_first(unsigned char final) const;
  size_t introducer_length() const;
  void refuse(std::string* out);

  State state_ = State::text;
  std::string held_;
  int digits_ = 0;             // the digits at the end of the held CSI
  int continuation_left_ = 0;  // UTF-8 continuation bytes that the last lead byte announced
};

}  // namespace tty
