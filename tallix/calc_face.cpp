// The calculator's face, key table and key highlighting.
#include "tallix/calc_face.h"

#include "platform/pc/pc.h"
#include "tallix/colours.h"
#include "tallix/keys.h"
#include "tallix/screen.h"

int16_t display_mode = MODE_DEC;

void reset_face_state() {
  display_mode = MODE_DEC;
}

void step_display_mode() {
  const int16_t step = shift_flags_test(EITHER_SHIFT) ? 3 : 1;
  display_mode = static_cast<int16_t>((display_mode + step) % 4);
}

// B0h light shade, B1h medium shade, DBh full block, 11h C4h D9h the Enter arrow, 11h C4h B4h the
// Backspace arrow, F9h centred dot, FBh square root, FCh superscript n, FDh superscript 2. A hex
// escape is closed by ending the literal wherever a hex digit follows it.
const char face_rows[FACE_HEIGHT][33] = {
    " \xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1"
    "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1 ",
    " \xB1\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xB1 ",
    " \xB1\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xB1 ",
    " \xB1\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1\xB1\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1 ",
    " \xB1\xB0 7 \xB0 8 \xB0 9 \xB0\xB1\xB1\xB0 & \xB0 x \xB0 + \xB0\xB1 ",
    " \xB1\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1\xB1\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1 ",
    " \xB1\xB0 4 \xB0 5 \xB0 6 \xB0\xB1\xB1\xB0 | \xB0 \xFB \xB0 - \xB0\xB1 ",
    " \xB1\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1\xB1\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1 ",
    " \xB1\xB0 1 \xB0 2 \xB0 3 \xB0\xB1\xB1\xB0 > \xB0 x\xFD\xB0 * \xB0\xB1 ",
    " \xB1\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1\xB1\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1 ",
    " \xB1\xB0\xB0\xB0\xB0\xB0 0 \xB0 \xF9 \xB0\xB1\xB1\xB0 < \xB0 x\xFC\xB0 / \xB0\xB1 ",
    " \xB1\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1\xB1\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1 ",
    " \xB1\xB0 A \xB0 B \xB0 C \xB0\xB1\xB1\xB0\x11\xC4\xD9\xB0\x11\xC4\xB4\xB0SPA\xB0\xB1 ",
    " \xB1\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1\xB1\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1 ",
    " \xB1\xB0 D \xB0 E \xB0 F \xB0\xB1\xB1\xB0"
    "CE \xB0 E \xB0"
    "ESC\xB0\xB1 ",
    " \xB1\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1\xB1\xB0\xB0\xB0\xB0\xB0\xB0"
    "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB1 ",
    " \xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1"
    "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1 ",
};

namespace {

constexpr int16_t D27 = KEY_CLASS_DIGIT_2_TO_7, HEX = KEY_CLASS_HEX_LETTER, PNT = KEY_CLASS_POINT,
                  ALL = KEY_CLASS_ALWAYS, D89 = KEY_CLASS_DIGIT_8_9;

// The display modes in which each class is lit, one bit per mode (bit 0 Dec ... bit 3 Bin).
constexpr uint8_t mode_bit(int16_t mode) {
  return static_cast<uint8_t>(1u << mode);
}
constexpr uint8_t CLASS_MODES[] = {
    static_cast<uint8_t>(mode_bit(MODE_DEC) | mode_bit(MODE_HEX) | mode_bit(MODE_OCT)),  // D27
    mode_bit(MODE_HEX),                                                                  // HEX
    mode_bit(MODE_DEC),                                                                  // PNT
    static_cast<uint8_t>(mode_bit(MODE_DEC) | mode_bit(MODE_HEX) | mode_bit(MODE_OCT) |
                         mode_bit(MODE_BIN)),                       // ALL
    static_cast<uint8_t>(mode_bit(MODE_DEC) | mode_bit(MODE_HEX)),  // D89
};

}  // namespace

const key_entry key_table[KEY_COUNT] = {
    {0x30, 55, 14, ALL}, {0x31, 51, 12, ALL}, {0x32, 55, 12, D27}, {0x33, 59, 12, D27},
    {0x34, 51, 10, D27}, {0x35, 55, 10, D27}, {0x36, 59, 10, D27}, {0x37, 51, 8, D27},
    {0x38, 55, 8, D89},  {0x39, 59, 8, D89},  {0x01, 51, 16, HEX}, {0x02, 55, 16, HEX},
    {0x03, 59, 16, HEX}, {0x04, 51, 18, HEX}, {0x05, 55, 18, HEX}, {0x06, 59, 18, HEX},
    {0x20, 74, 16, ALL}, {0x0D, 66, 16, ALL}, {0x2E, 59, 14, PNT}, {0x26, 66, 8, ALL},
    {0x78, 70, 8, ALL},  {0x7C, 66, 10, ALL}, {0x2F, 74, 14, ALL}, {0x2D, 74, 10, ALL},
    {0x2A, 74, 12, ALL}, {0x2B, 74, 8, ALL},  {0x3E, 66, 12, ALL}, {0x65, 70, 18, ALL},
    {0x73, 70, 10, ALL}, {0x08, 70, 16, ALL}, {0x63, 66, 18, ALL}, {0x1B, 74, 18, ALL},
    {0x53, 70, 12, ALL}, {0x6E, 70, 14, ALL}, {0x3C, 66, 14, ALL},
};

const char mode_labels[4][4] = {"Dec", "Hex", "Oct", "Bin"};

// The busy count of the flash: the cap stays dark for this many steps of a countdown loop.
constexpr uint32_t FLASH_STEPS = 15000;

void draw_face() {
  for (int16_t i = 0; i < FACE_HEIGHT; ++i) {
    put_text(FACE_PLACE.column, static_cast<int16_t>(FACE_PLACE.row + i), face_rows[i],
             attr_normal);
  }
}

// Whether a key of the class can be used in the mode. A class outside the table is lit always.
static bool class_lit(int16_t key_class, int16_t mode) {
  if (key_class < 0 || key_class >= static_cast<int16_t>(sizeof CLASS_MODES)) return true;
  return (CLASS_MODES[key_class] & mode_bit(mode & 3)) != 0;
}

int16_t key_colour(const key_entry* entry) {
  return class_lit(entry->key_class, display_mode) ? attr_key : attr_normal;
}

void light_all_keys() {
  for (const key_entry& entry : key_table) {
    paint_attr(entry.column, entry.row, CAP_WIDTH, key_colour(&entry));
  }
}

static const key_entry* find_key(uint16_t key_code) {
  for (const key_entry& entry : key_table) {
    if ((entry.key_code & 0xFF) == (key_code & 0xFF)) return &entry;
  }
  return nullptr;
}

bool key_lit(uint16_t key_code) {
  const key_entry* entry = find_key(key_code);
  return entry != nullptr && class_lit(entry->key_class, display_mode);
}

void flash_key(uint16_t key_code) {
  const key_entry* entry = find_key(key_code);
  if (entry == nullptr) return;
  paint_attr(entry->column, entry->row, CAP_WIDTH, attr_normal);
  for (uint32_t step = 0; step < FLASH_STEPS; ++step) pc::busy_step();
  paint_attr(entry->column, entry->row, CAP_WIDTH, key_colour(entry));
}

void show_mode_label() {
  put_text(MODE_LABEL_PLACE.column, MODE_LABEL_PLACE.row, mode_labels[display_mode & 3],
           attr_status);
  light_all_keys();
}
